#include "report/report_grid.h"

#include "report/contract.h"
#include "report/report_handles.h"

namespace report {
namespace ids = contract::grid;

namespace {

constexpr MemberName kGridNames[] = {
    { u"Columns", ids::kColumns },
    { u"Records", ids::kRecords },
    { u"RebuildRows", ids::kRebuildRows },
    { u"Appearance", ids::kAppearance },
    { u"Rows", ids::kRows },
    { u"FilterText", ids::kFilterText },
};

} // namespace

ReportGrid::ReportGrid()
    : m_model(automation::makeRef<ReportModel>())
    , m_columns(makeColumnsObject(m_model))
{
}

Variant ReportGrid::invoke(DispId id, InvokeKind kind, Arguments args)
{
    // The filter walk asks for the columns every row: ahead of the table
    // that the switch jumps through.
    if (id == ids::kColumns)
        return columns(kind, args);
    switch (id) {
    case ids::kRecords: return getObject(kind, args, &makeRecordsObject);
    case ids::kRebuildRows: return rebuildRows(kind, args);
    case ids::kAppearance: return getObject(kind, args, &makeAppearanceObject);
    case ids::kLoaded: return finishLoading(kind, args);
    case ids::kRows: return getObject(kind, args, &makeRowsObject);
    case ids::kFilterText: return filterText(kind, args);
    case ids::kHeaderVisible: return setting(&GridSettings::headerVisible, kind, args);
    case ids::kColumnsMovable: return setting(&GridSettings::columnsMovable, kind, args);
    case ids::kFullRowSelection: return setting(&GridSettings::fullRowSelection, kind, args);
    case ids::kRowNumbersVisible: return setting(&GridSettings::rowNumbersVisible, kind, args);
    case ids::kClickTogglesSelection: return setting(&GridSettings::clickTogglesSelection, kind, args);
    case ids::kRecordsHolding: return recordsHolding(kind, args);
    case ids::kVisibleRecords: return visibleRecords(kind, args);
    case ids::kShowRecord: return showRecord(kind, args);
    case ids::kCurrentRecord: automation::expectGet(kind, args); return m_model->currentRecord();
    case ids::kMatchMarker: return matchMarker(kind, args);
    default: return Dispatch::invoke(id, kind, args);
    }
}

DispId ReportGrid::idOfName(QStringView name) const
{
    return lookUpMember(kGridNames, name);
}

Variant ReportGrid::getObject(
    InvokeKind kind, Arguments args, RefPtr<automation::Dispatch> (*make)(RefPtr<ReportModel>))
{
    automation::expectGet(kind, args);
    return make(m_model);
}

// Inline in invoke: the filter walk asks for the columns every row.
[[gnu::always_inline]] inline Variant ReportGrid::columns(InvokeKind kind, Arguments args)
{
    automation::expectGet(kind, args);
    return m_columns;
}

Variant ReportGrid::rebuildRows(InvokeKind kind, Arguments args)
{
    automation::expectGet(kind, args);
    m_model->rebuildRows();
    return {};
}

Variant ReportGrid::finishLoading(InvokeKind kind, Arguments args)
{
    automation::expectGet(kind, args);
    m_model->finishLoading();
    return {};
}

Variant ReportGrid::filterText(InvokeKind kind, Arguments args)
{
    if (kind != InvokeKind::Put) {
        automation::expectGet(kind, args);
        return m_model->filterText();
    }
    automation::expectPut(kind, args);
    m_model->setFilterText(args[0].toString());
    return {};
}

Variant ReportGrid::setting(bool GridSettings::*field, InvokeKind kind, Arguments args)
{
    return accessSetting(m_model->gridSettings(), field, kind, args,
        [this](const GridSettings& next) { m_model->setGridSettings(next); });
}

Variant ReportGrid::recordsHolding(InvokeKind kind, Arguments args)
{
    automation::expectGet(kind, args, 1);
    return m_model->recordsHolding(args[0].toString());
}

Variant ReportGrid::visibleRecords(InvokeKind kind, Arguments args)
{
    automation::expectGet(kind, args);
    return m_model->visibleRecords();
}

Variant ReportGrid::showRecord(InvokeKind kind, Arguments args)
{
    automation::expectGet(kind, args, 1);
    return automation::toBoolean(m_model->showRecord(args[0].toInt32()));
}

Variant ReportGrid::matchMarker(InvokeKind kind, Arguments args)
{
    if (kind != InvokeKind::Put) {
        automation::expectGet(kind, args);
        return m_model->matchMarker() ? Variant(m_model->matchMarker()) : Variant();
    }
    automation::expectPut(kind, args);
    m_model->setMatchMarker(args[0].isObject() ? args[0].toObject() : nullptr);
    return {};
}

RefPtr<ReportGrid> makeReportGrid()
{
    return RefPtr<ReportGrid>::adopt(new ReportGrid);
}

} // namespace report
