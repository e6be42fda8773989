#include "report/report_view.h"

#include "report/cell_delegate.h"
#include "report/cell_text.h"
#include "report/column_layout.h"
#include "report/grid_colors.h"
#include "report/grid_style.h"
#include "report/report_table_model.h"
#include "report/row_copy.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScopedValueRollback>
#include <QSignalBlocker>

#include <QStyle>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>

namespace report {

ReportView::ReportView(const automation::RefPtr<ReportGrid>& grid, QWidget* parent)
    : QTableView(parent)
    , m_model(grid->model())
    , m_tableModel(new ReportTableModel(m_model, this))
    , m_noRowsNote(new QLabel(tr("No records match"), viewport()))
    , m_style(new GridStyle(this))
{
    setModel(m_tableModel);
    setItemDelegate(new CellDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The arrow keys move between cells; Tab leaves the grid for the next
    // control, as it does everywhere else on the window.
    setTabKeyNavigation(false);
    // Columns share the width until their minimums do not fit in it; then
    // the view scrolls sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(ScrollPerPixel);
    setWordWrap(false);
    setUpHeaders();
    m_noRowsNote->setAlignment(Qt::AlignCenter);
    m_noRowsNote->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_noRowsNote->hide();
    m_shownSort = { m_model->sortColumn(), m_model->sortOrder() };
    keepStateAcrossResets();

    // Registered after the table model, so the model has changed before the
    // view lays its columns out again.
    m_model->addListener(this);
    columnsChanged();
    showSortIndicator();
    updateNoRowsNote();
    applySettings();
}

ReportView::~ReportView()
{
    m_model->removeListener(this);
}

void ReportView::keepStateAcrossResets()
{
    // Connected after setModel, so these run after the view's and the
    // selection model's own handling of the reset.
    connect(m_tableModel, &QAbstractItemModel::modelAboutToBeReset, this,
        [this] { m_kept = KeptViewState::capture(*this, *m_tableModel); });
    connect(m_tableModel, &QAbstractItemModel::modelReset, this, [this] {
        if (m_kept)
            m_kept->restore(*this, *m_tableModel, placementAfterReset());
        m_kept.reset();
        m_shownSort = { m_model->sortColumn(), m_model->sortOrder() };
    });
}

KeptViewState::Placement ReportView::placementAfterReset() const
{
    // After a sort the rows the user looked at are elsewhere, so the top is
    // where to look, unless the user had chosen rows; after a filter is
    // cleared the top record would sit among records that came back.
    using Placement = KeptViewState::Placement;
    const bool sorted = m_shownSort != std::pair { m_model->sortColumn(), m_model->sortOrder() };
    if (sorted)
        return m_kept->hadSelection() ? Placement::CurrentInView : Placement::Top;
    if (m_tableModel->rowCount() > m_kept->rowCount())
        return Placement::CurrentInView;
    return Placement::KeepTop;
}

void ReportView::setUpHeaders()
{
    QHeaderView& rows = *verticalHeader();
    rows.setSectionResizeMode(QHeaderView::Fixed);
    rows.setHighlightSections(false);

    QHeaderView& columns = *horizontalHeader();
    columns.setStretchLastSection(false);
    columns.setSectionResizeMode(QHeaderView::Interactive);
    columns.setHighlightSections(false);
    columns.setSectionsClickable(true);
    columns.setSortIndicatorShown(true);
    columns.setSortIndicatorClearable(true);
    columns.setSortIndicator(-1, Qt::AscendingOrder);
    columns.viewport()->installEventFilter(this);
    // A double click on a column border fits the column to the rows in
    // sight, as Qt's views do, but through the weights; rows keep their height.
    disconnect(&columns, &QHeaderView::sectionHandleDoubleClicked, nullptr, nullptr);
    disconnect(&rows, &QHeaderView::sectionHandleDoubleClicked, nullptr, nullptr);
    connect(&columns, &QHeaderView::sectionHandleDoubleClicked, this, &ReportView::fitColumn);
    connect(&columns, &QHeaderView::sectionResized, this, &ReportView::takeDraggedWidth);
    connect(&columns, &QHeaderView::sortIndicatorChanged, this, &ReportView::requestSort);
    // A header click sorts; it does not also select the column, as Qt's
    // own sorting views do not.
    disconnect(&columns, &QHeaderView::sectionPressed, this, nullptr);
    disconnect(&columns, &QHeaderView::sectionEntered, this, nullptr);
}

bool ReportView::viewportEvent(QEvent* event)
{
    // The viewport changes width with the view and when the vertical scroll
    // bar comes or goes; either way the columns must fill it again.
    if (event->type() == QEvent::Resize) {
        layOutColumns();
        m_noRowsNote->setGeometry(viewport()->rect());
    }
    return QTableView::viewportEvent(event);
}

void ReportView::keyPressEvent(QKeyEvent* event)
{
    // With whole rows selected, Ctrl+C copies them; otherwise Qt copies
    // the current cell.
    if (event->matches(QKeySequence::Copy)) {
        const std::vector<int> rows = wholeRowsOf(selectionModel()->selection(), m_tableModel->columnCount());
        if (!rows.empty()) {
            const std::vector<int> columns = shownColumns();
            QStringList captions;
            for (const int column : columns)
                captions << m_model->column(static_cast<std::size_t>(column)).caption;
            copyRows({ *m_model, [this](int row) { return m_tableModel->recordAt(row); }, rows, columns,
                         captions },
                this, m_copyProgressAfter);
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

bool ReportView::eventFilter(QObject* watched, QEvent* event)
{
    // Only a width the user drags becomes a weight, never one that Qt or
    // this view sets; a drag is the only way the mouse resizes a column.
    if (watched == horizontalHeader()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress)
            m_headerPressed = true;
        else if (event->type() == QEvent::MouseButtonRelease)
            m_headerPressed = false;
    }
    return QTableView::eventFilter(watched, event);
}

void ReportView::columnsChanged()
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
                layOutColumns();
        },
        Qt::QueuedConnection);
}

void ReportView::rowsRebuilt()
{
    layOutColumns();
    showSortIndicator();
    updateNoRowsNote();
}

void ReportView::settingsChanged()
{
    // Until loading ends the settings are only stored.
    if (m_model->isLoaded())
        applySettings();
}

void ReportView::applySettings()
{
    const GridSettings& grid = m_model->gridSettings();
    horizontalHeader()->setVisible(grid.headerVisible);
    horizontalHeader()->setSectionsMovable(grid.columnsMovable);
    setSelectionBehavior(grid.fullRowSelection ? SelectRows : SelectItems);
    verticalHeader()->setVisible(grid.rowNumbersVisible);
    // Shift and Ctrl choose rows as on every desktop; the setting makes a
    // plain click add a row or take it away.
    setSelectionMode(grid.multipleSelection ? MultiSelection : ExtendedSelection);
    applyAppearance(m_model->appearance());
}

void ReportView::applyAppearance(const AppearanceSettings& settings)
{
    setShowGrid(settings.showGridLines);
    setAlternatingRowColors(settings.alternateRowShading);
    const int padY = std::max(0, settings.cellPaddingY);
    // The look waits for the end of loading, when the loaded settings are
    // known; until then the view shows the desktop's own.
    if (m_model->isLoaded())
        applyColors(settings);
    // Rows are not sized to their contents, so the padding has to widen them
    // here. Setting the size walks every row, so only a new size is set.
    const int rowHeight = fontMetrics().height() + 2 * padY + 2;
    if (verticalHeader()->defaultSectionSize() != rowHeight)
        verticalHeader()->setDefaultSectionSize(rowHeight);
}

void ReportView::applyColors(const AppearanceSettings& settings)
{
    // The cells take their colours from the grid's settings alone, text
    // included, so a dark desktop palette cannot put light text on them.
    const QColor background = colorFromPacked(settings.backgroundColor);
    const GridLook look { background, alternateShadeOf(background), readableTextOn(background),
        colorFromPacked(settings.gridLineColor) };
    if (m_style->look() == look)
        return;
    m_style->setLook(look);
    // The viewport shows the background where there are no cells; its
    // palette is its own, so nothing else repolishes.
    QPalette empty = viewport()->palette();
    empty.setColor(QPalette::Base, background);
    viewport()->setPalette(empty);
    update();
    viewport()->update();
    QPalette notePalette = m_noRowsNote->palette();
    notePalette.setColor(QPalette::WindowText, look.text);
    m_noRowsNote->setPalette(notePalette);
}

std::vector<int> ReportView::shownColumns() const
{
    const QHeaderView& header = *horizontalHeader();
    std::vector<int> shown;
    for (int visual = 0; visual < header.count(); ++visual) {
        const int c = header.logicalIndex(visual);
        if (m_model->column(static_cast<std::size_t>(c)).visible)
            shown.push_back(c);
    }
    return shown;
}

namespace {

// A caption's width, without shaping where its characters need none: a wide
// file's captions are measured by the million, and shaping each would take
// seconds. Latin-1 text is summed character by character, whose advances the
// font caches; kerning, which that leaves out, only ever narrows it.
int captionAdvance(const QFontMetrics& metrics, const QString& caption)
{
    if (!std::all_of(caption.begin(), caption.end(), [](QChar c) { return c.unicode() < 0x100; }))
        return metrics.horizontalAdvance(caption);
    int width = 0;
    for (const QChar c : caption)
        width += metrics.horizontalAdvance(c);
    return width;
}

} // namespace

int ReportView::minimumWidthOf(int column) const
{
    // About eight characters, or the caption where that is shorter, so that
    // no column shrinks to an ellipsis.
    const QHeaderView& header = *horizontalHeader();
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    const int eight = 8 * characterWidth() + 2 * margin;
    const QString caption = shownText(m_model->column(static_cast<std::size_t>(column)).caption);
    const int captionWidth = captionAdvance(header.fontMetrics(), caption) + 4 * margin;
    return std::max(header.minimumSectionSize(), std::min(eight, captionWidth));
}

double ReportView::pixelsPerWeight() const
{
    // The sample's weight of 250 is about eight characters wide, so that a
    // file's columns weighted by their contents get room for it.
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader());
    return (8 * characterWidth() + 2 * margin) / 250.0;
}

