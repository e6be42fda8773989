#pragma once

// A file's bytes for the reader of records: as they are, or inflated where
// the file is gzip-compressed, known by its first bytes and not by its name.
//
//   ByteSource source(u"people.csv.gz"_s); // raises ReadError naming the file
//   while (!(chunk = source.read(1 << 20)).isEmpty()) parse(chunk);
//   source.checkUnchanged();               // at the end: raises if the file changed
//
// Progress counts the bytes read from the file itself, so that a bar over a
// compressed file moves as its compressed bytes are read; a compressed file
// is inflated on a thread of its own, ahead of the reads. A stream (a file
// whose size the system does not know) is read to its end; its progress
// has no total.

#include "data/file_source.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace data {

class ByteSource {
public:
    /// Opens `path`. Raises ReadError as FileSource does.
    explicit ByteSource(const QString& path);
    ~ByteSource();
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    [[nodiscard]] const QString& name() const { return m_file.name(); }
    [[nodiscard]] bool isCompressed() const { return m_inflater != nullptr; }
    /// The file's size as stored, which progress() comes to; 0 for a stream.
    [[nodiscard]] qint64 progressTotal() const { return m_file.size(); }
    /// The bytes of the file as stored read so far.
    [[nodiscard]] qint64 progress() const;
    /// Up to `maxBytes` more bytes of text, fewer only at the end; empty
    /// after it. Raises ReadError when the file cannot be read, changed, or
    /// holds compressed data that is damaged or cut short.
    [[nodiscard]] QByteArray read(qint64 maxBytes);
    /// Raises ReadError when the file changed while it was read, or the
    /// reads did not come to its end.
    void checkUnchanged();
    /// The file itself where its text is its bytes, neither compressed nor a
    /// stream, for reads at any offset; null otherwise.
    [[nodiscard]] FileSource* plainFile() { return m_inflater || m_file.isStream() ? nullptr : &m_file; }
    /// Reads on from `offset` of a plain file.
    void seek(qint64 offset)
    {
        m_peeked.clear();
        m_file.seek(offset);
    }
    /// Raises ReadError when the file changed, however far it was read.
    void checkStatus();

private:
    class Inflater;
    class InflateAhead;

    QByteArray readPlain(qint64 maxBytes);

    FileSource m_file;
    QByteArray m_peeked; // the first bytes, read to tell what the file is
    std::unique_ptr<InflateAhead> m_inflater; // for a compressed file
};

} // namespace data
