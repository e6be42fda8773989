// How counted objects come and go: a constructor that throws, recycled
// memory, and the interface check callers make on every object they get.

#include "automation/automation_error.h"
#include "automation/dispatch.h"
#include "automation/recycled.h"
#include "automation/ref_ptr.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace automation {
namespace {

// {1A2B3C4D-0000-4000-8000-00000000C0DE}
constexpr InterfaceId kIidProbe { 0x1A2B3C4D, 0x0000, 0x4000, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0,
    0xDE };

class FailsToConstruct : public Dispatch {
public:
    FailsToConstruct() { throw std::runtime_error("no resources"); }
};

class RecycledProbe final : public Dispatch, public Recycled<RecycledProbe, 4> {
public:
    explicit RecycledProbe(int value)
        : Dispatch(&kIidProbe)
        , m_value(value)
    {
    }
    [[nodiscard]] int value() const { return m_value; }

private:
    int m_value;
};

class LifetimeTest : public testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(RefCounted::liveObjects(), m_baseline); }

    std::int64_t m_baseline = RefCounted::liveObjects();
};

TEST_F(LifetimeTest, ThrowingConstructorRaisesAndLeavesNothingLive)
{
    EXPECT_THROW((void)makeRef<FailsToConstruct>(), std::runtime_error);
    EXPECT_EQ(RefCounted::liveObjects(), m_baseline);
}

TEST_F(LifetimeTest, RecycledObjectsCountOnlyWhileTheyExist)
{
    // More at once than the free list keeps, then made again from it.
    for (int round = 0; round < 3; ++round) {
        std::vector<RefPtr<RecycledProbe>> held;
        for (int i = 0; i < 10; ++i) {
            held.push_back(makeRef<RecycledProbe>(round * 100 + i));
            EXPECT_EQ(RefCounted::liveObjects(), m_baseline + i + 1);
        }
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(held[static_cast<std::size_t>(i)]->value(), round * 100 + i);
            EXPECT_EQ(held[static_cast<std::size_t>(i)]->referenceCount(), 1);
        }
    }
    EXPECT_EQ(RefCounted::liveObjects(), m_baseline);
}

TEST_F(LifetimeTest, ReleasedMemoryWaitsForTheNextObject)
{
    if (!RecycledProbe::recycles())
        GTEST_SKIP() << "this build gives every object fresh memory";
    const void* released = nullptr;
    {
        const auto probe = makeRef<RecycledProbe>(1);
        released = probe.get();
    }
    const auto next = makeRef<RecycledProbe>(2);
    EXPECT_EQ(static_cast<const void*>(next.get()), released);
    EXPECT_EQ(next->value(), 2);
}

#if defined(FILTERDEMO_ASAN)
// With recycling on under AddressSanitizer, a slot waiting for reuse is
// poisoned: touching a released object is still caught.
TEST(RecycledDeathTest, TouchingAReleasedObjectIsCaught)
{
    if (!RecycledProbe::recycles())
        GTEST_SKIP() << "recycling is off in this build";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const RecycledProbe* stale = nullptr;
    {
        const auto probe = makeRef<RecycledProbe>(7);
        stale = probe.get();
    }
    EXPECT_DEATH((void)*reinterpret_cast<const volatile char*>(stale), "use-after-poison");
}
#endif

TEST_F(LifetimeTest, OwnInterfaceIsFoundByValueAsWellAsByAddress)
{
    const auto probe = makeRef<RecycledProbe>(1);
    const InterfaceId copy = kIidProbe; // equal, at another address
    EXPECT_EQ(probe->queryInterface(kIidProbe), RefPtr<Dispatch>(probe));
    EXPECT_EQ(probe->queryInterface(copy), RefPtr<Dispatch>(probe));
    EXPECT_TRUE(probe->implements(copy));
    EXPECT_TRUE(probe->implements(kIidDispatch));
    EXPECT_EQ(probe->tryQueryInterface(kIidEnumVariant), nullptr);
    EXPECT_RUNTIME_ERROR(
        (void)probe->queryInterface(kIidEnumVariant), static_cast<int>(ErrorCode::NoInterface));
    EXPECT_EQ(probe->referenceCount(), 1);
}

} // namespace
} // namespace automation
