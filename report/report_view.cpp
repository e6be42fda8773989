#include "report/report_view.h"

#include "report/column_layout.h"
#include "report/grid_colors.h"
#include "report/grid_style.h"
#include "report/report_table_model.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QScopedValueRollback>
#include <QSignalBlocker>

#include <algorithm>

namespace report {

ReportView::ReportView(const automation::RefPtr<ReportGrid>& grid, QWidget* parent)
    : QTableView(parent)
    , m_model(grid->model())
    , m_tableModel(new ReportTableModel(m_model, this))
    , m_noRowsNote(new QLabel(tr("No records match"), viewport()))
    , m_style(new GridStyle(this))
{
    setModel(m_tableModel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The arrow keys move between cells; Tab leaves the grid for the next
    // control, as it does everywhere else on the window.
    setTabKeyNavigation(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrap(false);
    setUpHeaders();
    m_noRowsNote->setAlignment(Qt::AlignCenter);
    m_noRowsNote->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_noRowsNote->hide();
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
            m_kept->restore(*this, *m_tableModel);
        m_kept.reset();
    });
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
    columns.setSortIndicator(-1, Qt::AscendingOrder);
    columns.viewport()->installEventFilter(this);
    // A double click on a column border would size the column to its
    // contents, which is neither a weight nor affordable at a million rows.
    disconnect(&columns, &QHeaderView::sectionHandleDoubleClicked, nullptr, nullptr);
    disconnect(&rows, &QHeaderView::sectionHandleDoubleClicked, nullptr, nullptr);
    connect(&columns, &QHeaderView::sectionResized, this, &ReportView::takeDraggedWidth);
    connect(&columns, &QHeaderView::sortIndicatorChanged, this, &ReportView::requestSort);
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
    layOutColumns();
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
    setSelectionMode(grid.multipleSelection ? ExtendedSelection : SingleSelection);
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

void ReportView::layOutColumns()
{
    const QScopedValueRollback guard(m_layingOut, true);
    // Inserting a column can resize the viewport before the grid says the
    // column came, so new columns take their weight here, whoever calls.
    for (auto c = m_weights.size(); c < static_cast<std::size_t>(m_tableModel->columnCount()); ++c)
        m_weights.push_back(std::max(0, m_model->column(c).width));
    for (int c = 0; c < m_tableModel->columnCount(); ++c)
        setColumnHidden(c, !m_model->column(static_cast<std::size_t>(c)).visible);
    const std::vector<int> shown = shownColumns();
    std::vector<double> weights;
    for (const int c : shown)
        weights.push_back(m_weights[static_cast<std::size_t>(c)]);
    applySizes(shown, shareOut(viewport()->width(), weights, horizontalHeader()->minimumSectionSize()));
}

void ReportView::takeDraggedWidth(int column, int oldSize, int newSize)
{
    const int width = viewport()->width();
    if (m_layingOut || !m_headerPressed || width <= 0)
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
    sizes = sizesAfterDrag(width, sizes, dragged, newSize, horizontalHeader()->minimumSectionSize());
    const std::vector<double> weights = weightsOf(sizes, total);
    for (std::size_t i = 0; i < shown.size(); ++i)
        m_weights[static_cast<std::size_t>(shown[i])] = weights[i];
    const QScopedValueRollback guard(m_layingOut, true);
    applySizes(shown, sizes);
}

void ReportView::applySizes(const std::vector<int>& columns, const std::vector<int>& sizes)
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        horizontalHeader()->resizeSection(columns[i], sizes[i]);
}

void ReportView::requestSort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_tableModel->columnCount())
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
