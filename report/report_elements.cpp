// The grid's single objects: column, record, record item and row; and the
// rows' enumerator, which makes a row object at every step, so it is here,
// where making one is inline.

#include "automation/automation_error.h"
#include "automation/enumerator.h"
#include "automation/recycled.h"
#include "report/contract.h"
#include "report/report_grid.h"
#include "report/report_handles.h"

namespace report {
namespace {

using automation::AutomationError;
using automation::ErrorCode;

class ColumnObject final : public ModelHandle, public automation::Recycled<ColumnObject> {
public:
    ColumnObject(const RefPtr<ReportModel>& model, std::size_t column)
        : ModelHandle(model, contract::kIidColumn)
        , m_column(column)
    {
    }

    Variant invoke(DispId id, InvokeKind kind, Arguments args) override
    {
        return invokeMember<kMembers>(*this, id, kind, args);
    }
    DispId idOfName(QStringView name) const override { return lookUpMember(kMembers, name); }

private:
    Variant caption(InvokeKind kind, Arguments args)
    {
        automation::expectGet(kind, args);
        return model().column(m_column).caption;
    }

    static constexpr Member<ColumnObject> kMembers[]
        = { { u"Caption", contract::column::kCaption, &ColumnObject::caption } };

    std::size_t m_column;
};

class RecordItemObject final : public ModelHandle, public automation::Recycled<RecordItemObject> {
public:
    RecordItemObject(const RefPtr<ReportModel>& model, std::size_t record, std::size_t item)
        : ModelHandle(model, contract::kIidRecordItem)
        , m_record(record)
        , m_item(item)
    {
    }

    Variant invoke(DispId id, InvokeKind kind, Arguments args) override
    {
        return invokeMember<kMembers>(*this, id, kind, args);
    }
    DispId idOfName(QStringView name) const override { return lookUpMember(kMembers, name); }

private:
    Variant value(InvokeKind kind, Arguments args)
    {
        automation::expectGet(kind, args);
        return model().itemValue(m_record, m_item);
    }

    // Out of line, so that the walk's call of Value takes a small frame.
    [[gnu::noinline]] Variant mark(InvokeKind kind, Arguments args)
    {
        if (kind != InvokeKind::Put) {
            automation::expectGet(kind, args);
            return model().itemMark(m_record, m_item);
        }
        automation::expectPut(kind, args);
        model().setItemMark(m_record, m_item, args[0].toInt16());
        return {};
    }

    static constexpr Member<RecordItemObject> kMembers[] = {
        { u"Value", contract::item::kValue, &RecordItemObject::value },
        { u"Mark", contract::item::kMark, &RecordItemObject::mark },
    };

    std::size_t m_record;
    std::size_t m_item;
};

class RecordObject final : public ModelHandle, public automation::Recycled<RecordObject> {
public:
    RecordObject(const RefPtr<ReportModel>& model, std::size_t record)
        : ModelHandle(model, contract::kIidRecord)
        , m_record(record)
    {
    }

    Variant invoke(DispId id, InvokeKind kind, Arguments args) override
    {
        return invokeMember<kMembers>(*this, id, kind, args);
    }
    DispId idOfName(QStringView name) const override { return lookUpMember(kMembers, name); }

private:
    Variant item(InvokeKind kind, Arguments args)
    {
        automation::expectGet(kind, args, 1);
        const std::int32_t index = args[0].toInt32();
        if (!model().hasItem(m_record, index))
            throw AutomationError(ErrorCode::SubscriptOutOfRange);
        return automation::makeRef<RecordItemObject>(modelRef(), m_record, static_cast<std::size_t>(index));
    }

    Variant visible(InvokeKind kind, Arguments args)
    {
        if (kind != InvokeKind::Put) {
            automation::expectGet(kind, args);
            return automation::toBoolean(model().isRecordVisible(m_record));
        }
        automation::expectPut(kind, args);
        model().setRecordVisible(m_record, automation::isTrue(args[0].toBoolean()));
        return {};
    }

