// Records.AddBlock through the contract: what it refuses, and that a block
// is all or nothing.

#include "automation/automation_error.h"
#include "automation/late_bound.h"
#include "report/contract.h"
#include "report/report_grid.h"
#include "tests/support/counting_test.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace report {
namespace {

using namespace automation;

class RecordBlocksTest : public testsupport::CountingTest {
protected:
    void releaseAll() override
    {
        m_blocks.reset();
        m_grid.reset();
    }

    Variant addBlock(std::int32_t width, const QString& text, const std::vector<std::uint32_t>& ends)
    {
        const Variant args[] = { width, text, contract::FieldEnds::of(ends.data(), ends.size()).units() };
        return m_blocks->invoke(contract::records::kAddBlock, InvokeKind::Method, args);
    }
    ReportModel& model() { return *m_grid->model(); }

    RefPtr<ReportGrid> m_grid = makeReportGrid();
    RefPtr<Dispatch> m_blocks = getObject(*m_grid, contract::grid::kRecords, contract::kIidRecords)
                                    ->queryInterface(contract::kIidRecordBlocks);
};

TEST_F(RecordBlocksTest, EndsThatDoNotSplitTheTextIntoWholeRecordsAreRefused)
{
    const QString text = u"Hollick40"_qs;
    const struct {
        const char* name;
        std::int32_t width;
        std::vector<std::uint32_t> ends;
    } cases[] = {
        { "no_width", 0, {} },
        { "negative_width", -2, { 7, 9 } },
        { "part_of_a_record", 2, { 7, 9, 9 } },
        { "past_the_text", 2, { 7, 10 } },
        { "going_back", 2, { 7, 5 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)addBlock(c.width, text, c.ends);
            ADD_FAILURE() << "refused nothing";
        } catch (const AutomationError& error) {
            EXPECT_EQ(error.code(), ErrorCode::InvalidPropertyValue);
        }
        EXPECT_EQ(model().recordCount(), 0u);
    }
    const Variant notText[] = { std::int32_t { 1 }, std::int32_t { 5 }, u""_qs };
    EXPECT_THROW(
        (void)m_blocks->invoke(contract::records::kAddBlock, InvokeKind::Method, notText), AutomationError);
}

TEST_F(RecordBlocksTest, FieldsGivenTheirOwnValueTakeItAndOthersAreRefused)
{
    const std::vector<std::uint32_t> ends { 1, 1, 2, 3 }; // "a", "", "b", "c" in two records
    const auto addWithValues = [&](std::initializer_list<Variant> pairs) {
        std::vector<Variant> args { std::int32_t { 2 }, u"abc"_qs,
            contract::FieldEnds::of(ends.data(), ends.size()).units() };
        args.insert(args.end(), pairs);
        return m_blocks->invoke(contract::records::kAddBlock, InvokeKind::Method, args);
    };
    const struct {
        const char* name;
        std::initializer_list<Variant> pairs;
        ErrorCode error;
    } refused[] = {
        { "field_past_the_block", { std::int32_t { 4 }, u"x"_qs }, ErrorCode::InvalidPropertyValue },
        { "negative_field", { std::int32_t { -1 }, u"x"_qs }, ErrorCode::InvalidPropertyValue },
        { "fields_out_of_order", { std::int32_t { 2 }, u"x"_qs, std::int32_t { 1 }, u"y"_qs },
            ErrorCode::InvalidPropertyValue },
        { "value_not_a_string", { std::int32_t { 1 }, std::int32_t { 7 } }, ErrorCode::TypeMismatch },
        { "field_without_a_value", { std::int32_t { 1 } }, ErrorCode::WrongArguments },
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        try {
            (void)addWithValues(c.pairs);
            ADD_FAILURE() << "refused nothing";
        } catch (const AutomationError& error) {
            EXPECT_EQ(error.code(), c.error);
        }
        EXPECT_EQ(model().recordCount(), 0u);
    }
    EXPECT_EQ(addWithValues({ std::int32_t { 1 }, u"given"_qs, std::int32_t { 2 }, u"ω"_qs }),
        Variant(std::int32_t { 2 }));
    const char16_t* expected[] = { u"a", u"given", u"ω", u"c" };
    for (std::size_t field = 0; field < 4; ++field)
        EXPECT_EQ(model().itemValue(field / 2, field % 2).stringRef(), QStringView(expected[field])) << field;
}

TEST_F(RecordBlocksTest, BlockPastTheRecordLimitAddsNoneOfItsRecords)
{
    model().setRecordLimit(3);
    EXPECT_EQ(addBlock(1, u"ab"_qs, { 1, 2 }), Variant(std::int32_t { 2 }));
    EXPECT_THROW((void)addBlock(1, u"cd"_qs, { 1, 2 }), std::length_error);
    EXPECT_EQ(model().recordCount(), 2u);
    EXPECT_EQ(addBlock(1, u"e"_qs, { 1 }), Variant(std::int32_t { 1 }));
    EXPECT_EQ(model().itemValue(2, 0).stringRef(), u"e");
}

TEST_F(RecordBlocksTest, BlockAfterRecordsAddedAloneLeavesTheirItemsAsTheyWere)
{
    const std::size_t alone = model().addRecord();
    (void)model().addItem(alone, u"only"_qs);
    // Room after the fields is the reader's, not a record's.
    EXPECT_EQ(addBlock(2, u"ab-cd-unused"_qs, { 1, 2, 3, 5 }), Variant(std::int32_t { 2 }));

    ASSERT_EQ(model().recordCount(), 3u);
    EXPECT_EQ(model().itemCount(alone), 1u);
    EXPECT_FALSE(model().hasItem(alone, 1));
    const QStringList expected[] = { { u"a"_qs, u"b"_qs }, { u"-"_qs, u"cd"_qs } };
    for (std::size_t r = 1; r < 3; ++r) {
        ASSERT_EQ(model().itemCount(r), 2u);
        for (std::size_t i = 0; i < 2; ++i)
            EXPECT_EQ(model().itemValue(r, i).stringRef(), expected[r - 1][qsizetype(i)]) << r << "/" << i;
    }
    // Their handles are made when asked for, each a counted object.
    const std::int64_t before = RefCounted::liveObjects();
    const RefPtr<Dispatch> record
        = callObject(*getObject(*m_grid, contract::grid::kRecords, contract::kIidRecords),
            contract::records::kRecord, contract::kIidRecord, { std::int32_t { 2 } });
    const RefPtr<Dispatch> item
        = getObject(*record, contract::record::kItem, contract::kIidRecordItem, { std::int32_t { 1 } });
    EXPECT_EQ(get(*item, contract::item::kValue), Variant(u"cd"));
    EXPECT_GE(RefCounted::liveObjects(), before + 2);
}

TEST_F(RecordBlocksTest, ReservedRoomHoldsTheRecordsUpToTheLimit)
{
    const auto reserve = [&](std::int32_t count) {
        const Variant arg = count;
        return m_blocks->invoke(contract::records::kReserveRecords, InvokeKind::Method, { &arg, 1 });
    };
    EXPECT_EQ(addBlock(2, u"abcd"_qs, { 1, 2, 3, 4 }), Variant(std::int32_t { 2 }));
    (void)reserve(100'000);
    EXPECT_GE(model().recordCapacity(), 100'000u);
    // Only a hint: the records it made room for are added as before.
    EXPECT_EQ(addBlock(2, u"ef"_qs, { 1, 2 }), Variant(std::int32_t { 1 }));
    EXPECT_EQ(model().itemValue(2, 1).stringRef(), u"f");

    model().setRecordLimit(200'000);
    (void)reserve(50'000'000);
    EXPECT_LT(model().recordCapacity(), 1'000'000u) << "room past the record limit";
    try {
        (void)reserve(-1);
        ADD_FAILURE() << "a negative count was taken";
    } catch (const AutomationError& error) {
        EXPECT_EQ(error.code(), ErrorCode::InvalidPropertyValue);
    }
    EXPECT_EQ(model().recordCount(), 3u);
}

} // namespace
} // namespace report
