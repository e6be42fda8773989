// The generator's sequence is shared with the benchmarks and --generate: a
// faster implementation must make the very same records.

#include "tests/support/printers.h"

#include "data/sample_generator.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace data {
namespace {

TEST(SampleGenerator, DefaultSeedMakesTheSameRecordsAsEver)
{
    SampleGenerator generator;
    const QStringList first[] = {
        { u"Wickj, Quiwickholke"_qs, u"85"_qs, u"06-06-1996"_qs },
        { u"Holjaquigarzo, Penel"_qs, u"25"_qs, u"06-11-1977"_qs },
        { u"Penh, Anpen"_qs, u"24"_qs, u"23-11-1967"_qs },
    };
    for (const QStringList& expected : first) {
        const SampleRecord record = generator.next();
        EXPECT_EQ((QStringList { record.name, record.age, record.birth }), expected);
    }

    // Every record of a longer run, by digest, and each in its shape.
    SampleGenerator again;
    QCryptographicHash digest(QCryptographicHash::Sha1);
    const QRegularExpression shape(uR"(^[A-Z][a-z]+, (van )?[A-Z][a-z]+\|\d\d\|\d\d-\d\d-\d{4}$)"_qs);
    for (int i = 0; i < 10'000; ++i) {
        const SampleRecord record = again.next();
        const QString line = record.name + u'|' + record.age + u'|' + record.birth;
        ASSERT_TRUE(shape.match(line).hasMatch()) << line.toStdString();
        digest.addData((line + u'\n').toUtf8());
    }
    EXPECT_EQ(digest.result().toHex(), QByteArray("e81cd5382e8ac13f2ccb43e036ed908b0a5401c6"));
}

} // namespace
} // namespace data
