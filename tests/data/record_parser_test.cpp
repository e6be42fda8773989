// Text fed to libcsv whole, in pieces cut anywhere, gives the records, the
// problem and the line it names exactly as the same text fed a line at a time.

#include "tests/support/printers.h"

#include "data/record_lines.h"
#include "data/record_parser.h"

#include <QStringList>

#include <cctype>
#include <vector>

#include <gtest/gtest.h>

namespace data {
namespace {

// Keeps every record, and finds fault with a field "BAD" and with a record of more than two fields,
// as the reader finds fault with text it cannot decode and with records longer than the header.
class Recorder {
public:
    void field(QByteArrayView bytes)
    {
        if (bytes == "BAD")
            m_parser->failRecord(ParseProblem::Kind::Text, QStringLiteral("is bad"));
        m_record << QString::fromLatin1(bytes);
    }
    void endRecord(qsizetype fields)
    {
        if (fields > 2)
            m_parser->failRecord(ParseProblem::Kind::Fields, QStringLiteral("is long"));
        m_records << m_record.join(u'|');
        m_record.clear();
    }
    [[nodiscard]] bool stopRequested() const { return false; }

    RecordParser<Recorder>* m_parser = nullptr;
    QStringList m_record;
    QStringList m_records;
};

struct Outcome {
    QStringList records;
    qint64 problemLine = 0; // 0 for none
    QString reason;
    qint64 lines = 0;

    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome)
{
    return out << outcome.records.join(u' ').toStdString() << " / line " << outcome.problemLine << ' '
               << outcome.reason.toStdString() << " / " << outcome.lines << " lines";
}

// Feeds `text` cut at each of `cuts`, a line at a time or whole, and ends it.
Outcome parse(QByteArrayView text, const std::vector<qsizetype>& cuts, bool whole)
{
    Recorder recorder;
    RecordParser parser(recorder, ',', {});
    recorder.m_parser = &parser;
    qsizetype from = 0;
    std::vector<qsizetype> ends = cuts;
    ends.push_back(text.size());
    for (const qsizetype end : ends) {
        const QByteArrayView piece = text.sliced(from, end - from);
        whole ? parser.feedWhole(piece) : parser.feed(piece);
        from = end;
    }
    parser.finish();
    Outcome outcome { recorder.m_records, 0, {}, parser.currentLine() };
    if (const std::optional<ParseProblem>& problem = parser.problem())
        outcome = { recorder.m_records, problem->line, problem->reason, 0 };
    return outcome;
}

struct Case {
    const char* name;
    QByteArrayView text;
    qint64 line; // of the problem, or the lines there are
    const char* reason; // nothing for none
};

const Case kCases[] = {
    { "lines of each end", "a,b\r\nc\rd\n\re,f\r", 6, nullptr },
    { "blank lines before a long record", "a\n\n\r\n\r\nb,c,d\n", 5, "is long" },
    { "a bad field after quoted line ends", "h\n\"p\r\nq\rr\"\"\n\",BAD\n", 2, "is bad" },
    { "a long record after a quoted field of many lines", "h\n\"x\ny\nz\",k\nb,c,d\r\n", 5, "is long" },
    { "a bad field on the record's third line", "a,\"1\n2\n\",BAD\nz\n", 1, "is bad" },
    { "a quote inside a field", "a,b\r\nc,d\"e\n", 2, "has a quote out of place" },
    { "a quote after a quoted field's line ends", "h\n\"x\r\ny\"z\n", 3, "has a quote out of place" },
    { "a quote after a lone CR", "h\r\r\"x\"y\n", 3, "has a quote out of place" },
    { "a quote never closed", "a\n\nb,\"c\nd\ne", 3, "opens a quote that is never closed" },
    { "a long last record without a line end", "a\r\n\r\nb,\"c\r\n\",d", 3, "is long" },
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class RecordParserCuts : public ::testing::TestWithParam<Case> { };

TEST_P(RecordParserCuts, NameTheLineALineAtATimeWould)
{
    const Case& c = GetParam();
    const Outcome expected = parse(c.text, {}, false);
    EXPECT_EQ(c.reason ? expected.problemLine : expected.lines, c.line) << expected;
    EXPECT_EQ(expected.reason, QString::fromLatin1(c.reason ? c.reason : ""));
    const qsizetype size = c.text.size();
    for (qsizetype first = 0; first <= size; ++first) {
        for (qsizetype second = first; second <= size; ++second) {
            SCOPED_TRACE(::testing::Message() << "cut at " << first << " and " << second);
            EXPECT_EQ(parse(c.text, { first, second }, true), expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RecordParserCuts, ::testing::ValuesIn(kCases), [](const ::testing::TestParamInfo<Case>& info) {
        std::string name;
        for (const char* c = info.param.name; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
        return name;
    });

TEST(RecordLines, CountLineEndsAsAnEditorDoes)
{
    const struct {
        QByteArrayView bytes;
        bool afterCr;
        qsizetype ends;
    } cases[] = {
        { "", true, 0 },
        { "a\nb\n", false, 2 },
        { "a\r\nb\r", false, 2 },
        { "\nb\r\r\n", true, 2 },
        { "\nb", false, 1 },
        { "\r\r\n\n", false, 3 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(lineEnds(c.bytes, c.afterCr), c.ends) << c.bytes.toByteArray().toStdString();
}

} // namespace
} // namespace data
