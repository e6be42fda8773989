#include "report/column_sizer.h"

#include "report/cell_text.h"
#include "report/column_layout.h"

#include <QEvent>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <numeric>
#include <optional>

namespace report {

ColumnSizer::ColumnSizer(QTableView& view, const ReportModel& model, QObject* parent)
    : QObject(parent)
    , m_view(view)
    , m_model(model)
{
    QHeaderView& columns = *view.horizontalHeader();
    columns.viewport()->installEventFilter(this);
    // A double click on a column border fits the column to the rows in
    // sight, as Qt's views do, but through the weights; rows keep their height.
    disconnect(&columns, &QHeaderView::sectionHandleDoubleClicked, nullptr, nullptr);
    disconnect(view.verticalHeader(), &QHeaderView::sectionHandleDoubleClicked, nullptr, nullptr);
    connect(&columns, &QHeaderView::sectionHandleDoubleClicked, this, &ColumnSizer::fitColumn);
    connect(&columns, &QHeaderView::sectionResized, this, &ColumnSizer::takeDraggedWidth);
}

bool ColumnSizer::eventFilter(QObject* watched, QEvent* event)
{
    // Only a width the user drags becomes a weight, never one that Qt or
    // this sizer sets; a drag is the only way the mouse resizes a column.
    if (event->type() == QEvent::MouseButtonPress)
        m_headerPressed = true;
    else if (event->type() == QEvent::MouseButtonRelease)
        m_headerPressed = false;
    return QObject::eventFilter(watched, event);
}

void ColumnSizer::layOutSoon()
{
    // A file adds its columns one at a time; laying them all out again for
    // each would cost the square of their number, so it is done once, when
    // the event loop next turns.
    if (m_layoutPending)
        return;
    m_layoutPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_layoutPending)
                layOut();
        },
        Qt::QueuedConnection);
}

std::vector<int> ColumnSizer::shownColumns() const
{
    const QHeaderView& header = *m_view.horizontalHeader();
    std::vector<int> shown;
    for (int visual = 0; visual < header.count(); ++visual) {
        const int c = header.logicalIndex(visual);
        if (m_model.column(static_cast<std::size_t>(c)).visible)
            shown.push_back(c);
    }
    return shown;
}

namespace {

// Columns' minimum widths, about eight characters or the caption where that
// is shorter, so that no column shrinks to an ellipsis. The font and margins
// are looked up once for all the columns a layout adds, as a wide file adds
// a million; so is each Latin-1 character's advance, and a caption of those
// is summed from them rather than shaped. Kerning, which that leaves out,
// only ever narrows a caption.
class MinimumWidths {
public:
    MinimumWidths(const QHeaderView& header, int margin, int eight)
        : m_metrics(header.fontMetrics())
        , m_margin(margin)
        , m_eight(eight)
        , m_least(header.minimumSectionSize())
    {
        m_advances.fill(-1);
    }

    [[nodiscard]] int of(const QString& caption)
    {
        const QString shown = shownText(caption);
        return std::max(m_least, std::min(m_eight, advanceOf(shown) + 4 * m_margin));
    }

private:
    int advanceOf(const QString& text)
    {
        if (!std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; }))
            return m_metrics.horizontalAdvance(text);
        int width = 0;
        for (const QChar c : text) {
            int& advance = m_advances[c.unicode()];
            if (advance < 0)
                advance = m_metrics.horizontalAdvance(c);
            width += advance;
        }
        return width;
    }

    QFontMetrics m_metrics;
    int m_margin;
    int m_eight;
    int m_least;
    std::array<int, 256> m_advances {};
};

} // namespace

double ColumnSizer::pixelsPerWeight() const
{
    // The sample's weight of 250 is about eight characters wide, so that a
    // file's columns weighted by their contents get room for it.
    const int margin
        = m_view.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, m_view.horizontalHeader());
    return (8 * characterWidth() + 2 * margin) / 250.0;
}

int ColumnSizer::characterWidth() const
{
    // Digits are wider than the average character in many fonts, and whole
    // columns of them are common.
    const QFontMetrics& metrics = m_view.fontMetrics();
    return std::max(metrics.averageCharWidth(), metrics.horizontalAdvance(QLatin1Char('0')));
}

int ColumnSizer::layoutWidth(const std::vector<double>& weights) const
{
    // Columns whose weights ask for more than the view has keep that width
    // and the view scrolls; otherwise they share the view's width.
    const double asked = std::accumulate(weights.begin(), weights.end(), 0.0) * pixelsPerWeight();
    return std::max(
        m_view.viewport()->width(), static_cast<int>(std::lround(std::min<double>(asked, INT_MAX / 2))));
}

