#include "data/field_decoder.h"

namespace data {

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

} // namespace data
