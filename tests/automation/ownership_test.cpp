#include "automation/automation_error.h"
#include "automation/dispatch.h"
#include "automation/late_bound.h"
#include "automation/ref_ptr.h"
#include "automation/variant.h"
#include "tests/support/counting_test.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <vector>

namespace automation {
namespace {

class Counted : public Dispatch { };

// Raises while it holds references of its own on the stack.
class Thrower : public Dispatch {
public:
    Variant invoke(DispId, InvokeKind, Arguments) override
    {
        const Variant held(makeRef<Counted>());
        const RefPtr<Dispatch> again = held.toObject();
        throw AutomationError(ErrorCode::TypeMismatch);
    }
};

class OwnershipTest : public testsupport::CountingTest { };

TEST_F(OwnershipTest, AdoptTakesTheNewReferenceAndRetainAddsOne)
{
    auto* raw = new Counted;
    auto adopted = RefPtr<Counted>::adopt(raw);
    EXPECT_EQ(raw->referenceCount(), 1);
    auto retained = RefPtr<Counted>::retain(raw);
    EXPECT_EQ(raw->referenceCount(), 2);
    retained.reset();
    EXPECT_EQ(raw->referenceCount(), 1);
}

TEST_F(OwnershipTest, VariantCopiesMovesAndOverwritesBalance)
{
    const auto object = makeRef<Counted>();
    {
        Variant a(object);
        Variant b = a;
        EXPECT_EQ(object->referenceCount(), 3);
        Variant c = std::move(a);
        EXPECT_EQ(object->referenceCount(), 3);
        b = Variant(u"text");
        EXPECT_EQ(object->referenceCount(), 2);
        c = c; // self-assignment keeps the reference
        EXPECT_EQ(object->referenceCount(), 2);
        std::vector<Variant> many(100, c);
        EXPECT_EQ(object->referenceCount(), 102);
    }
    EXPECT_EQ(object->referenceCount(), 1);
}

TEST_F(OwnershipTest, ObjectDiesWithItsLastVariant)
{
    const std::int64_t before = RefCounted::liveObjects();
    {
        Variant held(makeRef<Counted>());
        EXPECT_EQ(RefCounted::liveObjects(), before + 1);
    }
    EXPECT_EQ(RefCounted::liveObjects(), before);
}

TEST_F(OwnershipTest, ExceptionUnwindingReleasesEverything)
{
    const auto thrower = makeRef<Thrower>();
    EXPECT_RUNTIME_ERROR(call(*thrower, 1), 13);
    EXPECT_RUNTIME_ERROR((void)getObject(*thrower, 1, kIidDispatch), 13);
    EXPECT_EQ(thrower->referenceCount(), 1);
}

} // namespace
} // namespace automation
