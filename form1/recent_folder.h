#pragma once

// The folder the open and save dialogs start in: that of the last file
// opened or saved, kept between runs in the program's settings.
//
//   QFileDialog::getOpenFileName(parent, title, recentFolder());
//   rememberFolderOf(u"/home/anna/people.csv"_s);   // the next dialog starts in /home/anna

#include <QString>

namespace form1 {

/// The folder last remembered, or empty (the dialog's own default) when
/// none was, or it is gone.
[[nodiscard]] QString recentFolder();
/// Remembers the folder that holds `filePath`.
void rememberFolderOf(const QString& filePath);

} // namespace form1
