// Files opened in the real window: what the grid holds after each good file,
// and what each bad one says while the records shown before stay.

#include "tests/data/gzip_bytes.h"
#include "tests/form1/load_fixture.h"
#include "tests/support/printers.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringEncoder>

#include <gtest/gtest.h>

namespace form1 {
namespace {

using testing::LoadFixture;
using Rows = std::vector<QStringList>;

struct GoodFile {
    const char* name;
    const char* fileName;
    QByteArray bytes;
    QStringList captions;
    Rows rows;
    const char* note = ""; // what the load line ends with
};

void PrintTo(const GoodFile& file, std::ostream* os)
{
    *os << file.name;
}

const GoodFile kGoodFiles[] = {
    { "quotes_commas_and_line_breaks", "notes.csv",
        "Name,Note\n\"Smith, John\",\"He said \"\"hi\"\"\"\n\"Two\nlines\",plain\n",
        { u"Name"_qs, u"Note"_qs },
        { { u"Smith, John"_qs, u"He said \"hi\""_qs }, { u"Two\nlines"_qs, u"plain"_qs } } },
    // Only the file's own byte order mark goes; one inside a field is text.
    { "crlf_bom_and_empty_fields", "people.csv",
        "\xEF\xBB\xBFName,Age,Birth\r\nAda,,1815\r\n,,\r\n\xEF\xBB\xBFx,,\r\n",
        { u"Name"_qs, u"Age"_qs, u"Birth"_qs },
        { { u"Ada"_qs, u""_qs, u"1815"_qs }, { u""_qs, u""_qs, u""_qs },
            { u"\uFEFFx"_qs, u""_qs, u""_qs } } },
    { "short_rows_get_empty_fields", "short.csv", "A,B,C\n1\n2,3\n", { u"A"_qs, u"B"_qs, u"C"_qs },
        { { u"1"_qs, u""_qs, u""_qs }, { u"2"_qs, u"3"_qs, u""_qs } } },
    { "non_ascii_text", "names.csv",
        "N\xC3\xA9v,V\xC3\xA1ros\n\xC5\x90rs,Z\xC3\xBCrich \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x98\x80\n",
        { u"Név"_qs, u"Város"_qs }, { { u"Őrs"_qs, u"Zürich 東京 😀"_qs } } },
    { "tsv_splits_at_tabs_only", "people.TSV", "Name\tNote\nSmith, J\t\"a\"\"b\"\n",
        { u"Name"_qs, u"Note"_qs }, { { u"Smith, J"_qs, u"a\"b"_qs } } },
    { "spaces_belong_to_the_field", "spaces.csv", "A,B\n a , b \n", { u"A"_qs, u"B"_qs },
        { { u" a "_qs, u" b "_qs } } },
    { "blank_lines_and_no_final_line_break", "blank.csv", "A,B\n\n1,2\n\n3,4", { u"A"_qs, u"B"_qs },
        { { u"1"_qs, u"2"_qs }, { u"3"_qs, u"4"_qs } } },
    { "header_without_rows", "header.csv", "Name,Age\n", { u"Name"_qs, u"Age"_qs }, {} },
    // Bytes that are not UTF-8 after nothing but ASCII: a spreadsheet's export in Windows-1252.
    { "windows_1252", "kunden.csv", "Name;Stadt\nM\xFCller;K\xF6ln\n\x80 5;\x92s\n",
        { u"Name"_qs, u"Stadt"_qs }, { { u"Müller"_qs, u"Köln"_qs }, { u"€ 5"_qs, u"’s"_qs } },
        " · read as Windows-1252" },
    // The text a gzip file holds, known by its bytes, whatever its name.
    { "gzip_compressed", "people.csv", data::testing::gzipped("Name;Age\nAnna;40\n"),
        { u"Name"_qs, u"Age"_qs }, { { u"Anna"_qs, u"40"_qs } } },
    { "excel_separator_line", "excel.csv", "sep=;\r\nName;Age\r\nAnna;40\r\n", { u"Name"_qs, u"Age"_qs },
        { { u"Anna"_qs, u"40"_qs } }, " · separated by \";\", as its \"sep=\" line says" },
    { "row_names", "r.csv", "\"x\",\"y\"\n\"a\",1,2\n\"b\",3,4\n", { u"Row"_qs, u"x"_qs, u"y"_qs },
        { { u"a"_qs, u"1"_qs, u"2"_qs }, { u"b"_qs, u"3"_qs, u"4"_qs } },
        " · the first column holds row names" },
    { "colon_separated", "passwd", "root:x:0\nbin:x:1\n", { u"root:x:0"_qs }, { { u"bin:x:1"_qs } },
        " · the fields seem to be separated by \":\"" },
    { "euc_jp", "dic.csv",
        QStringEncoder("EUC-JP").encode(u"見出し,読み\n東京,とうきょう\n大阪,おおさか\n日本語,にほんご\n"_qs),
        { u"見出し"_qs, u"読み"_qs },
        { { u"東京"_qs, u"とうきょう"_qs }, { u"大阪"_qs, u"おおさか"_qs },
            { u"日本語"_qs, u"にほんご"_qs } },
        " · read as EUC-JP" },
    { "utf16_without_mark", "w.csv", QStringEncoder(QStringConverter::Utf16LE).encode(u"A;B\r\n1;2\r\n"_qs),
        { u"A"_qs, u"B"_qs }, { { u"1"_qs, u"2"_qs } }, " · read as UTF-16LE, with no byte order mark" },
};

class GoodFileTest : public ::testing::TestWithParam<GoodFile> { };

TEST_P(GoodFileTest, GridHoldsTheFileAndTheListItsColumns)
{
    const GoodFile& file = GetParam();
    LoadFixture fixture;
    fixture.type(u"zz"_qs);
    fixture.load(fixture.write(QString::fromLatin1(file.fileName), file.bytes));

    EXPECT_EQ(fixture.error(), QString());
    EXPECT_EQ(fixture.captions(), file.captions);
    EXPECT_EQ(fixture.rows(), file.rows);
    EXPECT_EQ(fixture.columnList(), file.captions);
    EXPECT_EQ(fixture.comboCols()->currentIndex(), 0);
    EXPECT_EQ(fixture.text1()->text(), QString());
    const QString loaded
        = u"%1 loaded from %2 in "_qs
              .arg(file.rows.size() == 1 ? u"1 record"_qs : u"%1 records"_qs.arg(file.rows.size()))
              .arg(QString::fromLatin1(file.fileName));
    EXPECT_TRUE(fixture.status().startsWith(loaded)) << fixture.status().toStdString();
    EXPECT_TRUE(fixture.status().endsWith(QString::fromUtf8(file.note))) << fixture.status().toStdString();
    EXPECT_EQ(fixture.status().contains(u"read as"_qs), QString::fromUtf8(file.note).contains(u"read as"_qs));
    EXPECT_EQ(automation::RefCounted::liveObjects(), fixture.baseline) << "the old grid was not dropped";
}

INSTANTIATE_TEST_SUITE_P(Files, GoodFileTest, ::testing::ValuesIn(kGoodFiles),
    [](const auto& info) { return std::string(info.param.name); });

struct BadFile {
    const char* name;
    const char* fileName;
    QByteArray bytes; // null: nothing is written; "dir": a folder is made
    const char16_t* message;
};

void PrintTo(const BadFile& file, std::ostream* os)
{
    *os << file.name;
}

const BadFile kBadFiles[] = {
    { "missing", "missing.csv", {}, u"Cannot open missing.csv: there is no such file" },
    { "folder", "folder.csv", "dir", u"Cannot open folder.csv: it is a folder, not a file" },
    { "empty", "empty.csv", "",
        u"Cannot open empty.csv: the file is empty; its first line must be the header" },
    { "only_a_bom_and_blank_lines", "blank.csv", "\xEF\xBB\xBF\r\n\n",
        u"Cannot open blank.csv: the file is empty; its first line must be the header" },
    // Not UTF-8 under a byte order mark that says UTF-8.
    { "utf8_cut_short_after_a_bom", "cut.csv",
        "\xEF\xBB\xBF"
        "A\n\xC3\n",
        u"Cannot open cut.csv: line 2 is not UTF-8 text · the text may be in another encoding · Ctrl+Shift+O "
        u"opens it with options" },
    { "binary", "image.csv", QByteArray("A,B\n1,\0\x01\x02\n", 11),
        u"Cannot open image.csv: line 2 holds a NUL byte, so this is not a text file · Ctrl+Shift+O opens it "
        u"with options" },
    { "unclosed_quote", "open.csv", "A,B\n1,2\n3,\"never\n4,5\n",
        u"Cannot open open.csv: line 3 opens a quote that is never closed · Ctrl+Shift+O opens it with "
        u"options" },
    { "error_after_a_blank_line", "gap.csv", "A,B\n\n1,2,3\n",
        u"Cannot open gap.csv: line 3 has 3 fields, the header has 2 · Ctrl+Shift+O opens it with options" },
    { "quote_out_of_place", "stray.csv", "A,B\n1,x\"y\n",
        u"Cannot open stray.csv: line 2 has a quote out of place · Ctrl+Shift+O opens it with options" },
    // Line 7 counts the two lines of the quoted field and the blank line before it.
    { "too_many_fields", "people.csv", "Name,Age,Birth\na,1,2\n\"multi\nline\",1,2\n\nb,1,2\nc,1,2,4,5\n",
        u"Cannot open people.csv: line 7 has 5 fields, the header has 3 · Ctrl+Shift+O opens it with "
        u"options" },
    // No read option opens a workbook: the message says what does.
    { "workbook", "data.xlsx", QByteArray("PK\x03\x04\x14\0\0\0", 8) + "[Content_Types].xml xl/workbook.xml",
        u"Cannot open data.xlsx: it is an Excel workbook, not a text table; save it as CSV from the "
        u"spreadsheet" },
    { "utf8_then_latin1", "mixed.csv", "Name\nZo\xC3\xAB\nCaf\xE9\n",
        u"Cannot open mixed.csv: line 3 is not UTF-8 text, though the lines before it are · Ctrl+Shift+O "
        u"opens "
        u"it with options" },
};

class BadFileTest : public ::testing::TestWithParam<BadFile> { };

TEST_P(BadFileTest, SaysWhatIsWrongAndKeepsTheRecords)
{
    const BadFile& file = GetParam();
    LoadFixture fixture;
    fixture.clickOption(1);
    fixture.type(u"an"_qs);
    const std::vector<int> shown = fixture.shownRecords();
    QWidget* const grid = fixture.grid();
    const QString name = QString::fromLatin1(file.fileName);
    if (file.bytes == "dir")
        QDir(fixture.path({})).mkdir(name);
    else if (!file.bytes.isNull())
        fixture.write(name, file.bytes);

    ::testing::internal::CaptureStderr();
    fixture.load(fixture.path(name));
    const std::string written = ::testing::internal::GetCapturedStderr();

    const QString message = QString::fromUtf16(file.message);
    EXPECT_EQ(fixture.error(), message);
    EXPECT_NE(written.find(message.toStdString() + "\n"), std::string::npos) << written;
    EXPECT_EQ(fixture.grid(), grid) << "the grid was replaced";
    EXPECT_EQ(fixture.shownRecords(), shown);
    EXPECT_EQ(fixture.columnList(), (QStringList { u"Name"_qs, u"Age"_qs, u"Birth"_qs }));
    EXPECT_EQ(fixture.text1()->text(), u"an"_qs);
    EXPECT_EQ(automation::RefCounted::liveObjects(), fixture.baseline) << "the new grid was not dropped";

    // The message stays until a handler succeeds, as a run-time error does.
    fixture.key(Qt::Key_Shift);
    EXPECT_EQ(fixture.error(), QString());
}

INSTANTIATE_TEST_SUITE_P(Files, BadFileTest, ::testing::ValuesIn(kBadFiles),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace form1
