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
        return invokeMember<kMembers>(*this, id, kind, args);
    }
    DispId idOfName(QStringView name) const override { return lookUpMember(kMembers, name); }

private:
    Variant columnCount(InvokeKind kind, Arguments args) { return count(kind, args, model().columnCount()); }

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

    static constexpr Member<ColumnsObject> kMembers[] = {
        { u"Count", contract::columns::kCount, &ColumnsObject::columnCount },
        { u"Add", contract::columns::kAdd, &ColumnsObject::add },
        { automation::kDispIdNewEnum, &ColumnsObject::newEnum },
    };
};

class RecordsObject final : public ModelHandle {
public:
    explicit RecordsObject(RefPtr<ReportModel> model)
        : ModelHandle(std::move(model), contract::kIidRecords)
    {
    }

    Variant invoke(DispId id, InvokeKind kind, Arguments args) override
    {
        return invokeMember<kMembers>(*this, id, kind, args);
    }
    DispId idOfName(QStringView name) const override { return lookUpMember(kMembers, name); }
    bool implements(const automation::InterfaceId& iid) const override
    {
        return iid == contract::kIidRecordBlocks || ModelHandle::implements(iid);
    }

private:
    Variant recordCount(InvokeKind kind, Arguments args) { return count(kind, args, model().recordCount()); }

    Variant hiddenCount(InvokeKind kind, Arguments args)
    {
        return count(kind, args, model().hiddenRecordCount());
    }

    Variant add(InvokeKind kind, Arguments args)
    {
        automation::expectGet(kind, args);
        return makeRecordObject(modelRef(), model().addRecord());
    }

    [[gnu::noinline]] Variant addBlock(InvokeKind kind, Arguments args)
    {
        // Three arguments, then any number of pairs.
        automation::expectGet(kind, args.first(std::min<std::size_t>(args.size(), 3)), 3);
        if (args.size() % 2 == 0)
            automation::throwWrongArguments();
        const std::int32_t width = args[0].toInt32();
        if (!args[1].isString() || !args[2].isString())
            throw AutomationError(ErrorCode::TypeMismatch);
        const QStringView text = args[1].stringRef();
        const contract::FieldEnds ends(args[2].toString());
        if (!ReportModel::blockFits(width, text.size(), ends))
            throw AutomationError(ErrorCode::InvalidPropertyValue);
        const std::vector<ReportModel::BlockValue> values = blockValues(args.subspan(3), ends.count());
        return static_cast<std::int32_t>(model().addRecords(std::size_t(width), text, ends, values));
    }

    Variant reserveRecords(InvokeKind kind, Arguments args)
    {
        automation::expectGet(kind, args, 1);
        const std::int32_t count = args[0].toInt32();
        if (count < 0)
            throw AutomationError(ErrorCode::InvalidPropertyValue);
        try {
            model().reserveRecords(std::min(std::size_t(count), model().recordLimit()));
        } catch (const std::bad_alloc&) {
            // Only a hint: the records that come ask for their memory as they would have.
        }
        return {};
    }

    // The (field, value) pairs after a block's ends: fields in order, each
    // in the block, each value a string.
    static std::vector<ReportModel::BlockValue> blockValues(Arguments pairs, std::size_t fields)
    {
        std::vector<ReportModel::BlockValue> values;
        values.reserve(pairs.size() / 2);
        for (std::size_t i = 0; i < pairs.size(); i += 2) {
            const std::int32_t field = pairs[i].toInt32();
            if (!pairs[i + 1].isString())
                throw AutomationError(ErrorCode::TypeMismatch);
            if (field < 0 || std::size_t(field) >= fields
                || (!values.empty() && std::size_t(field) <= values.back().field))
                throw AutomationError(ErrorCode::InvalidPropertyValue);
            values.push_back({ std::size_t(field), &pairs[i + 1] });
        }
        return values;
    }

    Variant record(InvokeKind kind, Arguments args)
    {
        automation::expectGet(kind, args, 1);
        const std::int32_t index = args[0].toInt32();
        if (index < 0 || static_cast<std::size_t>(index) >= model().recordCount())
            throw automation::AutomationError(automation::ErrorCode::SubscriptOutOfRange);
        return makeRecordObject(modelRef(), static_cast<std::size_t>(index));
    }

    Variant newEnum(InvokeKind kind, Arguments args)
    {
        // Records are never removed; records added during the walk are not visited.
        automation::expectGet(kind, args);
        return automation::makeRef<HandleEnumerator<&makeRecordObject>>(modelRef(), model().recordCount());
    }

    static constexpr Member<RecordsObject> kMembers[] = {
        { u"Count", contract::records::kCount, &RecordsObject::recordCount },
        { u"Add", contract::records::kAdd, &RecordsObject::add },
        { u"HiddenCount", contract::records::kHiddenCount, &RecordsObject::hiddenCount },
        { contract::records::kRecord, &RecordsObject::record },
        { u"AddBlock", contract::records::kAddBlock, &RecordsObject::addBlock },
        { u"ReserveRecords", contract::records::kReserveRecords, &RecordsObject::reserveRecords },
        { automation::kDispIdNewEnum, &RecordsObject::newEnum },
    };
};

class RowsObject final : public ModelHandle {
public:
    explicit RowsObject(RefPtr<ReportModel> model)
        : ModelHandle(std::move(model), contract::kIidRows)
    {
    }

    Variant invoke(DispId id, InvokeKind kind, Arguments args) override
    {
        return invokeMember<kMembers>(*this, id, kind, args);
    }
    DispId idOfName(QStringView name) const override { return lookUpMember(kMembers, name); }

private:
    Variant rowCount(InvokeKind kind, Arguments args) { return count(kind, args, model().rows().size()); }

    Variant newEnum(InvokeKind kind, Arguments args)
    {
        automation::expectGet(kind, args);
        return makeRowEnumerator(modelRef());
    }

    static constexpr Member<RowsObject> kMembers[] = {
        { u"Count", contract::rows::kCount, &RowsObject::rowCount },
        { automation::kDispIdNewEnum, &RowsObject::newEnum },
    };
};

class AppearanceObject final : public ModelHandle {
public:
    explicit AppearanceObject(RefPtr<ReportModel> model)
        : ModelHandle(std::move(model), contract::kIidAppearance)
    {
    }

    Variant invoke(DispId id, InvokeKind kind, Arguments args) override
    {
        return invokeMember<kMembers>(*this, id, kind, args);
    }

private:
    template <auto Field> Variant setting(InvokeKind kind, Arguments args)
    {
        return accessSetting(model().appearance(), Field, kind, args,
            [this](const AppearanceSettings& next) { model().setAppearance(next); });
    }

    using Self = AppearanceObject;
    using Settings = AppearanceSettings;
    static constexpr Member<AppearanceObject> kMembers[] = {
        { contract::appearance::kCellPaddingX, &Self::setting<&Settings::cellPaddingX> },
        { contract::appearance::kBackgroundColor, &Self::setting<&Settings::backgroundColor> },
        { contract::appearance::kAlternateRowShading, &Self::setting<&Settings::alternateRowShading> },
        { contract::appearance::kShowGridLines, &Self::setting<&Settings::showGridLines> },
        { contract::appearance::kCellPaddingY, &Self::setting<&Settings::cellPaddingY> },
        { contract::appearance::kGridLineColor, &Self::setting<&Settings::gridLineColor> },
    };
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
