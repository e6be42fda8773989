#include "data/file_kind.h"

#include <QLatin1StringView>

namespace data {

namespace {

// How far into a zip archive or an Office file the names of its parts are looked for.
constexpr qsizetype kLookBytes = 64 * 1024;

const QString kFromSpreadsheet = QStringLiteral("save it as CSV from the spreadsheet");

QString notText(const char* what, const QString& wayOut)
{
    return QStringLiteral("it is %1, not a text table; %2").arg(QLatin1StringView(what), wayOut);
}

bool holds(QByteArrayView start, QByteArrayView part)
{
    return start.first(std::min(start.size(), kLookBytes)).indexOf(part) >= 0;
}

// An OpenDocument file names its kind in a first part "mimetype", stored as it is.
QString zipKind(QByteArrayView start)
{
    if (holds(start, "application/vnd.oasis.opendocument.spreadsheet"))
        return notText("an OpenDocument spreadsheet", kFromSpreadsheet);
    if (holds(start, "application/vnd.oasis.opendocument"))
        return notText(
            "an OpenDocument file", QStringLiteral("save it as CSV from the program that made it"));
    if (holds(start, "xl/"))
        return notText("an Excel workbook", kFromSpreadsheet);
    if (holds(start, "[Content_Types].xml"))
        return notText("an Office document", QStringLiteral("save it as CSV from the program that made it"));
    return notText("a zip archive", QStringLiteral("unpack it and open the table inside"));
}

// Office's older files are compound documents; a workbook's main part is
// named "Workbook" (or "Book"), in UTF-16 in its directory.
QString compoundKind(QByteArrayView start)
{
    if (holds(start, QByteArrayView("W\0o\0r\0k\0b\0o\0o\0k", 15))
        || holds(start, QByteArrayView("B\0o\0o\0k\0", 8)))
        return notText("an Excel workbook", kFromSpreadsheet);
    return notText("an Office document", QStringLiteral("save it as CSV from the program that made it"));
}

QByteArrayView firstNonSpace(QByteArrayView text)
{
    while (!text.isEmpty() && (text[0] == ' ' || text[0] == '\t' || text[0] == '\r' || text[0] == '\n'))
        text = text.sliced(1);
    return text;
}

// An object or an array of objects or arrays, as no table's first line begins.
bool isJson(QByteArrayView start)
{
    if (start.startsWith("\xEF\xBB\xBF"))
        start = start.sliced(3);
    start = firstNonSpace(start);
    if (start.isEmpty() || (start[0] != '{' && start[0] != '['))
        return false;
    const QByteArrayView next = firstNonSpace(start.sliced(1));
    if (next.isEmpty())
        return false;
    return start[0] == '{' ? next[0] == '"' || next[0] == '}' : next[0] == '{' || next[0] == '[';
}

} // namespace

std::optional<QString> notATable(QByteArrayView start)
{
    if (start.startsWith("PK\x03\x04") || start.startsWith("PK\x05\x06"))
        return zipKind(start);
    if (start.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return compoundKind(start);
    // gzip's own is read as the text it holds; the other compressors' are not.
    if (start.startsWith("BZh") && start.size() > 3 && start[3] >= '1' && start[3] <= '9')
        return notText("a bzip2-compressed file", QStringLiteral("decompress it with bunzip2 first"));
    if (start.startsWith(QByteArrayView("\xFD"
                                        "7zXZ\0",
            6)))
        return notText("an xz-compressed file", QStringLiteral("decompress it with unxz first"));
    if (start.startsWith("%PDF-"))
        return notText(
            "a PDF document", QStringLiteral("export its table as CSV from the program that made it"));
    if (isJson(start))
        return notText("a JSON document", QStringLiteral("convert it to CSV first"));
    return std::nullopt;
}

} // namespace data
