// The folded scan over texts where every start begins a near miss, as
// "yyy…" searched for "yy…yz": the answers are Qt's case-blind search's,
// also after the Two-Way search takes over, and the units compared stay
// linear in the text.

#include "automation/folded_scan.h"
#include "automation/folded_scan_short.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace automation {
namespace {

// A run of y in alternating case, with a Z at `at` unless it is -1.
QString nearMisses(qsizetype length, qsizetype at)
{
    QString text(length, u'y');
    for (qsizetype i = 1; i < length; i += 2)
        text[i] = u'Y';
    if (at >= 0)
        text[at] = u'Z';
    return text;
}

// The text a byte a unit, followed by the bytes a read-ahead scan may read.
std::vector<char> latin1ReadingAhead(const QString& text)
{
    std::vector<char> bytes;
    for (const QChar c : text)
        bytes.push_back(char(c.unicode()));
    bytes.resize(bytes.size() + std::size_t(kLatin1ReadAhead), 'z');
    return bytes;
}

TEST(FoldedScan, NearMissesAgreeWithQtWhereverTheMatchLies)
{
    for (const qsizetype run : { 1, 2, 7, 40, 300 }) {
        const QString needle = QString(run, u'y') + u'z';
        for (const qsizetype length : { run, run + 1, 3 * run + 20, qsizetype(5'000) }) {
            for (const qsizetype at : { qsizetype(-1), run - 1, run, length / 2, length - 1 }) {
                if (at >= length)
                    continue;
                const QString text = nearMisses(length, at);
                const bool expected = QStringView(text).contains(needle, Qt::CaseInsensitive);
                SCOPED_TRACE(testing::Message() << "run " << run << ", length " << length << ", at " << at);
                EXPECT_EQ(containsFoldedAscii(text, needle), expected);
                const QByteArray latin1 = text.toLatin1();
                const QByteArray needle1 = needle.toLatin1();
                EXPECT_EQ(
                    containsFoldedAscii(QLatin1StringView(latin1), QLatin1StringView(needle1)), expected);
                const std::vector<char> ahead = latin1ReadingAhead(text);
                EXPECT_EQ(
                    foldedScanReadingAhead()(ahead.data(), length, needle1.data(), needle1.size()), expected);
            }
        }
    }
}

// The inline search for needles of one or two units reads eight starts at a
// time, the last eight overlapping, and over Latin-1 bytes sixteen or two
// halves of eight: every length and every place of the match, in either
// case, agrees with Qt. The text lies in memory of exactly
// its size, so that the sanitizer build sees any read past its end.
TEST(FoldedScan, ShortNeedlesAgreeWithQtAtEveryLengthAndPlace)
{
    for (const char16_t* spelled : { u"a", u"an", u"5", u"-z" }) {
        const QString needle = QString::fromUtf16(spelled);
        const ShortNeedle made = shortNeedle(needle);
        ASSERT_EQ(made.length, needle.size());
        for (qsizetype length = 0; length <= 40; ++length) {
            for (qsizetype at = -1; at < length; ++at) {
                // The needle's first unit as filler makes every start a near miss.
                for (const char16_t filler : { u'b', u'\u00E1', u'\u00C1', u'\u0161', needle[0].unicode() }) {
                    std::vector<char16_t> text(std::size_t(length), filler);
                    for (qsizetype k = 0; at >= 0 && k < needle.size() && at + k < length; ++k)
                        text[std::size_t(at + k)]
                            = (at + k) % 2 ? needle[k].toUpper().unicode() : needle[k].unicode();
                    const QStringView view(text.data(), length);
                    const bool expected = view.contains(needle, Qt::CaseInsensitive);
                    ASSERT_EQ(containsFoldedShort(view, made), expected)
                        << "needle " << needle.toStdString() << ", length " << length << ", at " << at;
                    if (filler >= 0x100)
                        continue;
                    // The same text a byte a unit, which a capital beyond ASCII
                    // such as U+00C1 must not fold into the needle's letter.
                    std::vector<char> bytes(text.begin(), text.end());
                    ASSERT_EQ(containsFoldedShort(QLatin1StringView(bytes.data(), length), made), expected)
                        << "Latin-1, needle " << needle.toStdString() << ", length " << length << ", at "
                        << at;
                }
            }
        }
    }
    EXPECT_EQ(shortNeedle(u"van").length, 0) << "a needle of three units is not short";
}

TEST(FoldedScan, ComparesUnitsLinearInTheText)
{
    const QString cell = nearMisses(200'000, -1);
    const QString run = QString(1'000, u'y');
    const struct {
        const char* name;
        QString needle;
        QString text;
        bool found;
    } cases[] = {
        { "OtherLetterLast", run + u'z', cell, false },
        { "OtherLetterFirst", u'z' + run, cell, false },
        { "FoundAtTheEnd", run + u'z', cell + u'z', true },
        { "LongestNeedle", QString(32'766, u'y') + u'z', cell, false },
        { "ShortNeedleForTheReadAhead", QString(31, u'y') + u'z', cell, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bound = std::size_t(6 * (c.text.size() + c.needle.size()));
        std::size_t steps = 0;
        EXPECT_EQ(containsFoldedAscii(c.text, c.needle, steps), c.found);
        EXPECT_LE(steps, bound) << "as UTF-16";
        const std::vector<char> ahead = latin1ReadingAhead(c.text);
        const QByteArray needle = c.needle.toLatin1();
        steps = 0;
        EXPECT_EQ(containsFoldedAsciiReadingAhead(
                      QLatin1StringView(ahead.data(), c.text.size()), QLatin1StringView(needle), steps),
            c.found);
        EXPECT_LE(steps, bound) << "as Latin-1 read ahead";
    }
}

} // namespace
} // namespace automation
