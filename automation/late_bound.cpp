#include "automation/late_bound.h"

namespace automation {

Variant callByName(const Variant& object, QStringView name, std::initializer_list<Variant> args)
{
    const RefPtr<Dispatch> target = object.toObject();
    return target->invoke(target->idOfName(name), InvokeKind::Method, Arguments(args.begin(), args.size()));
}

} // namespace automation
