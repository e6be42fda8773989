#pragma once

// Turns a file's chunks into the bytes the parser reads: text whose
// separators, quotes and line ends are single ASCII bytes. UTF-8 and the
// 8-bit encodings are that already; UTF-16 and the East Asian encodings,
// whose characters may hold bytes that look like separators, are converted
// to UTF-8 here.
//
//   ChunkTranscoder transcoder(Encoding::Utf16LittleEndian, 2); // drop the byte order mark
//   for (chunk : file) parser.feed(transcoder.next(chunk));
//   if (transcoder.hasError()) …                              // not UTF-16: lone surrogates

#include "data/read_options.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringDecoder>

namespace data {

class ChunkTranscoder {
public:
    /// Reads text in `encoding`, whose first `byteOrderMark` bytes are the
    /// file's byte order mark and are dropped.
    ChunkTranscoder(Encoding encoding, qsizetype byteOrderMark);

    /// The next chunk's bytes for the parser, valid until the next call. After
    /// an error, only those before the first character that was not text.
    [[nodiscard]] QByteArrayView next(const QByteArray& chunk);
    /// Ends the text: half a surrogate pair left at its end is an error.
    void finish() { m_error = m_error || !m_pending.isEmpty(); }
    /// The bytes given to next() were not text in the encoding; for UTF-16, lone surrogates.
    [[nodiscard]] bool hasError() const { return m_error; }

private:
    QStringDecoder m_decoder;
    QByteArray m_converted;
    QString m_pending; // the first half of a surrogate pair that the chunks split
    qsizetype m_skip;
    bool m_utf16;
    bool m_error = false;
};

} // namespace data
