#pragma once

// The window's ways to open a file of records, since its design has no menu:
// Ctrl+O asks for one with a file dialog, and a file dropped on the window opens.
//
//   OpenCommands commands(*form.window(), [&](const QString& path) { open(path); });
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseAndOpen();

    QMainWindow& m_window;
    Open m_open;
    Chooser m_chooser;
    QShortcut* m_shortcut;
};

/// The local file that drag data `mime` carries, or empty unless it carries exactly one.
[[nodiscard]] QString droppedFile(const QMimeData* mime);

} // namespace form1