void ColumnSizer::layOut()
{
    m_layoutPending = false;
    const QScopedValueRollback guard(m_layingOut, true);
    // Inserting a column can resize the viewport before the grid says the
    // column came, so new columns take their weight here, whoever calls.
    const int count = m_view.model()->columnCount();
    const QHeaderView& header = *m_view.horizontalHeader();
    const int margin = m_view.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    MinimumWidths minimums(header, margin, 8 * characterWidth() + 2 * margin);
    for (auto c = m_weights.size(); c < static_cast<std::size_t>(count); ++c) {
        m_weights.push_back(std::max(0, m_model.column(c).width));
        m_minimums.push_back(minimums.of(m_model.column(c).caption));
    }
    for (int c = 0; c < count; ++c)
        m_view.setColumnHidden(c, !m_model.column(static_cast<std::size_t>(c)).visible);
    std::vector<int> shown = shownColumns();
    std::vector<double> weights;
    for (const int c : shown)
        weights.push_back(m_weights[static_cast<std::size_t>(c)]);
    // Every rebuild of the rows lays the columns out again, though a filter
    // changes nothing they hang on; a million columns would be shared out
    // and resized again at every key.
    LaidOut now { layoutWidth(weights), std::move(shown), std::move(weights), header.count(),
        header.length() };
    if (m_laidOut && *m_laidOut == now)
        return;
    applySizes(now.shown, shareOut(now.width, now.weights, minimumsOf(now.shown)));
    now.length = header.length();
    m_laidOut = std::move(now);
}

std::vector<int> ColumnSizer::minimumsOf(const std::vector<int>& columns) const
{
    std::vector<int> minimums;
    minimums.reserve(columns.size());
    for (const int c : columns)
        minimums.push_back(m_minimums[static_cast<std::size_t>(c)]);
    return minimums;
}

void ColumnSizer::takeDraggedWidth(int column, int oldSize, int newSize)
{
    if (m_layingOut || !m_headerPressed)
        return;
    resizeByUser(column, oldSize, newSize);
}

void ColumnSizer::fitColumn(int column)
{
    // Fitted to the rows in sight and the caption, but never wider than the
    // view, so that one long value does not push the rest out of reach.
    const QAbstractItemView& view = m_view;
    const int content
        = std::max(view.sizeHintForColumn(column), m_view.horizontalHeader()->sectionSizeHint(column));
    const int size = std::min(content, std::max(m_view.viewport()->width(), 1));
    const int oldSize = m_view.horizontalHeader()->sectionSize(column);
    resizeByUser(column, oldSize, std::max(size, m_minimums[static_cast<std::size_t>(column)]));
}

void ColumnSizer::resizeByUser(int column, int oldSize, int newSize)
{
    const int viewWidth = m_view.viewport()->width();
    if (viewWidth <= 0 || column < 0 || static_cast<std::size_t>(column) >= m_minimums.size())
        return;
    const std::vector<int> shown = shownColumns();
    const auto at = std::find(shown.begin(), shown.end(), column);
    if (at == shown.end())
        return;
    std::vector<int> sizes;
    double total = 0;
    for (const int c : shown) {
        sizes.push_back(c == column ? oldSize : m_view.horizontalHeader()->sectionSize(c));
        total += m_weights[static_cast<std::size_t>(c)];
    }
    const auto dragged = static_cast<std::size_t>(at - shown.begin());
    sizes = sizesAfterDrag(viewWidth, sizes, dragged, newSize, minimumsOf(shown));
    // Columns that fit keep sharing the view in their new proportions, in
    // the grid's units; columns wider than the view ask for their widths
    // exactly, so that they stay so until a drag narrows them again.
    const int length = std::accumulate(sizes.begin(), sizes.end(), 0);
    const double perPixel = 1.0 / pixelsPerWeight();
    const std::vector<double> weights
        = weightsOf(sizes, length > viewWidth ? length * perPixel : std::min(total, viewWidth * perPixel));
    for (std::size_t i = 0; i < shown.size(); ++i)
        m_weights[static_cast<std::size_t>(shown[i])] = weights[i];
    const QScopedValueRollback guard(m_layingOut, true);
    applySizes(shown, sizes);
}

void ColumnSizer::applySizes(const std::vector<int>& columns, const std::vector<int>& sizes)
{
    // The header places its sections again after each resize while it
    // updates; with updates off, one pass places them all. Unless it is given
    // its least width, it works that out from the font at every resize, and
    // it tells the view of each resize, which the view notes one by one: a
    // million columns would pay for both a million times. The view is told
    // once, of the first column that changed, which repaints it from there on.
    QHeaderView& header = *m_view.horizontalHeader();
    const bool updating = header.updatesEnabled();
    header.setUpdatesEnabled(false);
    header.setMinimumSectionSize(header.minimumSectionSize());
    std::optional<std::array<int, 3>> firstChange;
    {
        const QSignalBlocker quiet(header);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const int oldSize = header.sectionSize(columns[i]);
            header.resizeSection(columns[i], sizes[i]);
            if (!firstChange && header.sectionSize(columns[i]) != oldSize)
                firstChange = { columns[i], oldSize, header.sectionSize(columns[i]) };
        }
    }
    header.setMinimumSectionSize(-1);
    header.setUpdatesEnabled(updating);
    if (firstChange)
        emit header.sectionResized((*firstChange)[0], (*firstChange)[1], (*firstChange)[2]);
}

} // namespace report
