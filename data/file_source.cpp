#include "data/file_source.h"

#include "data/read_error.h"
#include "data/system_error.h"
#include "data/utf8_sequence.h"

#include <QFileInfo>
#include <QUtf8StringView>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace data {
namespace {

constexpr char16_t kEscapeBase = 0xDC00; // a lone low surrogate stands for byte 0x80..0xFF

bool isEscapedByte(QChar c)
{
    return c.unicode() >= kEscapeBase + 0x80 && c.unicode() <= kEscapeBase + 0xFF;
}

QString reasonFor(int error)
{
    return systemErrorReason(error);
}

// The kernel's own files give 0 or a page as their size and keep no blocks
// on a disk; a file on a disk of that size keeps at least one.
bool isSizeUnknown(const struct stat& status)
{
    static const long page = ::sysconf(_SC_PAGESIZE);
    return status.st_blocks == 0 && (status.st_size == 0 || status.st_size == page);
}

bool operator!=(const timespec& a, const timespec& b)
{
    return a.tv_sec != b.tv_sec || a.tv_nsec != b.tv_nsec;
}

} // namespace

QString cannotOpen(const QString& name, const QString& reason)
{
    return QStringLiteral("Cannot open %1: %2").arg(name, reason);
}

QString decodeFileName(const QByteArray& native)
{
    QString name;
    name.reserve(native.size());
    for (qsizetype i = 0; i < native.size();) {
        const auto lead = static_cast<unsigned char>(native[i]);
        const qsizetype length = utf8SequenceLength(lead);
        const QByteArrayView piece = QByteArrayView(native).sliced(i, std::min(length, native.size() - i));
        if (length > 0 && piece.size() == length && QUtf8StringView(piece).isValidUtf8()) {
            name += QString::fromUtf8(piece);
            i += length;
        } else {
            name += QChar(char16_t(kEscapeBase + lead));
            ++i;
        }
    }
    return name;
}

QByteArray encodeFileName(const QString& path)
{
    QByteArray native;
    native.reserve(path.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const bool paired = i > 0 && path[i - 1].isHighSurrogate();
        if (!isEscapedByte(path[i]) || paired)
            continue;
        native += QStringView(path).sliced(start, i - start).toUtf8();
        native += char(path[i].unicode() - kEscapeBase);
        start = i + 1;
    }
    native += QStringView(path).sliced(start).toUtf8();
    return native;
}

QString displayFileName(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // Bytes that are not UTF-8 show as U+FFFD, as they do in a file manager.
    return QFile::decodeName(encodeFileName(name.isEmpty() ? path : name));
}

FileSource::FileSource(const QString& path)
    : m_name(displayFileName(path))
{
    // O_NONBLOCK: opening a FIFO must not wait for a writer. It changes
    // nothing for the regular file that is all this reads.
    const QByteArray native = encodeFileName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // A socket cannot be opened at all; say what it is rather than why open() failed.
        struct stat status { };
        if (::stat(native.constData(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))
            fail(QStringLiteral("it is not a regular file"));
        fail(reasonFor(error));
    }
    struct stat status { };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const int error = errno;
        const bool folder = S_ISDIR(status.st_mode);
        ::close(fd);
        if (folder)
            fail(QStringLiteral("it is a folder, not a file"));
        fail(status.st_mode != 0 ? QStringLiteral("it is not a regular file") : reasonFor(error));
    }
    if (!m_file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        fail(m_file.errorString());
    }
    m_size = status.st_size;
    m_modified = status.st_mtim;
    m_stream = isSizeUnknown(status);
}

QByteArray FileSource::read(qint64 maxBytes)
{
    // Asked before every read, so that a change is named before the reader
    // trips over the bytes it brought: a few microseconds a megabyte.
    checkStatus();
    QByteArray chunk = m_file.read(maxBytes);
    if (chunk.isEmpty() && m_file.error() != QFileDevice::NoError)
        fail(m_file.errorString());
    m_read += chunk.size();
    // A file that grows while it is read could be read for ever.
    if (m_read > m_size && !m_stream)
        failChanged();
    return chunk;
}

QByteArray FileSource::readAt(qint64 offset, qint64 maxBytes) const
{
    checkStatus();
    const qint64 wanted = std::clamp<qint64>(m_size - offset, 0, maxBytes);
    QByteArray bytes(wanted, Qt::Uninitialized);
    qint64 got = 0;
    while (got < wanted) {
        const ssize_t n
            = ::pread(m_file.handle(), bytes.data() + got, std::size_t(wanted - got), offset + got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail(reasonFor(errno));
        if (n == 0) // shorter than it was when opened
            failChanged();
        got += n;
    }
    return bytes;
}

void FileSource::seek(qint64 offset)
{
    if (!m_file.seek(offset))
        fail(m_file.errorString());
    m_read = offset;
}

void FileSource::checkUnchanged()
{
    checkStatus();
    if (m_read != m_size && !m_stream)
        failChanged();
}

void FileSource::checkStatus() const
{
    // A stream's size and time are the kernel's of the moment, not its text's.
    if (m_stream)
        return;
    struct stat status { };
    if (::fstat(m_file.handle(), &status) != 0)
        fail(reasonFor(errno));
    if (status.st_size != m_size || status.st_mtim != m_modified)
        failChanged();
}

void FileSource::fail(const QString& reason) const
{
    throw ReadError(cannotOpen(m_name, reason));
}

void FileSource::failChanged() const
{
    fail(QStringLiteral("the file changed while it was read"));
}

} // namespace data
