#include "tests/form1/form1_probe.h"
#include "tests/form1/recording_grid.h"
#include "tests/form1/window_fixture.h"
#include "tests/support/printers.h"

#include "automation/late_bound.h"
#include "automation/ref_counted.h"
#include "report/contract.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace form1 {
namespace {

using automation::Dispatch;
using automation::RefPtr;
using testing::WindowFixture;
namespace contract = report::contract;

using Records = std::vector<int>;
const Records kAll { 1, 2, 3, 4, 5, 6 };

// The loaded sample report, all records visible.
class FilterReportTest : public ::testing::Test {
protected:
    RefPtr<Dispatch> grid() { return m_fixture.window().form().control(u"wndReportControlFiles").object(); }
    void filter(std::int16_t column, const QString& text) { Form1Probe::FilterReport(grid(), column, text); }
    // A FilterText that takes effect only at the next rebuild, to see whether one happened.
    void putFilterText(const QString& text) { automation::put(*grid(), contract::grid::kFilterText, text); }

    WindowFixture m_fixture;
};

struct FilterCase {
    const char* name;
    std::int16_t column;
    const char16_t* text;
    Records left;
};

// Expected records follow the wildcard rule: V upper-cased must match
// "*" + text upper-cased + "*".
const FilterCase kFilterCases[] = {
    { "name_an", 0, u"an", { 1, 5 } },
    { "name_a_includes_record_4", 0, u"a", { 1, 3, 4, 5 } },
    { "name_VAN_upper", 0, u"VAN", { 5 } },
    { "name_van_lower", 0, u"van", { 5 } },
    { "age_4", 1, u"4", { 1, 2, 6 } },
    { "age_digit_wildcard", 1, u"#5", { 4 } },
    { "birth_month_11", 2, u"-11-", { 4, 5 } },
    { "birth_19_two_digits", 2, u"19##", kAll },
    { "name_any_character", 0, u"?", kAll },
    { "name_literal_question_mark", 0, u"[?]", { 4 } },
    { "name_comma_space_any", 0, u", ?", kAll },
    { "name_empty_text", 0, u"", kAll },
    { "name_no_match", 0, u"zz", {} },
    { "name_not_a_letter_list", 0, u"[!A-Z, ]", { 4 } },
    { "column_at_count_hides_nothing", 3, u"zz", kAll },
    { "column_far_beyond_count", 32767, u"zz", kAll },
};

TEST_F(FilterReportTest, LeavesTheRecordsThatContainTheText)
{
    for (const FilterCase& c : kFilterCases) {
        SCOPED_TRACE(c.name);
        WindowFixture fixture;
        const RefPtr<Dispatch> grid = fixture.window().form().control(u"wndReportControlFiles").object();
        EXPECT_TRUE(Form1Probe::FilterReport(grid, c.column, QString::fromUtf16(c.text)).isEmpty());
        EXPECT_EQ(fixture.shownRecords(), c.left);
    }
}

// A null item leaves its record alone whatever the pattern; an empty string
// is a value like any other, which "*X*" does not match and "**" does.
TEST_F(FilterReportTest, NullItemsAreLeftAloneAndEmptyOnesMatched)
{
    struct Case {
        const char* name;
        const char16_t* text;
        QStringList ages; // column 1 of the extra records left, the sample's hidden
    };
    const Case cases[] = {
        { "x_leaves_only_the_null", u"x", { u"null"_qs } },
        { "empty_text_leaves_both", u"", { u"null"_qs, u"empty"_qs } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowFixture fixture;
        const RefPtr<Dispatch> grid = fixture.window().form().control(u"wndReportControlFiles").object();
        const RefPtr<Dispatch> records
            = automation::getObject(*grid, contract::grid::kRecords, contract::kIidRecords);
        for (const auto& [name, age] :
            { std::pair { automation::Variant::null(), u"null"_qs }, { u""_qs, u"empty"_qs } }) {
            const automation::Variant record = automation::call(*records, contract::records::kAdd);
            automation::callByName(record, contract::record::kAddItem, { name });
            automation::callByName(record, contract::record::kAddItem, { age });
        }
        automation::call(*grid, contract::grid::kRebuildRows);

        Form1Probe::FilterReport(grid, 0, QString::fromUtf16(c.text));
        const QAbstractItemModel* shown = fixture.grid()->model();
        QStringList extraAges;
        for (int row = 0; row < shown->rowCount(); ++row) {
            const QString age = shown->index(row, 1).data().toString();
            if (age == u"null" || age == u"empty")
                extraAges << age;
        }
        EXPECT_EQ(extraAges, c.ages);
    }
}

TEST_F(FilterReportTest, OnlyEverNarrows)
{
    filter(0, u"a"_qs);
    EXPECT_EQ(m_fixture.shownRecords(), (Records { 1, 3, 4, 5 }));
    filter(0, u"an"_qs);
    EXPECT_EQ(m_fixture.shownRecords(), (Records { 1, 5 }));
    filter(0, u"a"_qs);
    EXPECT_EQ(m_fixture.shownRecords(), (Records { 1, 5 })) << "record 3 has an A but stays hidden";
}

TEST_F(FilterReportTest, WithNoRowsShownItOnlyRebuilds)
{
    filter(0, u"zz"_qs);
    ASSERT_TRUE(m_fixture.shownRecords().empty());
    // Nothing is matched, so even an invalid pattern raises nothing.
    QSignalSpy rebuilds(m_fixture.grid()->model(), &QAbstractItemModel::modelReset);
    filter(0, u"["_qs);
    EXPECT_EQ(rebuilds.count(), 1);
    EXPECT_TRUE(m_fixture.shownRecords().empty());
}

TEST_F(FilterReportTest, InvalidPatternHidesNothing)
{
    const std::int64_t baseline = automation::RefCounted::liveObjects();
    putFilterText(u"an"_qs);
    EXPECT_RUNTIME_ERROR(filter(0, u"["_qs), automation::ErrorCode::InvalidPatternString);
    EXPECT_EQ(m_fixture.shownRecords(), kAll) << "no rebuild, so the new FilterText is not in force yet";
    EXPECT_EQ(automation::RefCounted::liveObjects(), baseline);

    putFilterText(QString());
    filter(0, u"[?]"_qs);
    EXPECT_EQ(m_fixture.shownRecords(), (Records { 4 })) << "nothing was hidden by the failed call";
}

// Form1 on a recording grid, for tests of the calls FilterReport makes.
class FilterReportCalls : public ::testing::Test {
protected:
    FilterReportCalls()
    {
        m_registry.registerClass(QString::fromUtf16(contract::kClassName),
            [log = m_log](QWidget* parent) { return testing::makeRecordingGrid(parent, log); });
        m_window = std::make_unique<Form1>(m_registry);
    }

    [[nodiscard]] automation::RefPtr<automation::Dispatch> grid()
    {
        return m_window->form().control(u"wndReportControlFiles").object();
    }

    forms::ClassRegistry m_registry;
    std::shared_ptr<testing::CallLog> m_log = std::make_shared<testing::CallLog>();
    std::unique_ptr<Form1> m_window;
};

TEST_F(FilterReportCalls, WalksEachRowOnceInOrderThenRebuilds)
{
    m_log->rows = 2;
    const std::int64_t baseline = automation::RefCounted::liveObjects();

    Form1Probe::FilterReport(grid(), 1, u"x"_qs);

    QStringList expected { uR"(grid.18 get())"_qs, uR"(Rows.-4 get())"_qs };
    for (int row = 0; row < 2; ++row) {
        expected << uR"(grid.13 get())"_qs << uR"(Columns.1 get())"_qs << uR"(row.3 get())"_qs
                 << uR"(row.1 get())"_qs << uR"(record.0 get(Int32(1)))"_qs << uR"(item.3 get())"_qs
                 << uR"(record.11 put(Boolean(False)))"_qs;
    }
    expected << uR"(grid.15 method())"_qs;
    EXPECT_EQ(m_log->lines, expected);
    EXPECT_EQ(automation::RefCounted::liveObjects(), baseline);
}

TEST_F(FilterReportCalls, GroupRowsAreSkipped)
{
    m_log->rows = 3;
    m_log->groupRows = { 1 };

    Form1Probe::FilterReport(grid(), 0, u"x"_qs);

    const QStringList dataRow { uR"(grid.13 get())"_qs, uR"(Columns.1 get())"_qs, uR"(row.3 get())"_qs,
        uR"(row.1 get())"_qs, uR"(record.0 get(Int32(0)))"_qs, uR"(item.3 get())"_qs,
        uR"(record.11 put(Boolean(False)))"_qs };
    const QStringList groupRow { uR"(grid.13 get())"_qs, uR"(Columns.1 get())"_qs, uR"(row.3 get())"_qs };
    const QStringList expected = QStringList { uR"(grid.18 get())"_qs, uR"(Rows.-4 get())"_qs } + dataRow
        + groupRow + dataRow + QStringList { uR"(grid.15 method())"_qs };
    EXPECT_EQ(m_log->lines, expected);
}

TEST_F(FilterReportCalls, FailureKeepsWhatWasHidden)
{
    m_log->rows = 3;
    m_log->failAt = 2 + 7 + 3; // the second row's IsGroupRow
    const std::int64_t baseline = automation::RefCounted::liveObjects();

    EXPECT_RUNTIME_ERROR(
        Form1Probe::FilterReport(grid(), 0, u"x"_qs), automation::ErrorCode::InvalidPropertyValue);
    EXPECT_EQ(m_log->lines.size(), 2 + 7 + 2);
    EXPECT_EQ(m_log->lines.at(8), uR"(record.11 put(Boolean(False)))"_qs) << "the first row stays hidden";
    EXPECT_FALSE(m_log->lines.contains(uR"(grid.15 method())"_qs));
    EXPECT_EQ(automation::RefCounted::liveObjects(), baseline);
}

} // namespace
} // namespace form1