int ReportView::characterWidth() const
{
    // Digits are wider than the average character in many fonts, and whole
    // columns of them are common.
    const QFontMetrics& metrics = fontMetrics();
    return std::max(metrics.averageCharWidth(), metrics.horizontalAdvance(QLatin1Char('0')));
}

int ReportView::layoutWidth(const std::vector<double>& weights) const
{
    // Columns whose weights ask for more than the view has keep that width
    // and the view scrolls; otherwise they share the view's width.
    const double asked = std::accumulate(weights.begin(), weights.end(), 0.0) * pixelsPerWeight();
    return std::max(viewport()->width(), static_cast<int>(std::lround(std::min<double>(asked, INT_MAX / 2))));
}

void ReportView::layOutColumns()
{
    m_layoutPending = false;
    const QScopedValueRollback guard(m_layingOut, true);
    // Inserting a column can resize the viewport before the grid says the
    // column came, so new columns take their weight here, whoever calls.
    for (auto c = m_weights.size(); c < static_cast<std::size_t>(m_tableModel->columnCount()); ++c) {
        m_weights.push_back(std::max(0, m_model->column(c).width));
        m_minimums.push_back(minimumWidthOf(static_cast<int>(c)));
    }
    for (int c = 0; c < m_tableModel->columnCount(); ++c)
        setColumnHidden(c, !m_model->column(static_cast<std::size_t>(c)).visible);
    const std::vector<int> shown = shownColumns();
    std::vector<double> weights;
    for (const int c : shown)
        weights.push_back(m_weights[static_cast<std::size_t>(c)]);
    applySizes(shown, shareOut(layoutWidth(weights), weights, minimumsOf(shown)));
}

