#include "forms/status_strip.h"

#include "forms/shown_text.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QStyleOptionToolButton>
#include <QTextLayout>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace forms {

namespace {

constexpr int kProgressSteps = 1000;
constexpr int kProgressWidth = 220;

// One line of the strip. Its width is the strip's to give and its height is
// fixed, so the size a label measures from its text, which for selectable
// text is a document layout, would be asked for and thrown away. Its text
// becomes selectable when the mouse first comes over it, since selectable
// text is laid out and painted as a document, which a window that is only
// looked at need not pay for; it stops being selectable when the mouse leaves
// with nothing selected.
class StripLine final : public QLabel {
public:
    [[nodiscard]] QSize sizeHint() const override { return { 0, minimumHeight() }; }
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // A text wider than the line, or than the two lines it gets, is painted
    // cut with "…", so that it reads as cut; its tool tip holds the whole. Once selectable, the label paints
    // its text itself, as the selection needs.
    void paintEvent(QPaintEvent* event) override
    {
        const QRect box = contentsRect();
        if (textInteractionFlags() != Qt::NoTextInteraction
            || fontMetrics().horizontalAdvance(text()) <= box.width())
            return QLabel::paintEvent(event);
        QPainter painter(this);
        const QString shown = wordWrap() ? inTwoLines(text(), font(), box.width())
                                         : fontMetrics().elidedText(text(), Qt::ElideRight, box.width());
        style()->drawItemText(
            &painter, box, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
    }
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Enter && textInteractionFlags() == Qt::NoTextInteraction)
            setTextInteractionFlags(Qt::TextSelectableByMouse);
        // With nothing selected, the mouse gone gives the cut text its "…" back.
        if (event->type() == QEvent::Leave && !hasSelectedText())
            setTextInteractionFlags(Qt::NoTextInteraction);
        return QLabel::event(event);
    }
};

QLabel* makeLine(const char* name, const QString& accessibleName)
{
    auto* label = new StripLine;
    label->setObjectName(QString::fromLatin1(name));
    label->setAccessibleName(accessibleName);
    // A long message must not widen the window.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

// The height that the progress bar and its button captioned `cancel` will
// ask for on `strip`, worked out from the style as their own size hints do.
int progressPartHeight(const QWidget& strip, const QString& cancel)
{
    const QFontMetrics metrics = strip.fontMetrics();
    QStyle* style = strip.style();
    QStyleOptionProgressBar bar;
    bar.initFrom(&strip);
    bar.state |= QStyle::State_Horizontal;
    bar.maximum = kProgressSteps;
    bar.textVisible = true;
    const int chunk = style->pixelMetric(QStyle::PM_ProgressBarChunkWidth, &bar, &strip);
    const QSize barContents(
        std::max(9, chunk) * 7 + metrics.horizontalAdvance(u'0') * 4, metrics.height() + 8);
    const int barHeight = style->sizeFromContents(QStyle::CT_ProgressBar, &bar, barContents, &strip).height();

    QStyleOptionToolButton button;
    button.initFrom(&strip);
    button.text = cancel;
    button.toolButtonStyle = Qt::ToolButtonTextOnly;
    QSize buttonContents = metrics.size(Qt::TextShowMnemonic, button.text);
    buttonContents.rwidth() += metrics.horizontalAdvance(u' ') * 2;
    button.rect.setSize(buttonContents);
    const int buttonHeight
        = style->sizeFromContents(QStyle::CT_ToolButton, &button, buttonContents, &strip).height();
    return std::max(barHeight, buttonHeight);
}

} // namespace

QString inTwoLines(const QString& text, const QFont& font, int width)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    first.setLineWidth(width);
    layout.endLayout();
    const int cut = first.textLength();
    return text.first(cut).trimmed() + u'\n'
        + QFontMetrics(font).elidedText(text.mid(cut).trimmed(), Qt::ElideRight, width);
}

QColor errorColour(const QPalette& palette)
{
    const bool lightWindow = palette.color(QPalette::Window).lightness() >= 128;
    return QColor::fromHsl(0, 200, lightWindow ? 85 : 185);
}

StatusStrip::StatusStrip(QWidget* parent)
    : QStatusBar(parent)
    , m_status(makeLine("statusLine", QStringLiteral("Status")))
    , m_error(makeLine("errorStrip", QStringLiteral("Error")))
    , m_lines(new QStackedWidget)
{
    setObjectName(QStringLiteral("statusStrip"));
    // The window's frame resizes it; without a grip the strip's size hint stays the same whatever it shows.
    setSizeGripEnabled(false);
    applyErrorColour();

    // Every part gets the height of the tallest, so that showing one never
    // changes the strip's height, and with it the client area's. The
    // progress part is made on the first load that shows it, so its height
    // is worked out before it exists.
    m_partHeight = std::max(m_status->fontMetrics().height() + 2, progressPartHeight(*this, tr("Cancel")));
    for (QWidget* part : { static_cast<QWidget*>(m_status), static_cast<QWidget*>(m_error) })
        part->setFixedHeight(m_partHeight);
    // The two lines share one place, so that switching between them changes
    // no size hint the window would have to follow.
    m_lines->addWidget(m_status);
    m_lines->addWidget(m_error);
    m_lines->setFixedHeight(m_partHeight);
    m_lines->installEventFilter(this);
    addWidget(m_lines, 1);
}

