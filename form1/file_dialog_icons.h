#pragma once

// Icons and types for the file dialogs' lists, told from names alone. Qt's
// own provider reads the start of each file to tell its type, on the GUI
// thread, and a file in /proc such as kmsg never answers that read: typing
// "/proc/" into the dialog froze the window for good.
//
//   NameOnlyIconProvider icons;   // outlives the dialog
//   QFileDialog dialog(parent);
//   dialog.setIconProvider(&icons);

#include <QFileIconProvider>
#include <QMimeDatabase>

namespace form1 {

class NameOnlyIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    [[nodiscard]] QIcon icon(const QFileInfo& info) const override;
    [[nodiscard]] QString type(const QFileInfo& info) const override;

private:
    QMimeDatabase m_types;
};

} // namespace form1
