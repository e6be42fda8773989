// The grid refuses a record past its limit with an error in every build,
// and keeps what it holds: its counts and rows are 32-bit.

#include "report/report_model.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace report {
namespace {

TEST(RecordLimit, RecordPastTheLimitIsRefusedAndNothingChanges)
{
    static_assert(ReportModel::kMaxRecords == 2'147'483'647);
    const automation::RefPtr<ReportModel> model = automation::makeRef<ReportModel>();
    model->setRecordLimit(3);
    for (int i = 0; i < 3; ++i)
        (void)model->addRecord();
    EXPECT_THROW((void)model->addRecord(), std::length_error);
    EXPECT_EQ(model->recordCount(), 3u);
    model->rebuildRows();
    EXPECT_EQ(model->rows().size(), 3);
}

} // namespace
} // namespace report
