#pragma once

// A text box holds at most its maxLength characters, and a paste longer
// than that is cut to fit without a word; a pattern cut inside a bracket
// then reads "Invalid pattern string". This watch tells the window when a
// paste, a drop or a middle-click insertion was cut, and for as long as the
// box holds what the cut left.
//
//   auto* limit = new PasteLimit(*box);             // a child of the box
//   limit->onCut([&] { show(limit->note()); });    // "The pasted text was cut to 32,767 characters"
//   limit->isStillCut();                           // false once the text changes
//
// A key typed into a full box is refused as before, with nothing said.

#include <QObject>
#include <QString>

#include <functional>

class QLineEdit;

namespace form1 {

class PasteLimit final : public QObject {
public:
    explicit PasteLimit(QLineEdit& box);

    /// Called after the box has cut an insertion to its limit.
    void onCut(std::function<void()> cut) { m_cut = std::move(cut); }
    /// Whether the box still holds the text the last cut left.
    [[nodiscard]] bool isStillCut() const;
    /// "The pasted text was cut to 32,767 characters", for the box's limit.
    [[nodiscard]] QString note() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void inputRejected();

    QLineEdit& m_box;
    std::function<void()> m_cut;
    QString m_cutText;
    bool m_cutShown = false;
    bool m_typing = false; // the input the box handles now is a typed key
};

} // namespace form1
