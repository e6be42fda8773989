// Files that are not text tables, refused at once by what their first bytes
// say, with what they are and the way out; and text that only looks like one.

#include "tests/data/collecting_sink.h"
#include "tests/data/gzip_bytes.h"
#include "tests/data/scratch_dir.h"
#include "tests/support/printers.h"

#include "data/csv_reader.h"
#include "data/read_error.h"

#include <gtest/gtest.h>

namespace data {
namespace {

// A zip archive's first local header, naming its first part.
QByteArray zipStart(const QByteArray& firstPart, const QByteArray& content = {})
{
    QByteArray header("PK\x03\x04\x14\0\0\0\0\0", 10);
    header += QByteArray(16, '\0');
    header += char(firstPart.size());
    header += QByteArray(3, '\0');
    return header + firstPart + content + QByteArray(200, '\x7F');
}

QByteArray compoundStart(const QByteArray& directoryName)
{
    return QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0') + directoryName;
}

const QByteArray kWorkbookName("W\0o\0r\0k\0b\0o\0o\0k\0", 16);
const QString kSaveFromSpreadsheet = u"not a text table; save it as CSV from the spreadsheet"_qs;

struct NotATable {
    const char* name;
    const char* fileName;
    QByteArray bytes;
    QString reason; // after "Cannot open <file>: "
};

const NotATable kNotTables[] = {
    { "xlsx", "data.xlsx", zipStart("[Content_Types].xml", "<Types/>") + "xl/workbook.xml",
        u"it is an Excel workbook, "_qs + kSaveFromSpreadsheet },
    { "ods", "data.ods", zipStart("mimetype", "application/vnd.oasis.opendocument.spreadsheet"),
        u"it is an OpenDocument spreadsheet, "_qs + kSaveFromSpreadsheet },
    { "xls", "data.xls", compoundStart(kWorkbookName),
        u"it is an Excel workbook, "_qs + kSaveFromSpreadsheet },
    { "docx", "letter.docx", zipStart("[Content_Types].xml") + "word/document.xml",
        u"it is an Office document, not a text table; save it as CSV from the program that made it"_qs },
    { "zip", "data.csv", zipStart("people.csv", "Name\nAnna\n"),
        u"it is a zip archive, not a text table; unpack it and open the table inside"_qs },
    { "bzip2", "mtcars.csv.bz2", "BZh91AY&SY\x9B\xB1",
        u"it is a bzip2-compressed file, not a text table; decompress it with bunzip2 first"_qs },
    { "xz", "mtcars.csv.xz",
        QByteArray("\xFD"
                   "7zXZ\0\0\x04",
            8),
        u"it is an xz-compressed file, not a text table; decompress it with unxz first"_qs },
    { "pdf", "report.pdf", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n",
        u"it is a PDF document, not a text table; export its table as CSV from the program that made it"_qs },
    { "json_object", "data.json", "\xEF\xBB\xBF  {\n  \"name\": \"Anna\"\n}\n",
        u"it is a JSON document, not a text table; convert it to CSV first"_qs },
    { "json_array", "data.csv", "[\n {\"name\": \"Anna\", \"age\": 40}\n]\n",
        u"it is a JSON document, not a text table; convert it to CSV first"_qs },
    { "json_lines", "data.csv", "{\"name\": \"Anna\"}\n{\"name\": \"Bob\"}\n",
        u"it is a JSON document, not a text table; convert it to CSV first"_qs },
    { "workbook_compressed", "data.xlsx.gz",
        testing::gzipped(zipStart("[Content_Types].xml") + "xl/workbook.xml"),
        u"it is an Excel workbook, "_qs + kSaveFromSpreadsheet },
};

void PrintTo(const NotATable& file, std::ostream* os)
{
    *os << file.name;
}

class NotATableTest : public ::testing::TestWithParam<NotATable> {
protected:
    testing::ScratchDir m_dir;
};

TEST_P(NotATableTest, IsRefusedAtOnceSayingWhatItIs)
{
    const NotATable& file = GetParam();
    testing::CollectingSink sink;
    try {
        readCsvFile(m_dir.write(QString::fromLatin1(file.fileName), file.bytes), sink);
        ADD_FAILURE() << "no error";
    } catch (const ReadError& error) {
        EXPECT_EQ(error.message(),
            QStringLiteral("Cannot open %1: %2").arg(QLatin1String(file.fileName), file.reason));
        // No read option opens it, so the window offers none.
        EXPECT_EQ(error.scope(), ErrorScope::File);
    }
    EXPECT_EQ(sink.m_headers, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, NotATableTest, ::testing::ValuesIn(kNotTables),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NotATable, TablesThatStartLikeOneStillOpen)
{
    const QByteArray tables[] = {
        "[id],[name]\n1,Anna\n",
        "{name},age\nAnna,40\n",
        "PK,name\n1,Anna\n",
        "%PDF,pages\n1,2\n",
    };
    testing::ScratchDir dir;
    for (const QByteArray& bytes : tables) {
        SCOPED_TRACE(bytes.toStdString());
        testing::CollectingSink sink;
        EXPECT_NO_THROW(readCsvFile(dir.write(u"t.csv"_qs, bytes), sink));
        EXPECT_EQ(sink.rows().size(), 1u);
    }
}

} // namespace
} // namespace data
