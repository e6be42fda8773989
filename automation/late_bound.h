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

/// Reads member `id`, with optional index arguments.
Variant get(Dispatch& object, DispId id, std::initializer_list<Variant> args = {});

/// Writes `value` to member `id`.
void put(Dispatch& object, DispId id, const Variant& value);

/// Calls method `id` and returns its result, empty when it has none.
Variant call(Dispatch& object, DispId id, std::initializer_list<Variant> args = {});

/// Reads member `id` and converts the object it returns to `iid`: a new
/// reference. Raises 13 when the member returns no object, and "No such
/// interface supported" when the object is not an `iid`.
RefPtr<Dispatch> getObject(Dispatch& object, DispId id, const InterfaceId& iid,
                           std::initializer_list<Variant> args = {});

/// As getObject, for a method call.
RefPtr<Dispatch> callObject(Dispatch& object, DispId id, const InterfaceId& iid,
                            std::initializer_list<Variant> args = {});

/// Calls the method named `name` on the object held by `object`, looking its
/// id up first. Raises 13 when `object` holds no object, 438 for an unknown name.
Variant callByName(const Variant& object, QStringView name, std::initializer_list<Variant> args = {});

} // namespace automation
