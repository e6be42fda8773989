#include "form1/paste_limit.h"

#include "form1/status_line.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>

namespace form1 {

PasteLimit::PasteLimit(QLineEdit& box)
    : QObject(&box)
    , m_box(box)
{
    box.installEventFilter(this);
    connect(&box, &QLineEdit::inputRejected, this, &PasteLimit::inputRejected);
}

bool PasteLimit::isStillCut() const
{
    return m_cutShown && m_box.text() == m_cutText;
}

QString PasteLimit::note() const
{
    return QStringLiteral("The pasted text was cut to %1 characters").arg(formatCount(m_box.maxLength()));
}

bool PasteLimit::eventFilter(QObject*, QEvent* event)
{
    // The box refuses input at its limit in the handling of the event that
    // brought it, so the kind of that event tells a typed key from a paste.
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        m_typing = !key.text().isEmpty() && !key.matches(QKeySequence::Paste);
        break;
    }
    case QEvent::InputMethod: m_typing = true; break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::ContextMenu:
    case QEvent::Drop: m_typing = false; break;
    default: break;
    }
    return false;
}

void PasteLimit::inputRejected()
{
    if (m_typing)
        return;
    m_cutText = m_box.text();
    m_cutShown = true;
    if (m_cut)
        m_cut();
}

} // namespace form1
