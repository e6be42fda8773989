#include "data/chunk_transcoder.h"

namespace data {

namespace {

QStringDecoder utf16DecoderFor(Encoding encoding)
{
    // The byte order mark, if any, is dropped before; one later on is text.
    const auto flags = QStringDecoder::Flag::ConvertInitialBom;
    switch (encoding) {
    case Encoding::Utf16LittleEndian: return QStringDecoder(QStringDecoder::Utf16LE, flags);
    case Encoding::Utf16BigEndian: return QStringDecoder(QStringDecoder::Utf16BE, flags);
    default: return QStringDecoder();
    }
}

} // namespace

ChunkTranscoder::ChunkTranscoder(Encoding encoding, qsizetype byteOrderMark)
    : m_utf16(utf16DecoderFor(encoding))
    , m_skip(byteOrderMark)
{
}

QByteArrayView ChunkTranscoder::next(const QByteArray& chunk)
{
    QByteArrayView bytes(chunk);
    const qsizetype skip = std::min(m_skip, bytes.size());
    bytes = bytes.sliced(skip);
    m_skip -= skip;
    if (!m_utf16.isValid())
        return bytes;
    QString text = m_utf16.decode(bytes);
    if (m_utf16.hasError() && !m_error) {
        m_error = true;
        // The decoder put a replacement character where the text went wrong.
        const qsizetype bad = text.indexOf(QChar::ReplacementCharacter);
        text.truncate(bad < 0 ? 0 : bad);
    }
    m_converted = text.toUtf8();
    return m_converted;
}

} // namespace data