std::vector<int> ReportView::minimumsOf(const std::vector<int>& columns) const
{
    std::vector<int> minimums;
    minimums.reserve(columns.size());
    for (const int c : columns)
        minimums.push_back(m_minimums[static_cast<std::size_t>(c)]);
    return minimums;
}

void ReportView::takeDraggedWidth(int column, int oldSize, int newSize)
{
    if (m_layingOut || !m_headerPressed)
        return;
    resizeByUser(column, oldSize, newSize);
}

void ReportView::fitColumn(int column)
{
    // Fitted to the rows in sight and the caption, but never wider than the
    // view, so that one long value does not push the rest out of reach.
    const int content = std::max(sizeHintForColumn(column), horizontalHeader()->sectionSizeHint(column));
    const int size = std::min(content, std::max(viewport()->width(), 1));
    const int oldSize = horizontalHeader()->sectionSize(column);
    resizeByUser(column, oldSize, std::max(size, m_minimums[static_cast<std::size_t>(column)]));
}

void ReportView::resizeByUser(int column, int oldSize, int newSize)
{
    const int viewWidth = viewport()->width();
    if (viewWidth <= 0 || column < 0 || static_cast<std::size_t>(column) >= m_minimums.size())
        return;
    const std::vector<int> shown = shownColumns();
    const auto at = std::find(shown.begin(), shown.end(), column);
    if (at == shown.end())
        return;
    std::vector<int> sizes;
    double total = 0;
    for (const int c : shown) {
        sizes.push_back(c == column ? oldSize : horizontalHeader()->sectionSize(c));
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

void ReportView::applySizes(const std::vector<int>& columns, const std::vector<int>& sizes)
{
    // The header places its sections again after each resize while it
    // updates; with updates off, one pass places them all.
    QHeaderView& header = *horizontalHeader();
    const bool updating = header.updatesEnabled();
    header.setUpdatesEnabled(false);
    for (std::size_t i = 0; i < columns.size(); ++i)
        header.resizeSection(columns[i], sizes[i]);
    header.setUpdatesEnabled(updating);
}

void ReportView::requestSort(int column, Qt::SortOrder order)
{
    // A third click on the same header clears the indicator: the file's order.
    if (column < -1 || column >= m_tableModel->columnCount())
        return;
    if (column == m_model->sortColumn() && order == m_model->sortOrder())
        return;
    m_model->setSort(column, order);
}

void ReportView::showSortIndicator()
{
    // Shown as the model has it; telling the model again would be a loop.
    const QSignalBlocker blocker(horizontalHeader());
    horizontalHeader()->setSortIndicator(m_model->sortColumn(), m_model->sortOrder());
}

void ReportView::updateNoRowsNote()
{
    m_noRowsNote->setVisible(m_model->recordCount() > 0 && m_tableModel->rowCount() == 0);
}

} // namespace report
