#include "automation/ref_counted.h"

namespace automation {
namespace {
std::int64_t s_liveObjects = 0;
}

RefCounted::RefCounted() { ++s_liveObjects; }

RefCounted::~RefCounted()
{
    assert(m_refs == 0 && "a counted object was deleted while still referenced");
    --s_liveObjects;
}

std::int64_t RefCounted::liveObjects() { return s_liveObjects; }

} // namespace automation
