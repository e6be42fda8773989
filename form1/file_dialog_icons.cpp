#include "form1/file_dialog_icons.h"

#include <QFileInfo>
#include <QMimeType>

namespace form1 {

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const
{
    // The generic icons of a folder and a file: a file's own icon would come
    // from its type, read from its content.
    return QFileIconProvider::icon(info.isDir() ? Folder : File);
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const
{
    if (!info.isFile())
        return QFileIconProvider::type(info);
    const QMimeType mime = m_types.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
}

} // namespace form1
