// The grid's collections: Columns, Records, Rows, and the Appearance object.

#include "automation/automation_error.h"
#include "automation/enumerator.h"
#include "automation/recycled.h"
#include "report/contract.h"
#include "report/report_handles.h"

namespace report {
namespace {

using automation::AutomationError;
using automation::ErrorCode;

// An enumerator over handles 0..count-1 of one kind, made by `Make`. The
// element maker is a template argument, so a step costs no indirect call.
template <RefPtr<automation::Dispatch> (*Make)(const RefPtr<ReportModel>&, std::size_t)>
class HandleEnumerator final : public automation::Enumerator {
public:
    HandleEnumerator(RefPtr<ReportModel> model, std::size_t count)
        : m_model(std::move(model))
        , m_count(count)
    {
    }

    std::optional<Variant> next() override
    {
        if (m_next >= m_count)
            return std::nullopt;
        return std::optional<Variant>(std::in_place, Make(m_model, m_next++));
    }

    void advance(std::optional<Variant>& slot) override
    {
        slot.reset();
        if (m_next < m_count)
            slot.emplace(Make(m_model, m_next++));
    }

private:
    RefPtr<ReportModel> m_model;
    std::size_t m_count;
    std::size_t m_next = 0;
};

// A collection's size as the contract's 32-bit integer; the model holds at
// most INT32_MAX records, so it always fits.
Variant count(InvokeKind kind, Arguments args, std::size_t size)
{
    automation::expectGet(kind, args);
    return static_cast<std::int32_t>(size);
}

class ColumnsObject final : public ModelHandle, public automation::Recycled<ColumnsObject> {
public:
    explicit ColumnsObject(RefPtr<ReportModel> model)
        : ModelHandle(std::move(model), contract::kIidColumns)
    {
    }

    Variant invoke(DispId id, InvokeKind kind, Arguments args) override
    {
        switch (id) {
        case contract::columns::kCount: return count(kind, args, model().columnCount());
        case contract::columns::kAdd: return add(kind, args);
        case automation::kDispIdNewEnum: return newEnum(kind, args);
        default: return Dispatch::invoke(id, kind, args);
        }
    }

    DispId idOfName(QStringView name) const override
    {
        static constexpr MemberName kNames[]
            = { { u"Count", contract::columns::kCount }, { u"Add", contract::columns::kAdd } };
        return lookUpMember(kNames, name);
    }

private:
    // Out of line, as newEnum is, so that the walk's call of Count, every
    // row, does not pay for the frame that building a column needs.
    [[gnu::noinline]] Variant add(InvokeKind kind, Arguments args)
    {
        automation::expectGet(kind, args, 4);
        ColumnData column;
        column.itemIndex = args[0].toInt32();
        column.caption = args[1].toString();
        column.width = args[2].toInt32();
        column.visible = automation::isTrue(args[3].toBoolean());
        if (column.itemIndex < 0 || column.width < 0)
            throw AutomationError(ErrorCode::InvalidPropertyValue);
        return makeColumnObject(modelRef(), model().addColumn(std::move(column)));
    }

    [[gnu::noinline]] Variant newEnum(InvokeKind kind, Arguments args)
    {
        // Columns are only ever appended, so every index below today's count stays valid.
        automation::expectGet(kind, args);
        return automation::makeRef<HandleEnumerator<&makeColumnObject>>(modelRef(), model().columnCount());
    }
};

class RecordsObject final : public ModelHandle {
public:
    explicit RecordsObject(RefPtr<ReportModel> model)
        : ModelHandle(std::move(model), contract::kIidRecords)
    {
    }

    Variant invoke(DispId id, InvokeKind kind, Arguments args) override
    {
        switch (id) {
        case contract::records::kCount: return count(kind, args, model().recordCount());
        case contract::records::kAdd: return add(kind, args);
        case contract::records::kHiddenCount: return count(kind, args, model().hiddenRecordCount());
        case automation::kDispIdNewEnum: return newEnum(kind, args);
        default: return Dispatch::invoke(id, kind, args);
        }
    }

    DispId idOfName(QStringView name) const override
    {
        static constexpr MemberName kNames[] = { { u"Count", contract::records::kCount },
            { u"Add", contract::records::kAdd }, { u"HiddenCount", contract::records::kHiddenCount } };
        return lookUpMember(kNames, name);
    }

private:
    Variant add(InvokeKind kind, Arguments args)
    {
        automation::expectGet(kind, args);
        return makeRecordObject(modelRef(), model().addRecord());
    }

    Variant newEnum(InvokeKind kind, Arguments args)
    {
        // Records are never removed; records added during the walk are not visited.
        automation::expectGet(kind, args);
        return automation::makeRef<HandleEnumerator<&makeRecordObject>>(modelRef(), model().recordCount());
    }
};

class RowsObject final : public ModelHandle {
public:
    explicit RowsObject(RefPtr<ReportModel> model)
        : ModelHandle(std::move(model), contract::kIidRows)
    {
    }

    Variant invoke(DispId id, InvokeKind kind, Arguments args) override
    {
        switch (id) {
        case contract::rows::kCount: return count(kind, args, model().rows().size());
        case automation::kDispIdNewEnum: return newEnum(kind, args);
        default: return Dispatch::invoke(id, kind, args);
        }
    }

    DispId idOfName(QStringView name) const override
    {
        static constexpr MemberName kNames[] = { { u"Count", contract::rows::kCount } };
        return lookUpMember(kNames, name);
    }

private:
    Variant newEnum(InvokeKind kind, Arguments args)
    {
        automation::expectGet(kind, args);
        return makeRowEnumerator(modelRef());
    }
};

class AppearanceObject final : public ModelHandle {
public:
    explicit AppearanceObject(RefPtr<ReportModel> model)
        : ModelHandle(std::move(model), contract::kIidAppearance)
    {
    }

    Variant invoke(DispId id, InvokeKind kind, Arguments args) override
    {
        namespace ids = contract::appearance;
        switch (id) {
        case ids::kCellPaddingX: return setting(&AppearanceSettings::cellPaddingX, kind, args);
        case ids::kBackgroundColor: return setting(&AppearanceSettings::backgroundColor, kind, args);
        case ids::kAlternateRowShading: return setting(&AppearanceSettings::alternateRowShading, kind, args);
        case ids::kShowGridLines: return setting(&AppearanceSettings::showGridLines, kind, args);
        case ids::kCellPaddingY: return setting(&AppearanceSettings::cellPaddingY, kind, args);
        case ids::kGridLineColor: return setting(&AppearanceSettings::gridLineColor, kind, args);
        default: return Dispatch::invoke(id, kind, args);
        }
    }

private:
    template <typename Field>
    Variant setting(Field AppearanceSettings::*field, InvokeKind kind, Arguments args)
    {
        return accessSetting(model().appearance(), field, kind, args,
            [this](const AppearanceSettings& next) { model().setAppearance(next); });
    }
};

} // namespace

RefPtr<automation::Dispatch> makeColumnsObject(RefPtr<ReportModel> model)
{
    return automation::makeRef<ColumnsObject>(std::move(model));
}

RefPtr<automation::Dispatch> makeRecordsObject(RefPtr<ReportModel> model)
{
    return automation::makeRef<RecordsObject>(std::move(model));
}

RefPtr<automation::Dispatch> makeRowsObject(RefPtr<ReportModel> model)
{
    return automation::makeRef<RowsObject>(std::move(model));
}

RefPtr<automation::Dispatch> makeAppearanceObject(RefPtr<ReportModel> model)
{
    return automation::makeRef<AppearanceObject>(std::move(model));
}

} // namespace report
