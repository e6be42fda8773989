#pragma once

// A file opened for reading, a chunk at a time, by a reader of records.
//
//   FileSource file(u"people.csv"_s); // raises ReadError naming the file
//   while (!(chunk = file.read(1 << 20)).isEmpty()) parse(chunk);
//
// Every message it raises names the file as the person who chose it knows
// it, in the form "Cannot open people.csv: <reason>" (see cannotOpen()).

#include <QByteArray>
#include <QFile>
#include <QString>

namespace data {

/// "Cannot open <name>: <reason>", the first part of every message about a file.
[[nodiscard]] QString cannotOpen(const QString& name, const QString& reason);

class FileSource {
public:
    /// Opens `path`. Raises ReadError when it is missing, a folder or unreadable.
    explicit FileSource(const QString& path);

    /// The file's name as messages show it.
    [[nodiscard]] const QString& name() const { return m_name; }
    /// The file's size in bytes when it was opened.
    [[nodiscard]] qint64 size() const { return m_size; }
    /// Up to `maxBytes` more bytes; empty at the end of the file. Raises
    /// ReadError when the read fails.
    [[nodiscard]] QByteArray read(qint64 maxBytes);

private:
    QString m_name;
    QFile m_file;
    qint64 m_size = 0;
};

} // namespace data
