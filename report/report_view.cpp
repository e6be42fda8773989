#include "report/report_view.h"

#include "report/report_table_model.h"

#include <QColor>
#include <QEvent>
#include <QHeaderView>

#include <algorithm>
#include <numeric>
#include <vector>

namespace report {
namespace {

QString colorName(PackedColor packed)
{
    const auto bits = static_cast<std::uint32_t>(packed);
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF)).name();
}

// Splits `width` in proportion to `weights`; with no weight at all, equally.
// Cumulative edges keep the rounding from drifting, so the parts always add
// up to `width`.
std::vector<int> shareOut(int width, std::vector<std::int64_t> weights)
{
    std::int64_t total = std::accumulate(weights.begin(), weights.end(), std::int64_t { 0 });
    if (total == 0) {
        std::fill(weights.begin(), weights.end(), 1);
        total = static_cast<std::int64_t>(weights.size());
    }
    std::vector<int> parts;
    parts.reserve(weights.size());
    std::int64_t done = 0;
    std::int64_t edge = 0;
    for (const std::int64_t weight : weights) {
        done += weight;
        const std::int64_t next = width * done / total;
        parts.push_back(static_cast<int>(next - edge));
        edge = next;
    }
    return parts;
}

} // namespace

ReportView::ReportView(const automation::RefPtr<ReportGrid>& grid, QWidget* parent)
    : QTableView(parent)
    , m_model(grid->model())
    , m_tableModel(new ReportTableModel(m_model, this))
{
    setObjectName(QString::fromLatin1(kObjectName));
    setModel(m_tableModel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The arrow keys move between cells; Tab leaves the grid for the next
    // control, as it does everywhere else on the window.
    setTabKeyNavigation(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontalHeader()->setStretchLastSection(false);
    // Registered after the table model, so the model has reset before the
    // view lays its columns out again.
    m_model->addListener(this);
    applySettings();
    layOutColumns();
}

ReportView::~ReportView()
{
    m_model->removeListener(this);
}

bool ReportView::viewportEvent(QEvent* event)
{
    // The viewport changes width with the view and when the vertical scroll
    // bar comes or goes; either way the columns must fill it again.
    if (event->type() == QEvent::Resize)
        layOutColumns();
    return QTableView::viewportEvent(event);
}

void ReportView::settingsChanged()
{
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
    const int padX = std::max(0, settings.cellPaddingX);
    const int padY = std::max(0, settings.cellPaddingY);
    setStyleSheet(QStringLiteral("QTableView { background-color: %1; gridline-color: %2; }"
                                 " QTableView::item { padding: %3px %4px; }")
                      .arg(colorName(settings.backgroundColor), colorName(settings.gridLineColor))
                      .arg(padY)
                      .arg(padX));
    // Rows are not sized to their contents, so the padding has to widen them here.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2 * padY + 2);
}

void ReportView::layOutColumns()
{
    std::vector<int> shown;
    std::vector<std::int64_t> weights;
    for (int c = 0; c < m_tableModel->columnCount(); ++c) {
        const ColumnData& column = m_model->column(static_cast<std::size_t>(c));
        setColumnHidden(c, !column.visible);
        if (column.visible) {
            shown.push_back(c);
            weights.push_back(column.width);
        }
    }
    const std::vector<int> sizes = shareOut(viewport()->width(), weights);
    for (std::size_t i = 0; i < shown.size(); ++i)
        horizontalHeader()->resizeSection(shown[i], sizes[i]);
}

} // namespace report