    [[gnu::noinline]] Variant holdsText(InvokeKind kind, Arguments args)
    {
        automation::expectGet(kind, args, 2);
        return automation::toBoolean(model().holdsText(m_record, args[0].toString(), args[1].toInt32()));
    }

    // Out of line, so that the walk's calls of Item and Visible do not pay
    // for the frame that adding an item needs.
    [[gnu::noinline]] Variant addItem(InvokeKind kind, Arguments args)
    {
        automation::expectGet(kind, args, 1);
        // An item holding an object could keep the grid alive through itself.
        if (args[0].isObject())
            throw AutomationError(ErrorCode::TypeMismatch);
        return automation::makeRef<RecordItemObject>(
            modelRef(), m_record, model().addItem(m_record, args[0]));
    }

    static constexpr Member<RecordObject> kMembers[] = {
        { u"Item", contract::record::kItem, &RecordObject::item },
        { u"Visible", contract::record::kVisible, &RecordObject::visible },
        { contract::record::kAddItem, kAddItem, &RecordObject::addItem },
        { contract::record::kHoldsText, &RecordObject::holdsText },
    };

    std::size_t m_record;
};

class RowObject final : public ModelHandle, public automation::Recycled<RowObject> {
public:
    RowObject(const RefPtr<ReportModel>& model, std::size_t record)
        : ModelHandle(model, contract::kIidRow)
        , m_record(record)
    {
    }

    Variant invoke(DispId id, InvokeKind kind, Arguments args) override
    {
        return invokeMember<kMembers>(*this, id, kind, args);
    }
    DispId idOfName(QStringView name) const override { return lookUpMember(kMembers, name); }

private:
    Variant record(InvokeKind kind, Arguments args)
    {
        automation::expectGet(kind, args);
        return automation::makeRef<RecordObject>(modelRef(), m_record);
    }

    // The grid does not group, so no row is a group row.
    Variant isGroupRow(InvokeKind kind, Arguments args)
    {
        automation::expectGet(kind, args);
        return automation::Boolean::False;
    }

    static constexpr Member<RowObject> kMembers[] = {
        { u"Record", contract::row::kRecord, &RowObject::record },
        { u"IsGroupRow", contract::row::kIsGroupRow, &RowObject::isGroupRow },
    };

    std::size_t m_record;
};

// An enumerator over the rows as they were when the walk began, even if the
// rows are rebuilt meanwhile: the list copy is a shared snapshot. It is read
// only through const access, so the snapshot is never detached into a copy
// of its own, as the model still shares it.
class RowEnumerator final : public automation::Enumerator {
public:
    explicit RowEnumerator(RefPtr<ReportModel> model)
        : m_model(std::move(model))
        , m_rows(m_model->rows())
    {
    }

    std::optional<Variant> next() override
    {
        if (m_next >= m_rows.size())
            return std::nullopt;
        return std::optional<Variant>(std::in_place, automation::makeRef<RowObject>(m_model, nextRecord()));
    }

    void advance(std::optional<Variant>& slot) override
    {
        slot.reset();
        if (m_next < m_rows.size())
            slot.emplace(automation::makeRef<RowObject>(m_model, nextRecord()));
    }

private:
    std::size_t nextRecord() { return static_cast<std::size_t>(m_rows.at(m_next++)); }

    RefPtr<ReportModel> m_model;
    const QList<std::int32_t> m_rows;
    qsizetype m_next = 0;
};

} // namespace

RefPtr<automation::Dispatch> makeColumnObject(const RefPtr<ReportModel>& model, std::size_t column)
{
    return automation::makeRef<ColumnObject>(model, column);
}

RefPtr<automation::Dispatch> makeRecordObject(const RefPtr<ReportModel>& model, std::size_t record)
{
    return automation::makeRef<RecordObject>(model, record);
}

RefPtr<automation::Dispatch> makeRecordItemObject(
    const RefPtr<ReportModel>& model, std::size_t record, std::size_t item)
{
    return automation::makeRef<RecordItemObject>(model, record, item);
}

RefPtr<automation::Dispatch> makeRowEnumerator(RefPtr<ReportModel> model)
{
    return automation::makeRef<RowEnumerator>(std::move(model));
}

} // namespace report
