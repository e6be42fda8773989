#include "data/field_decoder.h"

#include <algorithm>

namespace data {

namespace {

bool isAscii(QByteArrayView bytes)
{
    unsigned char high = 0;
    for (const char c : bytes)
        high |= static_cast<unsigned char>(c);
    return high < 0x80;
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
    switch (encoding) {
    case Encoding::Windows1252: return QStringDecoder("windows-1252", flags);
    case Encoding::Iso8859_15: return QStringDecoder("ISO-8859-15", flags);
    default: return QStringDecoder(QStringDecoder::Utf8, flags);
    }
}

bool FieldDecoder::appendTo(QString& text, QByteArrayView bytes)
{
    // Decoded straight into the text: neither UTF-8 nor an 8-bit encoding
    // ever has fewer bytes than UTF-16 has units.
    const qsizetype start = text.size();
    text.resize(start + bytes.size());
    QChar* out = text.data() + start;
    // Most fields are ASCII, the same text in every encoding read here, and widen without the decoder.
    if (isAscii(bytes)) {
        std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char16_t*>(out));
        return true;
    }
    QChar* end = m_decoder.appendToBuffer(out, bytes);
    if (m_decoder.hasError() && m_fallBack == FallBack::ToWindows1252) {
        m_encoding = Encoding::Windows1252;
        m_decoder = decoderFor(m_encoding);
        end = m_decoder.appendToBuffer(out, bytes);
    }
    // Only the first field that is not ASCII can tell the encoding.
    m_fallBack = FallBack::None;
    if (m_decoder.hasError() || !m_decoder.isValid()) {
        text.resize(start);
        return false;
    }
    text.resize(end - text.constData());
    return true;
}

} // namespace data
