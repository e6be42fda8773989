// The grid's enumerators build each element in place of the one before: a
// walk holds one element at a time, visits every one in order, and ends.

#include "automation/enumerator.h"
#include "automation/late_bound.h"
#include "report/contract.h"
#include "report/report_grid.h"
#include "tests/report/sample_report.h"
#include "tests/support/counting_test.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

namespace report {
namespace {

using namespace automation;

class EnumerationTest : public testsupport::CountingTest {
protected:
    void releaseAll() override { m_grid.reset(); }

    RefPtr<Dispatch> m_grid = makeReportGrid();
};

TEST_F(EnumerationTest, EachStepHoldsOneElementAndTheWalkEnds)
{
    test::loadSampleReport(*m_grid);
    const struct {
        const char* name;
        DispId collection;
        InterfaceId iid;
        int elements;
    } cases[] = {
        { "Rows", contract::grid::kRows, contract::kIidRows, 6 },
        { "Records", contract::grid::kRecords, contract::kIidRecords, 6 },
        { "Columns", contract::grid::kColumns, contract::kIidColumns, 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RefPtr<Dispatch> collection = getObject(*m_grid, c.collection, c.iid);
        const RefPtr<Enumerator> enumerator = newEnum(*collection);
        std::optional<Variant> slot;
        const std::int64_t walking = RefCounted::liveObjects();
        for (int i = 0; i < c.elements; ++i) {
            enumerator->advance(slot);
            ASSERT_TRUE(slot && slot->isObject()) << "element " << i;
            EXPECT_EQ(RefCounted::liveObjects(), walking + 1) << "element " << i;
        }
        enumerator->advance(slot);
        EXPECT_FALSE(slot.has_value());
        EXPECT_EQ(RefCounted::liveObjects(), walking);
        enumerator->advance(slot);
        EXPECT_FALSE(slot.has_value());
    }
    // The same walks through a range-for, element by element in order.
    EXPECT_EQ(test::rowNames(*m_grid), test::kSampleNames);
    EXPECT_EQ(test::recordNames(*m_grid), test::kSampleNames);
    EXPECT_EQ(test::columnCaptions(*m_grid).size(), 3);
}

} // namespace
} // namespace report
