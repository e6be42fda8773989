// The key-release merge is in the build exactly when the build option asks
// for it, so that a build configured without Qt's private headers never
// holds a release, and one configured with them does not quietly lose the merge.

#include "forms/key_input_waiting.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace forms {
namespace {

TEST(KeyInputWaiting, MergeIsBuiltExactlyWhenTheOptionAsks)
{
    EXPECT_EQ(mergesKeyReleases(), bool(FILTERDEMO_MERGE_KEY_RELEASES_EXPECTED));
}

TEST(KeyInputWaiting, NothingWaitsWithNoKeyQueued)
{
    QCoreApplication::processEvents();
    EXPECT_FALSE(keyInputWaiting());
}

} // namespace
} // namespace forms
