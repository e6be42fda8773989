#include "automation/ref_counted.h"

#include <exception>

namespace automation {
namespace {
std::int64_t s_liveObjects = 0;
}

RefCounted::RefCounted() { ++s_liveObjects; }

RefCounted::~RefCounted()
{
    // A subclass constructor that throws destroys this base while the count
    // is still the one that `new` would have handed over; that is unwinding,
    // not a premature delete, so it must raise rather than abort.
    assert((m_refs == 0 || (m_refs == 1 && std::uncaught_exceptions() > 0))
           && "a counted object was deleted while still referenced");
    --s_liveObjects;
}

std::int64_t RefCounted::liveObjects() { return s_liveObjects; }

} // namespace automation