void StatusStrip::applyErrorColour()
{
    QPalette palette = m_error->palette();
    palette.setColor(QPalette::WindowText, errorColour(this->palette()));
    m_error->setPalette(palette);
}

void StatusStrip::changeEvent(QEvent* event)
{
    QStatusBar::changeEvent(event);
    // A new palette, a dark one say, needs its own shade of red.
    if (event->type() == QEvent::PaletteChange)
        applyErrorColour();
}

void StatusStrip::resizeEvent(QResizeEvent* event)
{
    QStatusBar::resizeEvent(event);
    fitLine(Relayout::Later);
}

bool StatusStrip::eventFilter(QObject* watched, QEvent* event)
{
    // The progress bar coming or going narrows or widens the line, not the strip.
    if (watched == m_lines && event->type() == QEvent::Resize)
        fitLine(Relayout::Later);
    return QStatusBar::eventFilter(watched, event);
}

void StatusStrip::fitLine(Relayout relayout)
{
    auto* line = static_cast<QLabel*>(m_lines->currentWidget());
    // A line too long for one takes a second: the strip grows by a line of
    // text, and the window's layout takes it from the client area above, so
    // that nothing there is covered. A short line gives it back. Until the
    // strip shows, its lines have no width of their own to measure against.
    const bool overflows
        = isVisible() && line->fontMetrics().horizontalAdvance(line->text()) > line->contentsRect().width();
    if (line->wordWrap() != overflows)
        line->setWordWrap(overflows);
    const int height = overflows ? m_partHeight + line->fontMetrics().lineSpacing() : m_partHeight;
    if (m_lines->maximumHeight() == height)
        return;
    for (QWidget* part :
        { static_cast<QWidget*>(m_status), static_cast<QWidget*>(m_error), static_cast<QWidget*>(m_lines) })
        part->setFixedHeight(height);
    // The strip's own height now, so that the window's layout, which follows
    // on the next pass of the event loop, finds it. Inside a resize the
    // strip's layout is in the middle of its own pass and must not be
    // rebuilt under it: the layout request the new heights post rebuilds it
    // on the next turn of the event loop.
    if (relayout == Relayout::Now)
        reformat();
}

void StatusStrip::buildProgress()
{
    m_progress = new QProgressBar;
    m_cancelButton = new QToolButton;
    m_progress->setObjectName(QStringLiteral("loadProgress"));
    m_progress->setRange(0, kProgressSteps);
    m_progress->setFixedWidth(kProgressWidth);
    m_progress->setTextVisible(true);
    m_progress->hide();
    m_cancelButton->setObjectName(QStringLiteral("cancelLoad"));
    m_cancelButton->setText(tr("Cancel"));
    m_cancelButton->setToolTip(tr("Stop loading (Esc)"));
    m_cancelButton->hide();
    connect(m_cancelButton, &QToolButton::clicked, this, [this] {
        if (m_cancel)
            m_cancel();
    });
    m_progress->setFixedHeight(m_partHeight);
    m_cancelButton->setFixedHeight(m_partHeight);
    addPermanentWidget(m_progress);
    addPermanentWidget(m_cancelButton);
}

void StatusStrip::setStatus(const QString& text)
{
    const QString shown = escapeControls(text);
    m_status->setText(shown);
    m_status->setToolTip(shown);
    fitLine();
}

QString StatusStrip::status() const
{
    return m_status->text();
}

void StatusStrip::setError(const QString& message)
{
    m_errorMessage = message;
    m_lines->setCurrentWidget(message.isEmpty() ? m_status : m_error);
    showErrorLine();
}

void StatusStrip::setRecordCount(const QString& count)
{
    m_recordCount = count;
    showErrorLine();
}

void StatusStrip::showErrorLine()
{
    const QString line = escapeControls(m_errorMessage.isEmpty() || m_recordCount.isEmpty()
            ? m_errorMessage
            : m_errorMessage + QStringLiteral(" · ") + m_recordCount);
    m_error->setText(line);
    m_error->setToolTip(line);
    fitLine();
}

void StatusStrip::showProgress(const QString& text, double fraction)
{
    if (!m_progress)
        buildProgress();
    m_progress->setFormat(escapeControls(text));
    m_progress->setValue(static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * kProgressSteps)));
    m_progress->show();
    m_cancelButton->show();
}

void StatusStrip::hideProgress()
{
    if (!m_progress)
        return;
    m_progress->hide();
    m_cancelButton->hide();
}

bool StatusStrip::isProgressShown() const
{
    return m_progress && !m_progress->isHidden();
}

QString StatusStrip::progressText() const
{
    return m_progress ? m_progress->format() : QString();
}

} // namespace forms
