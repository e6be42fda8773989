#include "data/system_error.h"

#include <cerrno>
#include <cstring>

namespace data {

QString systemErrorReason(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return QStringLiteral("there is no such file");
    case ELOOP: return QStringLiteral("too many levels of symbolic links");
    case EACCES:
    case EPERM: return QStringLiteral("permission denied");
    case ENOSPC: return QStringLiteral("there is no space left on the device");
    case EDQUOT: return QStringLiteral("the disk quota is exceeded");
    case EROFS: return QStringLiteral("the file system is read-only");
    case EFBIG: return QStringLiteral("the file would be too large for the file system");
    case EIO: return QStringLiteral("the device reported an input/output error");
    case EISDIR: return QStringLiteral("it is a folder, not a file");
    case ENAMETOOLONG: return QStringLiteral("the file name is too long");
    case EMFILE:
    case ENFILE: return QStringLiteral("too many files are open");
    case ENOMEM: return QStringLiteral("not enough memory");
    default: break;
    }
    // strerror's own sentence, as the system words it, begun in lower case
    // to follow "Cannot save people.csv: ".
    QString reason = QString::fromLocal8Bit(std::strerror(error));
    if (!reason.isEmpty())
        reason[0] = reason[0].toLower();
    return reason;
}

} // namespace data
