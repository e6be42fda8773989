// Files as people bring them, written here byte by byte: each separator,
// encoding and line end, comments, a metadata first line, no header, and
// rows longer than the header; then the lines and hints of their errors.

#include "tests/data/collecting_sink.h"
#include "tests/data/scratch_dir.h"
#include "tests/support/printers.h"

#include "data/csv_reader.h"
#include "data/read_error.h"
#include "data/read_guess.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

namespace data {
namespace {

using testing::CollectingSink;
using Rows = std::vector<QStringList>;

QByteArray utf16(QStringConverter::Encoding encoding, const QString& text)
{
    return QStringEncoder(encoding, QStringConverter::Flag::WriteBom).encode(text);
}

// Bytes with NULs in them, as a literal holds them.
template <std::size_t N> QByteArray raw(const char (&bytes)[N])
{
    return QByteArray(bytes, N - 1);
}

QByteArray encoded(const char* encoding, const QString& text)
{
    return QStringEncoder(encoding).encode(text);
}

QByteArray utf16WithoutMark(QStringConverter::Encoding encoding, const QString& text)
{
    return QStringEncoder(encoding).encode(text);
}

ReadOptions withSeparator(char separator)
{
    ReadOptions options;
    options.separator = separator;
    return options;
}
ReadOptions withEncoding(Encoding encoding)
{
    ReadOptions options;
    options.encoding = encoding;
    return options;
}
ReadOptions withComments(const QString& prefix)
{
    ReadOptions options;
    options.commentPrefix = prefix;
    return options;
}
ReadOptions skipping(int lines)
{
    ReadOptions options;
    options.skipLines = lines;
    return options;
}
ReadOptions shaped(HeaderLine header, LongerRows longer)
{
    ReadOptions options;
    options.header = header;
    options.longerRows = longer;
    return options;
}

struct Format {
    const char* name;
    const char* fileName;
    QByteArray bytes;
    ReadOptions options;
    QStringList captions;
    Rows rows;
    Encoding readAs = Encoding::Utf8;
};

const Format kFormats[] = {
    { "comma_quoted", "a.csv", "a,b\n\"x,1\",\"say \"\"hi\"\"\"\n", {}, { "a", "b" },
        { { "x,1", "say \"hi\"" } } },
    { "semicolon", "kunden.csv", "Name;Stadt;Menge\nM\xC3\xBCller;K\xC3\xB6ln;3\n", {},
        { "Name", "Stadt", "Menge" }, { { "Müller", "Köln", "3" } } },
    { "semicolon_quoted", "q.csv", "\"Name\";\"Ort\"\n\"A;B\";\"C\"\n", {}, { "Name", "Ort" },
        { { "A;B", "C" } } },
    { "semicolon_with_commas", "preise.csv", "Name;Preis;Ort\nA;1,50;X\nB;2,75;Y\nC;3;Z\n", {},
        { "Name", "Preis", "Ort" }, { { "A", "1,50", "X" }, { "B", "2,75", "Y" }, { "C", "3", "Z" } } },
    { "tab_in_a_txt_file", "data.txt", "a\tb, c\n1\t2\n", {}, { "a", "b, c" }, { { "1", "2" } } },
    { "tab_by_a_tab_name", "data.TAB", "a,b\tc\n1,2\t3\n", {}, { "a,b", "c" }, { { "1,2", "3" } } },
    { "pipe", "p.csv", "a|b|c\n1|2|3\n", {}, { "a", "b", "c" }, { { "1", "2", "3" } } },
    { "pipe_quoted", "p.csv", "a|b\n\"x|y\"|z\n", {}, { "a", "b" }, { { "x|y", "z" } } },
    { "utf8_bom_semicolon", "b.csv",
        "\xEF\xBB\xBF"
        "a;b\n1;2",
        {}, { "a", "b" }, { { "1", "2" } } },
    { "utf16le_bom", "w.csv", utf16(QStringConverter::Utf16LE, u"Name;Ort\r\nÄnne;Köln 😀\r\n"_qs), {},
        { "Name", "Ort" }, { { "Änne", "Köln 😀" } }, Encoding::Utf16LittleEndian },
    { "utf16be_bom", "w.csv", utf16(QStringConverter::Utf16BE, u"Name\tOrt\nÄnne\t\"K,ö\"\n"_qs), {},
        { "Name", "Ort" }, { { "Änne", "K,ö" } }, Encoding::Utf16BigEndian },
    { "windows_1252", "w.csv",
        "Name,Wort\nRen\xE9,Stra\xDF"
        "e\n\x80 5,it\x92s\n",
        {}, { "Name", "Wort" }, { { "René", "Straße" }, { "€ 5", "it’s" } }, Encoding::Windows1252 },
    // Past the start the guess looks at, the first bytes that are not UTF-8 still make it Windows-1252.
    { "windows_1252_after_a_long_ascii_start", "w.csv",
        "a,b\n" + QByteArray(kEncodingGuessBytes, 'x') + ",1\ncaf\xE9,2\n", {}, { "a", "b" },
        { { QString(kEncodingGuessBytes, u'x'), "1" }, { "café", "2" } }, Encoding::Windows1252 },
    { "iso_8859_15_chosen", "l.csv", "a;b\n\xA4;\xBD\n", withEncoding(Encoding::Iso8859_15), { "a", "b" },
        { { "€", "œ" } }, Encoding::Iso8859_15 },
    { "cr_only", "mac.csv", "a,b\r1,2\r3,4\r", {}, { "a", "b" }, { { "1", "2" }, { "3", "4" } } },
    { "crlf", "win.csv", "a,b\r\n1,2\r\n", {}, { "a", "b" }, { { "1", "2" } } },
    { "mixed_line_ends", "mix.csv", "a,b\r\n1,2\n3,4\r5,6", {}, { "a", "b" },
        { { "1", "2" }, { "3", "4" }, { "5", "6" } } },
    // A lone CR inside quotes is the field's, and does not split the record.
    { "cr_inside_quotes", "q.csv", "a,b\r\n\"x\ry\",2\r\n", {}, { "a", "b" }, { { "x\ry", "2" } } },
    { "comment_lines", "c.csv", "# made by hand\n#\nName,Age\nA,1\n# between\nB,2\n", withComments("#"),
        { "Name", "Age" }, { { "A", "1" }, { "B", "2" } } },
    { "comment_prefix_inside_quotes_is_text", "c.csv", "a,b\n\"x\n#y\",1\n", withComments("#"), { "a", "b" },
        { { "x\n#y", "1" } } },
    { "metadata_first_line_skipped", "iris.csv",
        "150,4,setosa,versicolor,virginica\nsl,sw,pl,pw,t\n5.1,3.5,1.4,0.2,0\n", skipping(1),
        { "sl", "sw", "pl", "pw", "t" }, { { "5.1", "3.5", "1.4", "0.2", "0" } } },
    { "no_header", "n.csv", "1,2,3\n4,5,6\n", shaped(HeaderLine::None, LongerRows::Refuse),
        { "Column 1", "Column 2", "Column 3" }, { { "1", "2", "3" }, { "4", "5", "6" } } },
    { "longer_rows_as_added_columns", "l.csv", "a,b\n1,2,3\n4\n",
        shaped(HeaderLine::First, LongerRows::AddColumns), { "a", "b", "Column 3" },
        { { "1", "2", "3" }, { "4", "", "" } } },
    { "no_header_longer_rows", "l.csv", "1\n2,3\n", shaped(HeaderLine::None, LongerRows::AddColumns),
        { "Column 1", "Column 2" }, { { "1", "" }, { "2", "3" } } },
    { "separator_chosen", "s.csv", "a;b,c\n1;2,3\n", withSeparator(','), { "a;b", "c" }, { { "1;2", "3" } } },
    { "other_separator_chosen", "s.csv", "a:b\n1:2\n", withSeparator(':'), { "a", "b" }, { { "1", "2" } } },
    // Excel's first line names the separator and is no record.
    { "excel_separator_line", "x.csv", "sep=;\r\nName;Note\r\nAnna;x,y\r\n", {}, { "Name", "Note" },
        { { "Anna", "x,y" } } },
    { "excel_separator_line_with_comma", "x.csv", "sep=,\na;b,c\n1;2,3\n4;5,6\n", {}, { "a;b", "c" },
        { { "1;2", "3" }, { "4;5", "6" } } },
    { "excel_separator_line_in_utf16", "x.csv",
        utf16(QStringConverter::Utf16LE, u"sep=|\r\nA|B\r\n1|2\r\n"_qs), {}, { "A", "B" }, { { "1", "2" } },
        Encoding::Utf16LittleEndian },
    // R's write.table: the row names' column has no caption.
    { "row_names", "r.csv", "x,y\nr1,1,2\nr2,3,4\n", {}, { "Row", "x", "y" },
        { { "r1", "1", "2" }, { "r2", "3", "4" } } },
    { "row_names_spaced_quoted", "r.txt", "\"x\"\t\"y\"\n\"1\"\t5\t6\n\"2\"\t7\t8\n", {}, { "Row", "x", "y" },
        { { "1", "5", "6" }, { "2", "7", "8" } } },
    { "row_names_with_added_columns", "r.csv", "x,y\nr1,1,2\nr2,3,4\n",
        shaped(HeaderLine::First, LongerRows::AddColumns), { "Row", "x", "y" },
        { { "r1", "1", "2" }, { "r2", "3", "4" } } },
    { "end_of_file_mark_dropped", "dos.csv", "a,b\r\n1,2\r\n\x1A", {}, { "a", "b" }, { { "1", "2" } } },
    { "end_of_file_mark_after_the_last_field", "dos.csv", "a,b\r\n1,2\x1A", {}, { "a", "b" },
        { { "1", "2" } } },
    { "control_z_inside_is_text", "z.csv", "a,b\nx\x1Ay,2\n", {}, { "a", "b" }, { { "x\x1Ay", "2" } } },
    // The chunk ends with a Ctrl-Z that more text follows.
    { "control_z_at_the_end_of_a_chunk", "z.csv", "a\n" + QByteArray((1 << 20) - 3, 'x') + "\x1Az\n", {},
        { "a" }, { { QString((1 << 20) - 3, u'x') + u"\x1Az"_qs } } },
    { "utf16le_without_mark", "w.csv",
        utf16WithoutMark(QStringConverter::Utf16LE, u"Name;Ort\r\nÄnne;Köln\r\n"_qs), {}, { "Name", "Ort" },
        { { "Änne", "Köln" } }, Encoding::Utf16LittleEndian },
    { "utf16be_without_mark", "w.csv",
        utf16WithoutMark(QStringConverter::Utf16BE, u"Name,Ort\nBob,Graz\n"_qs), {}, { "Name", "Ort" },
        { { "Bob", "Graz" } }, Encoding::Utf16BigEndian },
    { "euc_jp_found", "dic.csv",
        encoded("EUC-JP",
            u"見出し,読み,品詞\n東京,とうきょう,名詞\n大阪,おおさか,名詞\n日本語,にほんご,名詞\n"_qs),
        {}, { "見出し", "読み", "品詞" },
        { { "東京", "とうきょう", "名詞" }, { "大阪", "おおさか", "名詞" },
            { "日本語", "にほんご", "名詞" } },
        Encoding::EucJp },
    { "koi8r_found", "k.csv", encoded("KOI8-R", u"Имя;Город\nИван;Москва\nПётр;Санкт-Петербург\n"_qs), {},
        { "Имя", "Город" }, { { "Иван", "Москва" }, { "Пётр", "Санкт-Петербург" } }, Encoding::Koi8R },
    // "ポ" in Shift_JIS ends in the byte of "|": it is read as text before the fields are split.
    { "shift_jis_chosen", "s.csv", encoded("Shift_JIS", u"名前|市\nポール|東京\n"_qs),
        withEncoding(Encoding::ShiftJis), { "名前", "市" }, { { "ポール", "東京" } }, Encoding::ShiftJis },
    { "gb18030_chosen", "g.csv", encoded("GB18030", u"姓名,城市\n张三,北京\n"_qs),
        withEncoding(Encoding::Gb18030), { "姓名", "城市" }, { { "张三", "北京" } }, Encoding::Gb18030 },
    { "big5_chosen", "b.csv", encoded("Big5", u"姓名|城市\n許功蓋|台北\n"_qs), withEncoding(Encoding::Big5),
        { "姓名", "城市" }, { { "許功蓋", "台北" } }, Encoding::Big5 },
    { "euc_kr_chosen", "k.csv", encoded("EUC-KR", u"이름,도시\n김철수,서울\n"_qs),
        withEncoding(Encoding::EucKr), { "이름", "도시" }, { { "김철수", "서울" } }, Encoding::EucKr },
    { "windows_1250_chosen", "c.csv", encoded("windows-1250", u"Jméno;Město\nŠťastný;Ústí\n"_qs),
        withEncoding(Encoding::Windows1250), { "Jméno", "Město" }, { { "Šťastný", "Ústí" } },
        Encoding::Windows1250 },
    { "windows_1251_chosen", "c.csv", encoded("windows-1251", u"Имя;Город\nЁж;Київ\n"_qs),
        withEncoding(Encoding::Windows1251), { "Имя", "Город" }, { { "Ёж", "Київ" } },
        Encoding::Windows1251 },
    { "comment_prefix_in_a_converted_encoding", "c.csv", encoded("EUC-JP", u"＃注\na,b\n1,2\n"_qs),
        [] {
            ReadOptions options = withEncoding(Encoding::EucJp);
            options.commentPrefix = u"＃"_qs;
            return options;
        }(),
        { "a", "b" }, { { "1", "2" } }, Encoding::EucJp },
};

void PrintTo(const Format& format, std::ostream* os)
{
    *os << format.name;
}

// A table's test, with a folder for the files its rows write.
template <typename Row> class FileTableTest : public ::testing::TestWithParam<Row> {
protected:
    testing::ScratchDir m_dir;
};

using FormatTest = FileTableTest<Format>;

TEST_P(FormatTest, GivesTheRecordsAndCaptions)
{
    const Format& format = this->GetParam();
    CollectingSink sink;
    const ReadSummary summary = readCsvFile(
        this->m_dir.write(QString::fromLatin1(format.fileName), format.bytes), sink, format.options);
    EXPECT_EQ(sink.m_captions, format.captions);
    EXPECT_EQ(sink.rows(), format.rows);
    EXPECT_EQ(summary.encoding, format.readAs);
}

INSTANTIATE_TEST_SUITE_P(Files, FormatTest, ::testing::ValuesIn(kFormats),
    [](const auto& info) { return std::string(info.param.name); });

struct Problem {
    const char* name;
    QByteArray bytes;
    ReadOptions options;
    const char* message; // after "Cannot open f.csv: "
};

QByteArray rowsOf(const QByteArray& row, int times)
{
    QByteArray bytes;
    for (int i = 0; i < times; ++i)
        bytes += row;
    return bytes;
}

// A CRLF whose LF is the first byte of the reader's second chunk of 1 MiB.
QByteArray crlfAcrossChunks()
{
    QByteArray bytes = "a,b\r\n" + QByteArray((1 << 20) - 8, 'x') + ",1\r\n";
    return bytes + "2,3\r\n4,5,6\r\n";
}

const Problem kProblems[] = {
    { "cr_only_lines_count", "a,b\r1,2\r\r3,4,5\r", {}, "line 4 has 3 fields, the header has 2" },
    { "mixed_line_ends_count", "a,b\r\n1,2\n3,4\r5,6,7\n", {}, "line 4 has 3 fields, the header has 2" },
    { "crlf_across_chunks_counts_once", crlfAcrossChunks(), {}, "line 4 has 3 fields, the header has 2" },
    { "cr_in_quotes_counts_a_line", "a,b\n\"x\ry\",1\n1,2,3\n", {}, "line 4 has 3 fields, the header has 2" },
    { "skipped_lines_count", "meta\nmeta\na,b\n1,2,3\n", skipping(2),
        "line 4 has 3 fields, the header has 2" },
    { "comment_lines_count", "#x\na,b\n#y\n\"q", withComments("#"),
        "line 4 opens a quote that is never closed" },
    { "no_header_longer_row", "1,2\n3,4,5\n", shaped(HeaderLine::None, LongerRows::Refuse),
        "line 2 has 3 fields, the first record has 2" },
    { "semicolon_file_read_by_commas", "Name;Stadt;Menge\nA;B;1,5\nC;D;2,5\n", withSeparator(','),
        "line 2 has 2 fields, the header has 1 · the fields seem to be separated by \";\"" },
    { "metadata_first_line", "569,30,malignant,benign\n" + rowsOf("1,2,3,4,5,6\n", 5), {},
        "line 2 has 6 fields, the header has 4 · the first line may not be the header" },
    { "comment_first_line", "# generated\na,b\n1,2\n", {},
        "line 2 has 2 fields, the header has 1 · the first line may not be the header · the lines that start "
        "with \"#\" may be comments" },
    { "one_longer_row_is_no_pattern", "a,b\n1,2\n3,4,5\n", {}, "line 3 has 3 fields, the header has 2" },
    { "utf8_chosen", "a\ncaf\xE9\n", withEncoding(Encoding::Utf8),
        "line 2 is not UTF-8 text · the text may be in another encoding" },
    // Past the start the guess reads, bytes that are not UTF-8 after UTF-8 text fit neither encoding.
    { "not_utf8_after_utf8_text", "a\n\xC3\xA9\n" + rowsOf("x\n", int(kEncodingGuessBytes)) + "caf\xE9\n", {},
        "line 1048579 is not UTF-8 text, though the lines before it are" },
    { "half_a_pair_at_the_end_of_utf16",
        raw("\xFF\xFE"
            "a\0\n\0b\0\n\0\x3D\xD8"),
        {}, "line 3 is not UTF-16 text" },
    // UTF-8 beyond ASCII, then bytes that are not: neither garbled as another encoding nor read on.
    { "not_utf8_after_utf8_text_in_the_start", "Name\nZo\xC3\xAB\nCaf\xE9\n", {},
        "line 3 is not UTF-8 text, though the lines before it are" },
    { "not_euc_jp", encoded("EUC-JP", u"見出し,読み\n東京,とうきょう\n"_qs) + "\xFF\xFF,x\n",
        withEncoding(Encoding::EucJp), "line 3 is not EUC-JP text" },
    // No candidate splits the lines, but the colon does: the passwd file, a GECOS field with commas in it.
    { "colon_file_with_commas", "root:x:0:0:root:/root\nbin:x:1:1:bin:/bin\nanna:x:2:2:Anna,Room 4,,:/home\n",
        {}, "line 3 has 4 fields, the header has 1 · the fields seem to be separated by \":\"" },
    // A line of sizes above the real header has the shape of a header without
    // the row names' caption, but numbers where the header below it has none.
    { "sizes_line_is_no_header_of_row_names", "2,2,a,b\nid,p,q,r,s\n1,2,3,4,5\n6,7,8,9,0\n", {},
        "line 2 has 5 fields, the header has 4 · the first line may not be the header" },
    // Past the records the guess sees, a longer row is refused against the header with its row names.
    { "row_names_then_a_longer_row", "x,y\n" + rowsOf("r,1,2\n", 250) + "r,5,6,7\n", {},
        "line 252 has 4 fields, the header has 3" },
    { "lone_surrogate_in_utf16",
        raw("\xFF\xFE"
            "a\0\n\0\x00\xD8x\0\n\0"),
        {}, "line 2 is not UTF-16 text" },
};

void PrintTo(const Problem& problem, std::ostream* os)
{
    *os << problem.name;
}

using ProblemTest = FileTableTest<Problem>;

TEST_P(ProblemTest, NamesItsLineAndLikelyCause)
{
    const Problem& problem = this->GetParam();
    CollectingSink sink;
    try {
        readCsvFile(this->m_dir.write(u"f.csv"_qs, problem.bytes), sink, problem.options);
        ADD_FAILURE() << "no error";
    } catch (const ReadError& error) {
        EXPECT_EQ(error.message(), u"Cannot open f.csv: "_qs + QString::fromUtf8(problem.message));
        EXPECT_EQ(error.scope(), ErrorScope::Text);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ProblemTest, ::testing::ValuesIn(kProblems),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadGuess, FindsTheSeparatorAndEncodingAndKeepsWhatIsChosen)
{
    struct Case {
        const char* fileName;
        QByteArray bytes;
        ReadOptions chosen;
        char separator;
        Encoding encoding;
    };
    const Case cases[] = {
        { "a.csv", "a;b\n1;2\n", {}, ';', Encoding::Utf8 },
        { "a.csv", "a\tb\n1\t2\n", {}, '\t', Encoding::Utf8 },
        { "a.tsv", "a,b\n1,2\n", {}, '\t', Encoding::Utf8 },
        { "a.csv", "a|b\n1|2\n", withEncoding(Encoding::Iso8859_15), '|', Encoding::Iso8859_15 },
        // None splits the lines evenly: the comma, as a plain CSV reader would.
        { "a.csv", "one\ntwo;three\nfour|five\n", {}, ',', Encoding::Utf8 },
        // Both split every line evenly: the tie goes to the comma.
        { "a.csv", "a,b;c\n1,2;3\n", {}, ',', Encoding::Utf8 },
        { "a.csv", "a;b\n1;2\n", withSeparator(','), ',', Encoding::Utf8 },
        { "a.csv", "a;b\nx\xE9;2\n", {}, ';', Encoding::Windows1252 },
        { "a.csv", raw("\xFE\xFF\0a\0;\0b"), {}, ';', Encoding::Utf16BigEndian },
        // A byte order mark for UTF-16 decides the byte order under a UTF-16 choice.
        { "a.csv",
            raw("\xFF\xFE"
                "a\0;\0b\0"),
            withEncoding(Encoding::Utf16BigEndian), ';', Encoding::Utf16LittleEndian },
        { "a.csv", "# a;b;c\nx,y\n1,2\n", withComments("#"), ',', Encoding::Utf8 },
    };
    testing::ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        const ReadOptions guessed
            = guessReadOptions(dir.write(QString::fromLatin1(c.fileName), c.bytes), c.chosen);
        EXPECT_EQ(guessed.separator, c.separator);
        EXPECT_EQ(guessed.encoding, c.encoding);
    }
}

} // namespace
} // namespace data

