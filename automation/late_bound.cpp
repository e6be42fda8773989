#include "automation/late_bound.h"

namespace automation {
namespace {

Arguments span(std::initializer_list<Variant> args) { return {args.begin(), args.size()}; }

} // namespace

Variant get(Dispatch& object, DispId id, std::initializer_list<Variant> args)
{
    return object.invoke(id, InvokeKind::Get, span(args));
}

void put(Dispatch& object, DispId id, const Variant& value)
{
    object.invoke(id, InvokeKind::Put, Arguments(&value, 1));
}

Variant call(Dispatch& object, DispId id, std::initializer_list<Variant> args)
{
    return object.invoke(id, InvokeKind::Method, span(args));
}

RefPtr<Dispatch> getObject(Dispatch& object, DispId id, const InterfaceId& iid,
                           std::initializer_list<Variant> args)
{
    return get(object, id, args).toObject()->queryInterface(iid);
}

RefPtr<Dispatch> callObject(Dispatch& object, DispId id, const InterfaceId& iid,
                            std::initializer_list<Variant> args)
{
    return call(object, id, args).toObject()->queryInterface(iid);
}

Variant callByName(const Variant& object, QStringView name, std::initializer_list<Variant> args)
{
    const RefPtr<Dispatch> target = object.toObject();
    return target->invoke(target->idOfName(name), InvokeKind::Method, span(args));
}

} // namespace automation
