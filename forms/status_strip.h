#pragma once

// The strip below a window's client area: a status line, the last error in
// its place, and a progress bar with a Cancel button while something long runs.
//
//   auto* strip = new StatusStrip;          // becomes the window's status bar
//   window.setStatusBar(strip);
//   strip->setStatus(u"6 of 6 records shown"_s);
//   strip->setError(u"Run-time error '13': Type mismatch"_s);  // shown instead, until cleared
//   strip->setError({});
//   strip->showProgress(u"12,288 records read"_s, 0.25);       // Cancel calls the onCancel callback
//   strip->hideProgress();
//
// The strip is one line high whichever part it shows, so the client area keeps
// its size; a long text is cut rather than widening the window. A status or an
// error too long for its line shows on two: the strip grows by a line while
// it shows, and the client area above gives up that line, so the text covers
// nothing; one too long for two ends in "…". Its texts are plain widgets, so
// screen readers and tests can read them, and each has the whole in its tool tip.

#include <QStatusBar>
#include <QString>

#include <functional>

class QLabel;
class QProgressBar;
class QStackedWidget;
class QToolButton;

namespace forms {

class StatusStrip final : public QStatusBar {
    Q_OBJECT

public:
    explicit StatusStrip(QWidget* parent = nullptr);

    /// The status line, shown while no error is.
    void setStatus(const QString& text);
    [[nodiscard]] QString status() const;

    /// Shows `message` in the error colour in place of the status line,
    /// followed by the record count; empty goes back to the status line.
    void setError(const QString& message);
    /// The message alone.
    [[nodiscard]] QString error() const { return m_errorMessage; }
    /// What follows an error, so that the records shown stay told:
    /// "44 of 44 records shown". Empty: nothing.
    void setRecordCount(const QString& count);

    /// Shows the progress bar with `text` on it, filled to `fraction` (0..1),
    /// and the Cancel button.
    void showProgress(const QString& text, double fraction);
    void hideProgress();
    [[nodiscard]] bool isProgressShown() const;
    [[nodiscard]] QString progressText() const;

    /// Called when the Cancel button is clicked.
    void onCancel(std::function<void()> cancel) { m_cancel = std::move(cancel); }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyErrorColour();
    void showErrorLine();
    /// Gives the line in view two lines of height where one does not hold it, else one.
    enum class Relayout { Now, Later };
    void fitLine(Relayout relayout = Relayout::Now);
    /// Makes the progress bar and its Cancel button.
    void buildProgress();

    QLabel* m_status;
    QLabel* m_error;
    QStackedWidget* m_lines;
    // The progress part, made on the first showProgress().
    QProgressBar* m_progress = nullptr;
    QToolButton* m_cancelButton = nullptr;
    int m_partHeight = 0; // a part's height, and the strip's but while a line needs two
    std::function<void()> m_cancel;
    QString m_errorMessage;
    QString m_recordCount;
};

/// `text` wrapped at `width` into the two lines a long message gets, the
/// second cut with "…" where more would follow, so that no line shows half
/// cut off at the strip's edge.
[[nodiscard]] QString inTwoLines(const QString& text, const QFont& font, int width);

/// The colour an error is written in on `palette`: a red dark enough to read
/// on the palette's window colour, or light enough on a dark one. Qt's palette
/// has no role for errors, so the red is chosen against the palette.
[[nodiscard]] QColor errorColour(const QPalette& palette);

} // namespace forms
