// The CSV writer: the bytes it writes for awkward fields, that the reader
// reads them back to the same records, and that a failing device is told.

#include "data/csv_reader.h"
#include "data/csv_writer.h"
#include "tests/data/collecting_sink.h"
#include "tests/data/scratch_dir.h"

#include <QBuffer>
#include <QSaveFile>

#include <gtest/gtest.h>

namespace data {
namespace {

using Records = std::vector<QStringList>;

QByteArray written(const QStringList& header, const Records& records, char separator)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CsvWriter writer(buffer, separator);
    for (const QStringList* record : { &header }) {
        for (const QString& field : *record)
            writer.addField(field);
        writer.endRecord();
    }
    for (const QStringList& record : records) {
        for (const QString& field : record)
            writer.addField(field);
        writer.endRecord();
    }
    EXPECT_TRUE(writer.finish());
    return buffer.data();
}

TEST(CsvWriter, QuotesOnlyWhatNeedsIt)
{
    const struct {
        const char* name;
        char separator;
        QStringList fields;
        QByteArray bytes;
    } cases[] = {
        { "Plain", ',', { u"Anna"_qs, u"39"_qs }, "Anna,39\r\n" },
        { "Comma", ',', { u"Smith, John"_qs, u"x"_qs }, "\"Smith, John\",x\r\n" },
        { "Quote", ',', { u"He said \"hi\""_qs }, "\"He said \"\"hi\"\"\"\r\n" },
        { "LineBreaks", ',', { u"two\nlines"_qs, u"a\r\nb"_qs }, "\"two\nlines\",\"a\r\nb\"\r\n" },
        { "TabInTsv", '\t', { u"a\tb"_qs, u"c,d"_qs }, "\"a\tb\"\tc,d\r\n" },
        { "EmptyFields", ',', { u""_qs, u""_qs }, ",\r\n" },
        { "LoneEmptyField", ',', { u""_qs }, "\"\"\r\n" },
        { "Utf8", ',', { u"Ærø"_qs, u"\U0001F600"_qs }, "\xC3\x86r\xC3\xB8,\xF0\x9F\x98\x80\r\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(written(c.fields, {}, c.separator), c.bytes);
    }
}

TEST(CsvWriter, ReadsBackToTheSameRecords)
{
    const QStringList header = { u"Name"_qs, u"Notes"_qs };
    Records records = {
        { u"Smith, John"_qs, u"He said \"hi\""_qs },
        { u"Two\nlines"_qs, u""_qs },
        { u""_qs, u" spaces kept "_qs },
        { u"Ærø"_qs, QString(100000, u'x') },
    };
    for (int i = 0; i < 5000; ++i) // past the size at which output is handed on
        records.push_back({ QString::number(i), u"row, %1"_qs.arg(i) });
    testing::ScratchDir dir;
    for (const QString& name : { u"back.csv"_qs, u"back.tsv"_qs }) {
        SCOPED_TRACE(name.toStdString());
        const QString path = dir.write(name, written(header, records, separatorForName(name)));
        testing::CollectingSink sink;
        readCsvFile(path, sink);
        EXPECT_EQ(sink.m_captions, header);
        EXPECT_EQ(sink.rows(), records);
    }
    // One column with empty values must not turn into blank lines, which are skipped.
    const Records lone = { { u""_qs }, { u"a"_qs }, { u""_qs } };
    const QString path = dir.write(u"lone.csv"_qs, written({ u"Only"_qs }, lone, ','));
    testing::CollectingSink sink;
    readCsvFile(path, sink);
    EXPECT_EQ(sink.rows(), lone);
}

// A device that refuses every write, as a full disk would.
class FullDevice : public QBuffer {
protected:
    qint64 writeData(const char*, qint64) override
    {
        setErrorString(u"No space left on device"_qs);
        return -1;
    }
};

TEST(CsvWriter, AFailedWriteIsReportedOnce)
{
    FullDevice device;
    device.open(QIODevice::WriteOnly);
    CsvWriter writer(device, ',');
    writer.addField(u"Anna");
    writer.endRecord();
    EXPECT_FALSE(writer.finish());
    EXPECT_TRUE(writer.hasFailed());
    EXPECT_EQ(writer.errorString(), u"No space left on device"_qs);
}

// A character the file's encoding cannot hold fails the save: it must not
// come back as a question mark.
TEST(CsvWriter, ACharacterTheEncodingCannotHoldFailsTheWrite)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CsvWriter writer(buffer, TextForm { ';', Encoding::Windows1252, "\r\n" });
    writer.addField(u"caf\u00E9");
    writer.addField(u"\U0001F600");
    writer.endRecord();
    EXPECT_FALSE(writer.finish());
    EXPECT_EQ(writer.errorString(), u"a value holds characters that Windows-1252 cannot hold"_qs);
    EXPECT_TRUE(buffer.data().isEmpty());
}

} // namespace
} // namespace data
