#include "data/file_source.h"

#include "data/read_error.h"

#include <QFileInfo>

namespace data {

QString cannotOpen(const QString& name, const QString& reason)
{
    return QStringLiteral("Cannot open %1: %2").arg(name, reason);
}

FileSource::FileSource(const QString& path)
    : m_file(path)
{
    const QFileInfo info(path);
    m_name = info.fileName().isEmpty() ? path : info.fileName();
    if (!info.exists())
        throw ReadError(cannotOpen(m_name, QStringLiteral("there is no such file")));
    if (info.isDir())
        throw ReadError(cannotOpen(m_name, QStringLiteral("it is a folder, not a file")));
    if (!m_file.open(QIODevice::ReadOnly))
        throw ReadError(cannotOpen(m_name, m_file.errorString()));
    m_size = m_file.size();
}

QByteArray FileSource::read(qint64 maxBytes)
{
    QByteArray chunk = m_file.read(maxBytes);
    if (chunk.isEmpty() && m_file.error() != QFileDevice::NoError)
        throw ReadError(cannotOpen(m_name, m_file.errorString()));
    return chunk;
}

} // namespace data
