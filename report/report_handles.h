#pragma once

// The grid's dispatch objects other than the grid itself. Each is a light
// handle made on demand: a reference to the shared model plus an index, so a
// handle keeps the model alive and nothing is allocated per item at rest.
// The handles a filter walk makes for every row (row, record, item, columns)
// recycle their memory (automation/recycled.h), so the walk does not go to
// the heap; each is still a new object that the live-object count sees
// while it exists. Internal to the grid; callers see only the dispatch interface.

#include "automation/dispatch.h"
#include "report/report_model.h"

#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>

namespace report {

using automation::Arguments;
using automation::DispId;
using automation::InvokeKind;
using automation::RefPtr;
using automation::Variant;

/// A member name that idOfName answers, compared without case; a member
/// made from an id alone is reached by id only.
struct MemberName {
    // The length is taken from the literal's type, not by scanning it, so
    // that a table of names is a constant in every build.
    template <std::size_t N>
    constexpr MemberName(const char16_t (&text)[N], DispId memberId)
        : name(text, qsizetype { N } - 1)
        , id(memberId)
    {
    }
    constexpr explicit MemberName(DispId memberId)
        : id(memberId)
    {
    }

    // A view, so that a table of literals holds each name's length: the
    // loader looks a name up for every field it adds.
    QStringView name;
    DispId id;
};

/// One member of the handle class `Handle`: its id, its name where it has
/// one, and the method that serves it. A handle's members are one table,
/// which both its invoke and its idOfName read:
///
///   static constexpr Member<ItemObject> kMembers[] = { { u"Value", contract::item::kValue,
///   &ItemObject::value } }; Variant invoke(DispId id, InvokeKind kind, Arguments args) override
///   {
///       return invokeMember<kMembers>(*this, id, kind, args);
///   }
///   DispId idOfName(QStringView name) const override { return lookUpMember(kMembers, name); }
template <typename Handle> struct Member : MemberName {
    using Method = Variant (Handle::*)(InvokeKind, Arguments);

    template <std::size_t N>
    constexpr Member(const char16_t (&text)[N], DispId memberId, Method serve)
        : MemberName(text, memberId)
        , method(serve)
    {
    }
    constexpr Member(DispId memberId, Method serve)
        : MemberName(memberId)
        , method(serve)
    {
    }

    Method method;
};

/// Calls the member of `Members` whose id is `id`, or Dispatch::invoke,
/// which raises 438, when there is none. The ids are compared in the
/// table's order, and each method is called directly, as from a switch of
/// one-line cases: the filter walk reaches a member of every row this way.
template <const auto& Members, std::size_t I = 0, typename Handle>
[[gnu::always_inline]] inline Variant invokeMember(Handle& handle, DispId id, InvokeKind kind, Arguments args)
{
    if constexpr (I == std::size(Members)) {
        return handle.automation::Dispatch::invoke(id, kind, args);
    } else {
        constexpr DispId memberId = Members[I].id;
        constexpr auto method = Members[I].method;
        if (id == memberId)
            return (handle.*method)(kind, args);
        return invokeMember<Members, I + 1>(handle, id, kind, args);
    }
}

/// Whether `asked` names the member called `name`, without case.
[[nodiscard]] bool isMemberName(QStringView asked, QStringView name);
/// Raises 438, "Object doesn't support this property or method".
[[noreturn]] void throwUnknownMember();

/// The id of the member of `members` named `name`. Raises 438 when none is;
/// a member without a name is never found.
template <typename Entry, std::size_t N>
[[nodiscard]] DispId lookUpMember(const Entry (&members)[N], QStringView name)
{
    for (const MemberName& member : members) {
        if (!member.name.isEmpty() && isMemberName(name, member.name))
            return member.id;
    }
    throwUnknownMember();
}

/// Base of the handles: holds the model and answers one interface id, which
/// must be one of the contract's constants (they outlive every handle).
class ModelHandle : public automation::Dispatch {
protected:
    ModelHandle(const RefPtr<ReportModel>& model, const automation::InterfaceId& iid)
        : Dispatch(&iid)
        , m_model(retainModel(*model))
    {
    }

    // The model is never null, so its reference is dropped with no test for null.
    ~ModelHandle() override { m_model.leak()->release(); }

    [[nodiscard]] ReportModel& model() const { return *m_model; }
    [[nodiscard]] const RefPtr<ReportModel>& modelRef() const { return m_model; }

private:
    // A handle is always made over a model, so its reference is added with
    // no test for null: the filter walk makes several handles a row.
    static RefPtr<ReportModel> retainModel(ReportModel& model)
    {
        model.retain();
        return RefPtr<ReportModel>::adopt(&model);
    }

    RefPtr<ReportModel> m_model;
};

/// Each returns a new reference; the handle holds one of its own to the model.
[[nodiscard]] RefPtr<automation::Dispatch> makeColumnsObject(RefPtr<ReportModel> model);
[[nodiscard]] RefPtr<automation::Dispatch> makeColumnObject(
    const RefPtr<ReportModel>& model, std::size_t column);
[[nodiscard]] RefPtr<automation::Dispatch> makeRecordsObject(RefPtr<ReportModel> model);
[[nodiscard]] RefPtr<automation::Dispatch> makeRecordObject(
    const RefPtr<ReportModel>& model, std::size_t record);
[[nodiscard]] RefPtr<automation::Dispatch> makeRecordItemObject(
    const RefPtr<ReportModel>& model, std::size_t record, std::size_t item);
[[nodiscard]] RefPtr<automation::Dispatch> makeAppearanceObject(RefPtr<ReportModel> model);
[[nodiscard]] RefPtr<automation::Dispatch> makeRowsObject(RefPtr<ReportModel> model);
/// The rows' enumerator: a row object for each row shown when it was made.
[[nodiscard]] RefPtr<automation::Dispatch> makeRowEnumerator(RefPtr<ReportModel> model);

/// Reads or writes one setting field, a boolean or a 32-bit integer: a get
/// returns it, a put converts its one value and hands the new settings to `store`.
template <typename Settings, typename Field, typename Store>
Variant accessSetting(
    const Settings& current, Field Settings::*field, InvokeKind kind, Arguments args, Store store)
{
    static_assert(std::is_same_v<Field, bool> || std::is_same_v<Field, std::int32_t>);
    if (kind != InvokeKind::Put) {
        automation::expectGet(kind, args);
        if constexpr (std::is_same_v<Field, bool>)
            return automation::toBoolean(current.*field);
        else
            return current.*field;
    }
    automation::expectPut(kind, args);
    Settings next = current;
    if constexpr (std::is_same_v<Field, bool>)
        next.*field = automation::isTrue(args[0].toBoolean());
    else
        next.*field = args[0].toInt32();
    store(next);
    return {};
}

} // namespace report
