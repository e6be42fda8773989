// Makes every read in this suite split its file after the header into
// segments of a few bytes, so that the reader's tests run on the parallel
// path with its cuts falling everywhere: inside quotes, between a CR and its
// LF, inside a character of several bytes.

#include "data/split_parse.h"

#include <gtest/gtest.h>

namespace {

class SplitEverywhere : public ::testing::Environment {
public:
    void SetUp() override { data::setSplitSizes({ 1, 3, 0, 4 }); }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new SplitEverywhere);

} // namespace
