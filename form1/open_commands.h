#pragma once

// The window's ways to open a file of records, since its design has no menu:
// Ctrl+O asks for one with a file dialog, and a file dropped on the window
// opens. Ctrl+Shift+O, "Open with options…", takes the file that has just
// failed to open, or asks for one, and hands it on to choose how to read it.
//
//   OpenCommands commands(*form.window(), [&](const QString& path) { open(path); });
//   commands.setOpenWithOptions([&](const QString& path) { ask(path); }, [&] { return failedPath; });
//   commands.setChooser([](QWidget*) { return u"people.csv"_s; });   // tests: no dialog

#include <QObject>
#include <QString>

#include <functional>

class QMainWindow;
class QMimeData;
class QShortcut;

namespace form1 {

class OpenCommands final : public QObject {
public:
    using Open = std::function<void(const QString& path)>;
    /// Asks for a file; empty when the person chose none.
    using Chooser = std::function<QString(QWidget* parent)>;

    OpenCommands(QMainWindow& window, Open open);

    /// Replaces the file dialog that Ctrl+O shows.
    void setChooser(Chooser chooser) { m_chooser = std::move(chooser); }
    /// What Ctrl+Shift+O does with the file `failed` names, or with one it
    /// asks for when that is empty.
    void setOpenWithOptions(Open open, std::function<QString()> failed);
    /// Called each time a file dialog of these commands has closed.
    void onDialogClosed(std::function<void()> closed) { m_dialogClosed = std::move(closed); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseAndOpen();
    void openWithOptions();

    QMainWindow& m_window;
    Open m_open;
    Chooser m_chooser;
    QShortcut* m_shortcut;
    Open m_openWithOptions;
    std::function<QString()> m_failed;
    std::function<void()> m_dialogClosed;
};

/// The local file that drag data `mime` carries, or empty unless it carries exactly one.
[[nodiscard]] QString droppedFile(const QMimeData* mime);

} // namespace form1
