#include "form1/form1.h"
#include "tests/form1/recording_grid.h"
#include "tests/support/printers.h"
#include "tests/support/sample_records.h"

#include "automation/ref_counted.h"
#include "report/contract.h"

#include <QComboBox>
#include <QMainWindow>

#include <gtest/gtest.h>

namespace form1 {
namespace {

using testing::CallLog;

class LoadReportTest : public ::testing::Test {
protected:
    LoadReportTest()
    {
        m_registry.registerClass(QString::fromUtf16(report::contract::kClassName),
            [log = m_log](QWidget* parent) { return testing::makeRecordingGrid(parent, log); });
        m_window = std::make_unique<Form1>(m_registry);
        m_baseline = automation::RefCounted::liveObjects();
    }

    std::shared_ptr<CallLog> m_log = std::make_shared<CallLog>();
    forms::ClassRegistry m_registry;
    std::unique_ptr<Form1> m_window;
    std::int64_t m_baseline = 0;
};

// Each sample record: Records fetched again, a record added, its three items.
QStringList recordCalls()
{
    QStringList calls;
    for (const QStringList& record : testsupport::kSampleRecords) {
        calls << uR"(grid.14 get())"_qs << uR"(Records.2 method())"_qs;
        for (const QString& item : record)
            calls << uR"(record.AddItem method(String("%1")))"_qs.arg(item);
    }
    return calls;
}

// Every call, in order, with the kind of every value: a 32-bit integer is
// not a boolean, and member 11 is written twice.
const QStringList kExpectedCalls = QStringList{
    uR"(grid.13 get())"_qs,
    uR"(Columns.2 method(Int32(0), String("Name"), Int32(250), Boolean(True)))"_qs,
    uR"(grid.13 get())"_qs,
    uR"(Columns.2 method(Int32(1), String("Age"), Int32(250), Boolean(True)))"_qs,
    uR"(grid.13 get())"_qs,
    uR"(Columns.2 method(Int32(2), String("Birth"), Int32(250), Boolean(True)))"_qs,
} + recordCalls() + QStringList{
    uR"(grid.16 get())"_qs,
    uR"(Appearance.7 put(Int32(4)))"_qs,
    uR"(Appearance.18 put(Int32(16777215)))"_qs,
    uR"(Appearance.51 put(Boolean(True)))"_qs,
    uR"(Appearance.54 put(Int32(1349270)))"_qs,
    uR"(Appearance.53 put(Int32(2)))"_qs,
    uR"(Appearance.38 put(Boolean(False)))"_qs,
    uR"(grid.27 put(Boolean(False)))"_qs,
    uR"(grid.29 put(Boolean(True)))"_qs,
    uR"(grid.71 put(Boolean(False)))"_qs,
    uR"(grid.11 put(Boolean(True)))"_qs,
    uR"(grid.70 put(Boolean(False)))"_qs,
    uR"(grid.11 put(Boolean(True)))"_qs,
    uR"(grid.17 method())"_qs,
    uR"(grid.15 method())"_qs,
};

TEST_F(LoadReportTest, MakesEveryCallInOrderWithItsKinds)
{
    EXPECT_TRUE(m_window->LoadReport().isEmpty());
    EXPECT_EQ(m_log->lines, kExpectedCalls);
    EXPECT_EQ(automation::RefCounted::liveObjects(), m_baseline);
}

TEST_F(LoadReportTest, LoadThenTheFirstResizeMakeEveryCall)
{
    testing::recordStandardControls(m_window->form(), m_log);
    m_window->show();
    QStringList expected = kExpectedCalls;
    expected << uR"(grid.13 get())"_qs << uR"(Columns.-4 get())"_qs;
    for (int column = 0; column < 3; ++column)
        expected << uR"(column.1 get())"_qs << u"ComboCols(-1).AddItem"_qs;
    expected << u"ComboCols(-1).ListIndex"_qs << testing::statusLineCalls()
             << u"wndReportControlFiles(-1).Move"_qs << testing::statusLineCalls();
    EXPECT_EQ(m_log->lines, expected);
    const auto* combo = m_window->form().window()->findChild<QComboBox*>(u"ComboCols"_qs);
    EXPECT_EQ(combo->itemText(0) + combo->itemText(1) + combo->itemText(2), u"Column0Column1Column2"_qs);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(automation::RefCounted::liveObjects(), m_baseline);
}

TEST_F(LoadReportTest, FailureKeepsTheStepsDoneAndReleasesEverything)
{
    // Fail the fourth record's Records.Add: three records stand, nothing after runs.
    const int failing = static_cast<int>(kExpectedCalls.indexOf(uR"(Records.2 method())"_qs, 20)) + 1;
    m_log->failAt = failing;
    EXPECT_RUNTIME_ERROR(m_window->LoadReport(), automation::ErrorCode::InvalidPropertyValue);
    EXPECT_EQ(m_log->lines, kExpectedCalls.mid(0, failing - 1));
    EXPECT_EQ(automation::RefCounted::liveObjects(), m_baseline);
}

} // namespace
} // namespace form1
