#pragma once

// Caller helpers, so that a late-bound call reads like a line of the window module.
//
//   put(*grid, kFilterText, text);                         // grid.FilterText = text
//   call(*grid, kRebuildRows);                             // grid.RebuildRows
//   RefPtr<Dispatch> rows = getObject(*grid, kRows, kIidRows);
//   Variant item = callByName(record, u"AddItem", {name}); // record.AddItem name
//
// Every helper raises what the object raises; none catches.

#include "automation/dispatch.h"

#include <initializer_list>

namespace automation {

// The helpers are inline: a filter walk makes several calls per row.

/// The object that `result` holds, as `iid`: a new reference. Raises 13 when
/// it holds no object, and "No such interface supported" when it is not an `iid`.
inline RefPtr<Dispatch> queryResult(const Variant& result, const InterfaceId& iid)
{
    RefCounted* object = result.objectOrNull();
    if (!object)
        throwTypeMismatch();
    // Only a Dispatch is ever stored in a variant.
    return static_cast<Dispatch*>(object)->queryInterface(iid);
}

/// As above, for a result that is no longer needed: the reference it holds is
/// passed on rather than counted again.
inline RefPtr<Dispatch> queryResult(Variant&& result, const InterfaceId& iid)
{
    RefPtr<RefCounted> object = std::move(result).takeObject();
    if (!object)
        throwTypeMismatch();
    // Only a Dispatch is ever stored in a variant.
    return Dispatch::takeInterface(RefPtr<Dispatch>::adopt(static_cast<Dispatch*>(object.leak())), iid);
}

/// Reads member `id`, with optional index arguments.
inline Variant get(Dispatch& object, DispId id, std::initializer_list<Variant> args = {})
{
    return object.invoke(id, InvokeKind::Get, Arguments(args.begin(), args.size()));
}

/// Writes `value` to member `id`.
inline void put(Dispatch& object, DispId id, const Variant& value)
{
    object.invoke(id, InvokeKind::Put, Arguments(&value, 1));
}

/// Calls method `id` and returns its result, empty when it has none.
inline Variant call(Dispatch& object, DispId id, std::initializer_list<Variant> args = {})
{
    return object.invoke(id, InvokeKind::Method, Arguments(args.begin(), args.size()));
}

// Always inline: the compiler keeps it out of line for its size, and a filter
// walk then pays a call and a copy of the result three times a row.
/// Reads member `id` and converts the object it returns to `iid`: a new
/// reference. Raises 13 when the member returns no object, and "No such
/// interface supported" when the object is not an `iid`.
[[gnu::always_inline]] inline RefPtr<Dispatch> getObject(
    Dispatch& object, DispId id, const InterfaceId& iid, std::initializer_list<Variant> args = {})
{
    return queryResult(get(object, id, args), iid);
}

/// As getObject, with arguments that the caller holds: one made once for a
/// whole walk, say, rather than again for every call.
[[gnu::always_inline]] inline RefPtr<Dispatch> getObjectWith(
    Dispatch& object, DispId id, const InterfaceId& iid, Arguments args)
{
    return queryResult(object.invoke(id, InvokeKind::Get, args), iid);
}

/// As getObject, for a method call.
inline RefPtr<Dispatch> callObject(
    Dispatch& object, DispId id, const InterfaceId& iid, std::initializer_list<Variant> args = {})
{
    return queryResult(call(object, id, args), iid);
}

/// Calls the method named `name` on the object held by `object`, looking its
/// id up first. Raises 13 when `object` holds no object, 438 for an unknown name.
Variant callByName(const Variant& object, QStringView name, std::initializer_list<Variant> args = {});

} // namespace automation