namespace data {
namespace {

// What a read tells of the file beyond its records: the form a save over it
// writes again, and what the load line says.
TEST(ReadSummary, TellsTheFormAndWhatTheReadFound)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        TextForm form;
        bool rowNames;
        std::optional<char> unlisted;
        bool utf16ByZeros;
    };
    const std::optional<char> none;
    const Case cases[] = {
        { "plain", "a,b\n1,2\n", { ',', Encoding::Utf8, "\n" }, false, none, false },
        { "german", "a;b\r\nx\xE9;2\r\n", { ';', Encoding::Windows1252, "\r\n" }, false, none, false },
        { "bom_cr",
            "\xEF\xBB\xBF"
            "a\tb\r1\t2\r",
            { '\t', Encoding::Utf8, "\r", true }, false, none, false },
        { "utf16_bom", utf16(QStringConverter::Utf16BE, u"a|b\r\n1|2\r\n"_qs),
            { '|', Encoding::Utf16BigEndian, "\r\n", true }, false, none, false },
        { "separator_line", "sep=;\r\na;b\r\n1;2\r\n", { ';', Encoding::Utf8, "\r\n", false, true }, false,
            none, false },
        { "row_names", "x,y\nr1,1,2\nr2,3,4\n", { ',', Encoding::Utf8, "\n" }, true, none, false },
        { "colon", "user:uid:home\nroot:0:/root\nbin:1:/bin\n", { ',', Encoding::Utf8, "\n" }, false, ':',
            false },
        { "runs_of_spaces", "name   size  kind\nnotes  12    text\nlogo   340   image\n",
            { ',', Encoding::Utf8, "\n" }, false, ' ', false },
        { "one_column_has_no_hint", "Name\nAnna Maria\nBob\n", { ',', Encoding::Utf8, "\n" }, false, none,
            false },
        { "utf16_by_zeros", QStringEncoder(QStringConverter::Utf16LE).encode(u"a;b\n1;2\n"_qs),
            { ';', Encoding::Utf16LittleEndian, "\n" }, false, none, true },
    };
    testing::ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CollectingSink sink;
        const ReadSummary summary = readCsvFile(dir.write(u"f.csv"_qs, c.bytes), sink);
        EXPECT_EQ(summary.form.separator, c.form.separator);
        EXPECT_EQ(summary.form.encoding, c.form.encoding);
        EXPECT_EQ(summary.form.lineEnd, c.form.lineEnd);
        EXPECT_EQ(summary.form.byteOrderMark, c.form.byteOrderMark);
        EXPECT_EQ(summary.form.separatorLine, c.form.separatorLine);
        EXPECT_EQ(summary.rowNames, c.rowNames);
        EXPECT_EQ(summary.unlistedSeparator, c.unlisted);
        EXPECT_EQ(summary.utf16ByZeros, c.utf16ByZeros);
    }
}

} // namespace
} // namespace data
