#pragma once

// A regular file opened for reading, a chunk at a time, by a reader of records.
//
//   FileSource file(u"people.csv"_s); // raises ReadError naming the file
//   while (!(chunk = file.read(1 << 20)).isEmpty()) parse(chunk);
//   file.checkUnchanged();            // raises ReadError if it changed meanwhile
//
// Every message it raises names the file as the person who chose it knows
// it, in the form "Cannot open people.csv: <reason>" (see cannotOpen()).
//
// Only regular files are read: a FIFO, a socket or a device could keep a
// read waiting for ever, so it is refused before the first read, and the
// open itself never waits for a writer.
//
// File names are bytes. A name that is not UTF-8 travels in a QString with
// each byte that is not part of a valid sequence kept as a lone surrogate
// (U+DC80 + byte), so that decodeFileName() and encodeFileName() give the
// same bytes back; messages show such a byte as U+FFFD, as a file manager does.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <ctime>

namespace data {

/// "Cannot open <name>: <reason>", the first part of every message about a file.
[[nodiscard]] QString cannotOpen(const QString& name, const QString& reason);

/// A file name's bytes as a QString that encodeFileName() turns back into them.
[[nodiscard]] QString decodeFileName(const QByteArray& native);
/// The bytes of a name made by decodeFileName(), or of any other QString, as UTF-8.
[[nodiscard]] QByteArray encodeFileName(const QString& path);
/// The last part of `path` as messages show it.
[[nodiscard]] QString displayFileName(const QString& path);

class FileSource {
public:
    /// Opens `path`. Raises ReadError when it is missing, a folder, not a
    /// regular file or unreadable.
    explicit FileSource(const QString& path);

    /// The file's name as messages show it.
    [[nodiscard]] const QString& name() const { return m_name; }
    /// The file's size in bytes when it was opened; 0 for a stream.
    [[nodiscard]] qint64 size() const { return m_stream ? 0 : m_size; }
    /// Whether the system gave no size it keeps to (0 or a page, with no
    /// blocks on a disk, as files in /proc and /sys have): such a file is
    /// read to its end as a stream, as `cat` reads it.
    [[nodiscard]] bool isStream() const { return m_stream; }
    /// The bytes read so far.
    [[nodiscard]] qint64 bytesRead() const { return m_read; }
    /// Up to `maxBytes` more bytes; empty at the end of the file. Raises
    /// ReadError when the read fails or the file grew past its size.
    [[nodiscard]] QByteArray read(qint64 maxBytes);
    /// Up to `maxBytes` bytes from `offset`, read without moving the position
    /// read() reads from, so that several threads may read at once. Raises
    /// ReadError when the read fails or the file has changed.
    [[nodiscard]] QByteArray readAt(qint64 offset, qint64 maxBytes) const;
    /// Moves the position read() reads from to `offset`, the bytes before it
    /// counting as read.
    void seek(qint64 offset);
    /// Raises ReadError "the file changed while it was read" when the file's
    /// size or modification time differs from when it was opened, or the
    /// reads did not come to its size.
    void checkUnchanged();
    /// Raises ReadError "the file changed while it was read" when the
    /// file's size or modification time differs from when it was opened,
    /// however far it was read: for a read that ends early on a problem.
    void checkStatus() const;

private:
    [[noreturn]] void fail(const QString& reason) const;
    [[noreturn]] void failChanged() const;

    QString m_name;
    QFile m_file;
    qint64 m_size = 0;
    qint64 m_read = 0;
    timespec m_modified {};
    bool m_stream = false;
};

} // namespace data
