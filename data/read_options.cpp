#include "data/read_options.h"

#include <array>
#include <utility>

namespace data {

namespace {

// Each encoding's own name first; the others are what people also type.
struct NamedEncoding {
    Encoding encoding;
    std::array<const char*, 3> names;
};

constexpr NamedEncoding kNamedEncodings[] = {
    { Encoding::Automatic, { "automatic", "auto", nullptr } },
    { Encoding::Utf8, { "UTF-8", "utf8", nullptr } },
    { Encoding::Utf16LittleEndian, { "UTF-16LE", "UTF-16", "utf16le" } },
    { Encoding::Utf16BigEndian, { "UTF-16BE", "utf16be", nullptr } },
    { Encoding::Windows1252, { "Windows-1252", "cp1252", "windows1252" } },
    { Encoding::Iso8859_15, { "ISO-8859-15", "latin9", "iso8859-15" } },
};

} // namespace

QString encodingName(Encoding encoding)
{
    for (const NamedEncoding& named : kNamedEncodings)
        if (named.encoding == encoding)
            return QString::fromLatin1(named.names[0]);
    return {};
}

std::optional<Encoding> encodingNamed(const QString& name)
{
    for (const NamedEncoding& named : kNamedEncodings)
        for (const char* alias : named.names)
            if (alias && name.compare(QLatin1String(alias), Qt::CaseInsensitive) == 0)
                return named.encoding;
    return std::nullopt;
}

QStringList encodingNames()
{
    QStringList names;
    for (const NamedEncoding& named : kNamedEncodings)
        names << QString::fromLatin1(named.names[0]);
    return names;
}

bool isUsableSeparator(char separator)
{
    return separator == '\t' || (separator >= ' ' && separator <= '~' && separator != '"');
}

QString separatorName(char separator)
{
    if (separator == '\t')
        return QStringLiteral("tabs");
    return QStringLiteral("\"%1\"").arg(QLatin1Char(separator));
}

QString numberedCaption(qsizetype number)
{
    return QStringLiteral("Column %1").arg(number);
}

} // namespace data
