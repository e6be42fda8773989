#pragma once

// The one fixture for leaks: it takes the live-object count before anything
// of the test exists and expects it back when the test ends.
//
//   class GridTest : public testsupport::CountingTest {
//       void releaseAll() override { m_grid.reset(); }   // what the fixture itself holds
//       RefPtr<Dispatch> m_grid = makeReportGrid();
//   };

#include "automation/ref_counted.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace testsupport {

class CountingTest : public ::testing::Test {
protected:
    /// Releases what the fixture holds, before the count is compared.
    virtual void releaseAll() { }

    void TearDown() override
    {
        releaseAll();
        EXPECT_EQ(automation::RefCounted::liveObjects(), m_baseline) << "a counted object was not released";
    }

    /// The count when the fixture was made, before its own members.
    [[nodiscard]] std::int64_t baseline() const { return m_baseline; }

private:
    // Declared in the base, so it is taken before any member of a derived fixture.
    std::int64_t m_baseline = automation::RefCounted::liveObjects();
};

} // namespace testsupport
