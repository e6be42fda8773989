#include "data/chunk_transcoder.h"

namespace data {

namespace {

QStringDecoder decoderFor(Encoding encoding)
{
    // The byte order mark, if any, is dropped before; one later on is text.
    const auto flags = QStringDecoder::Flag::ConvertInitialBom;
    switch (encoding) {
    case Encoding::Utf16LittleEndian: return QStringDecoder(QStringDecoder::Utf16LE, flags);
    case Encoding::Utf16BigEndian: return QStringDecoder(QStringDecoder::Utf16BE, flags);
    default:
        if (encodingForm(encoding) != EncodingForm::Converted)
            return QStringDecoder();
        return QStringDecoder(converterName(encoding), flags);
    }
}

bool isUtf16(Encoding encoding)
{
    return encoding == Encoding::Utf16LittleEndian || encoding == Encoding::Utf16BigEndian;
}

// Where the first surrogate without its other half is.
qsizetype firstUnpaired(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return i;
    }
    return text.size();
}

} // namespace

ChunkTranscoder::ChunkTranscoder(Encoding encoding, qsizetype byteOrderMark)
    : m_decoder(decoderFor(encoding))
    , m_skip(byteOrderMark)
    , m_utf16(isUtf16(encoding))
{
}

QByteArrayView ChunkTranscoder::next(const QByteArray& chunk)
{
    QByteArrayView bytes(chunk);
    const qsizetype skip = std::min(m_skip, bytes.size());
    bytes = bytes.sliced(skip);
    m_skip -= skip;
    if (!m_decoder.isValid())
        return bytes;
    QString text = m_pending + QString(m_decoder.decode(bytes));
    m_pending.clear();
    if (!m_utf16) {
        // ICU stands U+FFFD, or U+001A for some encodings, for bytes it
        // cannot read; the text stops before the first.
        if (!m_error && m_decoder.hasError()) {
            m_error = true;
            qsizetype fault = text.indexOf(QChar::ReplacementCharacter);
            if (fault < 0)
                fault = text.indexOf(QChar(0x1A));
            if (fault >= 0)
                text.truncate(fault);
        }
        m_converted = text.toUtf8();
        return m_converted;
    }
    // A pair of surrogates may be split between two chunks: its first half waits for the second.
    if (!text.isEmpty() && text.back().isHighSurrogate()) {
        m_pending = text.back();
        text.chop(1);
    }
    if (!m_error && !QStringView(text).isValidUtf16()) {
        m_error = true;
        text.truncate(firstUnpaired(text));
    }
    m_converted = text.toUtf8();
    return m_converted;
}

} // namespace data
