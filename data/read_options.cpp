#include "data/read_options.h"

#include <array>
#include <utility>

namespace data {

namespace {

// Each encoding's own name first; the others are what people also type.
// The converter's name is one ICU knows; for EUC-KR it is Windows' superset,
// which reads every EUC-KR file and the Korean files Windows writes.
struct NamedEncoding {
    Encoding encoding;
    std::array<const char*, 3> names;
    EncodingForm form;
    const char* converter;
};

constexpr NamedEncoding kNamedEncodings[] = {
    { Encoding::Automatic, { "automatic", "auto", nullptr }, EncodingForm::Utf8, "UTF-8" },
    { Encoding::Utf8, { "UTF-8", "utf8", nullptr }, EncodingForm::Utf8, "UTF-8" },
    { Encoding::Utf16LittleEndian, { "UTF-16LE", "UTF-16", "utf16le" }, EncodingForm::Converted, "UTF-16LE" },
    { Encoding::Utf16BigEndian, { "UTF-16BE", "utf16be", nullptr }, EncodingForm::Converted, "UTF-16BE" },
    { Encoding::Windows1252, { "Windows-1252", "cp1252", "windows1252" }, EncodingForm::SingleByte,
        "windows-1252" },
    { Encoding::Iso8859_15, { "ISO-8859-15", "latin9", "iso8859-15" }, EncodingForm::SingleByte,
        "ISO-8859-15" },
    { Encoding::Windows1250, { "Windows-1250", "cp1250", "windows1250" }, EncodingForm::SingleByte,
        "windows-1250" },
    { Encoding::Windows1251, { "Windows-1251", "cp1251", "windows1251" }, EncodingForm::SingleByte,
        "windows-1251" },
    { Encoding::Koi8R, { "KOI8-R", "koi8r", nullptr }, EncodingForm::SingleByte, "KOI8-R" },
    { Encoding::EucJp, { "EUC-JP", "eucjp", nullptr }, EncodingForm::Converted, "EUC-JP" },
    { Encoding::ShiftJis, { "Shift_JIS", "sjis", "cp932" }, EncodingForm::Converted, "Shift_JIS" },
    { Encoding::Gb18030, { "GB18030", "gbk", "gb2312" }, EncodingForm::Converted, "GB18030" },
    { Encoding::Big5, { "Big5", "big5hkscs", nullptr }, EncodingForm::Converted, "Big5" },
    { Encoding::EucKr, { "EUC-KR", "euckr", "cp949" }, EncodingForm::Converted, "windows-949" },
};

const NamedEncoding& named(Encoding encoding)
{
    for (const NamedEncoding& each : kNamedEncodings)
        if (each.encoding == encoding)
            return each;
    return kNamedEncodings[0];
}

// What uchardet calls the encodings read here; Latin-1 reads as its superset.
struct Charset {
    const char* name;
    Encoding encoding;
};

constexpr Charset kCharsets[] = {
    { "WINDOWS-1252", Encoding::Windows1252 },
    { "ISO-8859-1", Encoding::Windows1252 },
    { "ISO-8859-15", Encoding::Iso8859_15 },
    { "WINDOWS-1250", Encoding::Windows1250 },
    { "WINDOWS-1251", Encoding::Windows1251 },
    { "KOI8-R", Encoding::Koi8R },
    { "EUC-JP", Encoding::EucJp },
    { "SHIFT_JIS", Encoding::ShiftJis },
    { "GB18030", Encoding::Gb18030 },
    { "BIG5", Encoding::Big5 },
    { "EUC-KR", Encoding::EucKr },
    { "UHC", Encoding::EucKr },
    { "UTF-16LE", Encoding::Utf16LittleEndian },
    { "UTF-16BE", Encoding::Utf16BigEndian },
};

} // namespace

QString encodingName(Encoding encoding)
{
    return QString::fromLatin1(named(encoding).names[0]);
}

EncodingForm encodingForm(Encoding encoding)
{
    return named(encoding).form;
}

const char* converterName(Encoding encoding)
{
    return named(encoding).converter;
}

QList<Encoding> knownEncodings()
{
    QList<Encoding> encodings;
    for (const NamedEncoding& each : kNamedEncodings)
        if (each.encoding != Encoding::Automatic)
            encodings << each.encoding;
    return encodings;
}

std::optional<Encoding> encodingForCharset(QByteArrayView charset)
{
    for (const Charset& each : kCharsets)
        if (charset.compare(QByteArrayView(each.name), Qt::CaseInsensitive) == 0)
            return each.encoding;
    return std::nullopt;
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
