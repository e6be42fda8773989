#include "report/report_view.h"

#include "report/cell_delegate.h"
#include "report/column_sizer.h"
#include "report/contract.h"
#include "report/grid_colors.h"
#include "report/grid_style.h"
#include "report/header_sort.h"
#include "report/report_table_model.h"
#include "report/row_copy.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>

#include <algorithm>

namespace report {

ReportView::ReportView(const automation::RefPtr<ReportGrid>& grid, QWidget* parent)
    : QTableView(parent)
    , m_model(grid->model())
    , m_tableModel(new ReportTableModel(m_model, this))
    , m_noRowsNote(new QLabel(tr("No records match"), viewport()))
    , m_style(new GridStyle(this))
    , m_sizer(new ColumnSizer(*this, *m_model, this))
    , m_headerSort(new HeaderSort(*this, m_model))
{
    connect(m_headerSort, &HeaderSort::sorted, this, &ReportView::sorted);
    connect(m_headerSort, &HeaderSort::stopped, this, &ReportView::showSortIndicator);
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
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& current) { keepCurrentRecord(current); });
    // A reset moves the current row without telling; this runs after the
    // kept state has put it back.
    connect(
        m_tableModel, &QAbstractItemModel::modelReset, this, [this] { keepCurrentRecord(currentIndex()); });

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
    m_model->setCurrentRecord(-1);
}

void ReportView::keepCurrentRecord(const QModelIndex& current)
{
    m_model->setCurrentRecord(current.isValid() ? m_tableModel->recordAt(current.row()) : -1);
}

void ReportView::matchMarkerChanged()
{
    viewport()->update();
}

void ReportView::recordToShow(std::int32_t record)
{
    const int row = m_tableModel->rowsOf({ record }).front();
    if (row < 0)
        return;
    const QModelIndex cell = m_tableModel->index(row, std::max(currentIndex().column(), 0));
    setCurrentIndex(cell);
    scrollTo(cell);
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
    connect(&columns, &QHeaderView::sortIndicatorChanged, this, &ReportView::requestSort);
    // A header click sorts; it does not also select the column, as Qt's
    // own sorting views do not.
    disconnect(&columns, &QHeaderView::sectionPressed, this, nullptr);
    disconnect(&columns, &QHeaderView::sectionEntered, this, nullptr);
}

bool ReportView::event(QEvent* event)
{
    if (event->type() == QEvent::DynamicPropertyChange
        && static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName()
            == contract::view::kAlignNumbersRight)
        m_tableModel->setAlignNumbersRight(property(contract::view::kAlignNumbersRight).toBool());
    return QTableView::event(event);
}

bool ReportView::viewportEvent(QEvent* event)
{
    // The viewport changes width with the view and when the vertical scroll
    // bar comes or goes; either way the columns must fill it again.
    if (event->type() == QEvent::Resize) {
        m_sizer->layOut();
        m_noRowsNote->setGeometry(viewport()->rect());
    }
    return QTableView::viewportEvent(event);
}

void ReportView::keyPressEvent(QKeyEvent* event)
{
    // Esc reaches the view itself when the window's shortcut does not, as
    // while another dialog's shortcut shares the key.
    if (event->key() == Qt::Key_Escape && m_headerSort->isRunning()) {
        m_headerSort->stop();
        event->accept();
        return;
    }
    // With whole rows selected, Ctrl+C copies them; otherwise Qt copies
    // the current cell.
    if (event->matches(QKeySequence::Copy)) {
        const std::vector<int> rows = wholeRowsOf(selectionModel()->selection(), m_tableModel->columnCount());
        if (!rows.empty()) {
            const std::vector<int> columns = m_sizer->shownColumns();
            // The copy turns the event loop while its progress shows, and a
            // load that ends then replaces this view: the copy holds what it
            // reads, and the view is told only if it is still there.
            const QPointer<ReportView> self(this);
            if (copyRows(copiedRowsOf(m_model, *m_tableModel, rows, columns), window(), m_copyProgressAfter)
                && self)
                emit rowsCopied(qlonglong(rows.size()));
            event->accept();
            return;
        }
    }
    if (jumpsToAnEnd(*event)) {
        selectRowAtEnd(event->key() == Qt::Key_End);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool ReportView::jumpsToAnEnd(const QKeyEvent& event) const
{
    // Where whole rows are chosen, Home and End go to the first and last row,
    // as in a list. Ctrl+Home and Ctrl+End always do; Qt moves the current
    // cell there but leaves the selection behind, and Shift extends it as Qt does.
    if (event.key() != Qt::Key_Home && event.key() != Qt::Key_End)
        return false;
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return modifiers == Qt::ControlModifier
        || (modifiers == Qt::NoModifier && selectionBehavior() == SelectRows);
}

void ReportView::selectRowAtEnd(bool last)
{
    const int rows = model()->rowCount();
    if (rows == 0)
        return;
    const QModelIndex target = model()->index(last ? rows - 1 : 0, std::max(currentIndex().column(), 0));
    const QItemSelectionModel::SelectionFlags rowsToo
        = selectionBehavior() == SelectRows ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate;
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | rowsToo);
    scrollTo(target);
}

void ReportView::columnsChanged()
{
    m_sizer->layOutSoon();
}

void ReportView::rowsRebuilt()
{
    m_sizer->layOut();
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
    setSelectionMode(grid.clickTogglesSelection ? MultiSelection : ExtendedSelection);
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
    // The note stands on the cells' background, so it takes their text
    // colour, in both roles a label may paint with: over the viewport's Base
    // its text is Text, not WindowText.
    QPalette notePalette = m_noRowsNote->palette();
    for (const QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text })
        notePalette.setColor(role, look.text);
    m_noRowsNote->setPalette(notePalette);
}

void ReportView::requestSort(int column, Qt::SortOrder order)
{
    // A third click on the same header clears the indicator: the file's order.
    if (column < -1 || column >= m_tableModel->columnCount())
        return;
    if (column == m_model->sortColumn() && order == m_model->sortOrder() && !m_headerSort->isRunning())
        return;
    m_headerSort->request(column, order);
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
