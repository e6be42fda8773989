#include "data/field_decoder.h"

#include <cstdint>
#include <cstring>

namespace data {
namespace {

// Where the run of ASCII bytes from `at` ends, eight bytes at a time.
const char* asciiEnd(const char* at, const char* end)
{
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    for (std::uint64_t word; end - at >= 8; at += 8) {
        std::memcpy(&word, at, sizeof word);
        if (word & kHighBits)
            break;
    }
    while (at != end && static_cast<unsigned char>(*at) < 0x80)
        ++at;
    return at;
}

// A UTF-8 character from U+0080 to U+00FF: C2 or C3, then one continuation byte.
bool isLatin1Pair(const char* at, const char* end)
{
    const auto lead = static_cast<unsigned char>(at[0]);
    return end - at >= 2 && (lead == 0xC2 || lead == 0xC3)
        && (static_cast<unsigned char>(at[1]) & 0xC0) == 0x80;
}

std::optional<qsizetype> utf8Latin1Length(QByteArrayView bytes)
{
    qsizetype pairs = 0;
    const char* const end = bytes.end();
    for (const char* at = asciiEnd(bytes.begin(), end); at != end; at = asciiEnd(at + 2, end), ++pairs) {
        if (!isLatin1Pair(at, end))
            return std::nullopt;
    }
    return bytes.size() - pairs;
}

void writeUtf8Latin1(QByteArrayView bytes, char* out)
{
    const char* const end = bytes.end();
    for (const char* at = bytes.begin();;) {
        const char* const run = asciiEnd(at, end);
        out = std::copy(at, run, out);
        if (run == end)
            return;
        *out++ = static_cast<char>(
            (static_cast<unsigned char>(run[0]) & 0x1F) << 6 | (static_cast<unsigned char>(run[1]) & 0x3F));
        at = run + 2;
    }
}

} // namespace

FieldDecoder::FieldDecoder(Encoding encoding, FallBack fallBack)
    : m_encoding(encoding)
    , m_fallBack(encoding == Encoding::Utf8 ? fallBack : FallBack::None)
    , m_decoder(decoderFor(encoding))
{
}

QStringDecoder FieldDecoder::decoderFor(Encoding encoding)
{
    // The byte order mark is the file's, dropped once at its start; in a field it is text.
    const auto flags = QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;
    if (encodingForm(encoding) == EncodingForm::SingleByte)
        return QStringDecoder(converterName(encoding), flags);
    return QStringDecoder(QStringDecoder::Utf8, flags);
}

bool FieldDecoder::appendTo(QString& text, QByteArrayView bytes)
{
    const qsizetype start = text.size();
    text.resize(start + bytes.size());
    const qsizetype units = decode(bytes, reinterpret_cast<char16_t*>(text.data()) + start);
    text.resize(start + std::max<qsizetype>(units, 0));
    return units >= 0;
}

qsizetype FieldDecoder::decodeOther(QByteArrayView bytes, char16_t* out)
{
    QChar* const begin = reinterpret_cast<QChar*>(out);
    QChar* end = m_decoder.appendToBuffer(begin, bytes);
    if (m_decoder.hasError() && m_fallBack == FallBack::ToWindows1252) {
        m_encoding = Encoding::Windows1252;
        m_decoder = decoderFor(m_encoding);
        end = m_decoder.appendToBuffer(begin, bytes);
    }
    // Only the first field that is not ASCII can tell the encoding.
    m_fallBack = FallBack::None;
    if (m_decoder.hasError() || !m_decoder.isValid())
        return -1;
    m_beyondAscii = true;
    return end - begin;
}

bool FieldDecoder::decodeLong(QByteArrayView bytes, LongField& held)
{
    if (const std::optional<qsizetype> length = latin1Length(bytes)) {
        QByteArray latin1 = LongField::latin1Room(*length);
        writeLatin1(bytes, latin1.data() + LongField::kFront);
        if (!QtPrivate::isAscii(QLatin1StringView(bytes)))
            noteBeyondAscii();
        held.bytes = std::move(latin1);
        return true;
    }
    // Never more units than bytes; the pages of room left over are never touched.
    QString wide = LongField::wideRoom(bytes.size());
    const qsizetype units = decode(bytes, reinterpret_cast<char16_t*>(wide.data()) + LongField::kFrontUnits);
    if (units < 0)
        return false;
    LongField::endWide(wide, units);
    held.wide = std::move(wide);
    return true;
}

std::optional<qsizetype> FieldDecoder::latin1Length(QByteArrayView bytes)
{
    if (m_encoding == Encoding::Utf8) {
        if (const std::optional<qsizetype> length = utf8Latin1Length(bytes))
            return length;
        if (m_fallBack != FallBack::ToWindows1252 || bytes.isValidUtf8())
            return std::nullopt;
        // As decodeOther() switches for the first bytes that are not UTF-8.
        m_encoding = Encoding::Windows1252;
        m_decoder = decoderFor(m_encoding);
        m_fallBack = FallBack::None;
    }
    const std::array<char16_t, 256>& latin1 = singleByteLatin1();
    const char* const end = bytes.end();
    for (const char* at = asciiEnd(bytes.begin(), end); at != end; at = asciiEnd(at + 1, end)) {
        if (latin1[static_cast<unsigned char>(*at)] == kNotLatin1)
            return std::nullopt;
    }
    return bytes.size();
}

void FieldDecoder::writeLatin1(QByteArrayView bytes, char* out)
{
    if (m_encoding == Encoding::Utf8)
        return writeUtf8Latin1(bytes, out);
    const std::array<char16_t, 256>& latin1 = singleByteLatin1();
    std::transform(bytes.begin(), bytes.end(), out,
        [&](char byte) { return static_cast<char>(latin1[static_cast<unsigned char>(byte)]); });
}

const std::array<char16_t, 256>& FieldDecoder::singleByteLatin1()
{
    // An 8-bit encoding reads each byte alone, so a byte's character is the
    // decoder's for that byte on its own.
    if (!m_singleByteLatin1) {
        std::array<char16_t, 256> latin1 {};
        for (int byte = 0; byte < 256; ++byte) {
            QStringDecoder decoder = decoderFor(m_encoding);
            const char unit = static_cast<char>(byte);
            const QString text = decoder.decode(QByteArrayView(&unit, 1));
            latin1[std::size_t(byte)] = !decoder.hasError() && text.size() == 1 && text[0].unicode() <= 0xFF
                ? text[0].unicode()
                : kNotLatin1;
        }
        m_singleByteLatin1 = latin1;
    }
    return *m_singleByteLatin1;
}

} // namespace data
