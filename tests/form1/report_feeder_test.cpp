// ReportFeeder against a grid that keeps every value AddItem is given, as a
// grid of another make may: each kept value must stay the field it was, also
// after the feeder has handed on the fields that follow. And against the real
// grid, whose records come a block at a time: each must be the record that
// Records.Add and AddItem would have made.

#include "automation/dispatch.h"
#include "automation/enumerator.h"
#include "automation/late_bound.h"
#include "automation/ref_ptr.h"
#include "data/sample_rows.h"
#include "form1/report_feeder.h"
#include "report/contract.h"
#include "report/report_control.h"
#include "report/report_grid.h"
#include "report/report_model.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace form1::testing {
namespace {

using automation::Arguments;
using automation::Dispatch;
using automation::DispId;
using automation::InvokeKind;
using automation::RefPtr;
using automation::Variant;
namespace contract = report::contract;

using Kept = std::vector<Variant>;

class KeepingRecord final : public Dispatch {
public:
    explicit KeepingRecord(std::shared_ptr<Kept> kept)
        : Dispatch(&contract::kIidRecord)
        , m_kept(std::move(kept))
    {
    }
    Variant invoke(DispId, InvokeKind, Arguments args) override
    {
        m_kept->push_back(args[0]);
        return {};
    }
    [[nodiscard]] DispId idOfName(QStringView) const override { return 1; }

private:
    std::shared_ptr<Kept> m_kept;
};

// The grid and its Records in one: Records gives itself, Add a new record.
class KeepingGrid final : public Dispatch {
public:
    bool implements(const automation::InterfaceId& iid) const override
    {
        return iid == contract::kIidRecords || Dispatch::implements(iid);
    }
    Variant invoke(DispId id, InvokeKind, Arguments) override
    {
        if (id == contract::grid::kRecords)
            return RefPtr<Dispatch>::retain(this);
        return RefPtr<Dispatch>(automation::makeRef<KeepingRecord>(kept));
    }

    std::shared_ptr<Kept> kept = std::make_shared<Kept>();
};

// A kept value's characters, read here, where the sanitizer sees every read.
QString textOf(const Variant& value)
{
    QString text;
    for (const QChar c : value.stringRef())
        text.append(c);
    return text;
}

TEST(ReportFeeder, KeptValuesStayTheFieldsTheyWere)
{
    const RefPtr<KeepingGrid> grid = automation::makeRef<KeepingGrid>();
    ReportFeeder feeder { RefPtr<Dispatch>(grid) };
    // Fields of every length, shorter and longer than the one before, and empty ones.
    const QStringList fields { u"Hollick, Brandt"_qs, u"40"_qs, u""_qs, u"Dazoza, ?"_qs, u"Åse"_qs,
        u"19-10-1968"_qs };
    {
        // The blocks go before the kept values are read, as a reader's blocks do.
        data::RowBlock first(3);
        first.append({ fields[0], fields[1], fields[2] });
        data::RowBlock second(3);
        second.append({ fields[3], fields[4], fields[5] });
        feeder.addRows(first);
        feeder.addRows(second);
    }

    ASSERT_EQ(grid->kept->size(), std::size_t(fields.size()));
    for (qsizetype i = 0; i < fields.size(); ++i)
        EXPECT_EQ(textOf(grid->kept->at(std::size_t(i))), fields[i]) << "field " << i;
    EXPECT_EQ(feeder.recordsAdded(), 2);
}

// The real grid, with its block member hidden so that the feeder adds each
// record alone, or shown and its calls counted; every object it hands out
// does the same.
enum class Blocks { Hidden, Counted };
class Relay final : public Dispatch {
public:
    Relay(RefPtr<Dispatch> inner, Blocks blocks, std::shared_ptr<int> blockCalls)
        : m_inner(std::move(inner))
        , m_blocks(blocks)
        , m_blockCalls(std::move(blockCalls))
    {
    }
    Variant invoke(DispId id, InvokeKind kind, Arguments args) override
    {
        if (id == contract::records::kAddBlock && m_inner->implements(contract::kIidRecordBlocks))
            ++*m_blockCalls;
        Variant result = m_inner->invoke(id, kind, args);
        if (!result.isObject() || dynamic_cast<automation::Enumerator*>(result.toObject().get()))
            return result;
        return RefPtr<Dispatch>(automation::makeRef<Relay>(result.toObject(), m_blocks, m_blockCalls));
    }
    [[nodiscard]] DispId idOfName(QStringView name) const override { return m_inner->idOfName(name); }
    [[nodiscard]] bool implements(const automation::InterfaceId& iid) const override
    {
        return (iid != contract::kIidRecordBlocks || m_blocks == Blocks::Counted) && m_inner->implements(iid);
    }

private:
    RefPtr<Dispatch> m_inner;
    Blocks m_blocks;
    std::shared_ptr<int> m_blockCalls;
};

// Rows given as they are, in blocks of `blockRows`.
struct GivenRows {
    QStringList captions;
    std::vector<QStringList> rows;
    qsizetype blockRows = data::kBlockRows;

    void operator()(data::RowSink& sink) const
    {
        sink.header(captions, qint64(rows.size()));
        for (std::size_t first = 0; first < rows.size(); first += std::size_t(blockRows)) {
            data::RowBlock block(captions.size());
            for (std::size_t r = first; r < std::min(rows.size(), first + std::size_t(blockRows)); ++r) {
                for (const QString& field : rows[r])
                    block.appendField(field);
            }
            sink.rows(std::move(block));
        }
    }
};

// Rows of five fields in one block big enough that the grid stores its
// items on several threads: Latin-1, wide, empty and chunk-long texts, in a
// different place in each row, so that a field stored under another item,
// or another record's, shows.
GivenRows mixedRows(std::size_t count)
{
    const QString pieces[] = { u"Hollick, Brandt"_qs, u"Ωmega"_qs, u""_qs, u"😀 beyond the plane"_qs,
        QString(70'000, u'x'), u"40"_qs, u"Åse"_qs };
    GivenRows given { { u"A"_qs, u"B"_qs, u"C"_qs, u"D"_qs, u"E"_qs }, {}, qsizetype(count) };
    for (std::size_t r = 0; r < count; ++r) {
        QStringList row;
        for (std::size_t item = 0; item < 5; ++item) {
            const QString& piece = pieces[(r * 3 + item) % std::size(pieces)];
            row << (piece.size() > 1000 && r % 97 != 0 ? QString::number(r) : piece + QString::number(r));
        }
        given.rows.push_back(row);
    }
    return given;
}

GivenRows generatedRows(qint64 count)
{
    struct Keeping final : data::RowSink {
        GivenRows given;
        void header(const QStringList& captions, qint64) override { given.captions = captions; }
        bool rows(data::RowBlock block) override
        {
            for (qsizetype r = 0; r < block.rowCount(); ++r) {
                QStringList row;
                for (qsizetype c = 0; c < block.width; ++c)
                    row << block.field(r, c);
                given.rows.push_back(row);
            }
            return true;
        }
    } keeping;
    data::generateSampleRows(count, keeping);
    return keeping.given;
}

// What a user can see of a grid's records and ask of them.
void expectSameGrids(report::ReportModel& blocks, report::ReportModel& single, const GivenRows& given)
{
    ASSERT_EQ(blocks.recordCount(), given.rows.size());
    ASSERT_EQ(single.recordCount(), given.rows.size());
    ASSERT_EQ(blocks.columnCount(), single.columnCount());
    for (std::size_t c = 0; c < blocks.columnCount(); ++c) {
        EXPECT_EQ(blocks.column(c).caption, single.column(c).caption);
        EXPECT_EQ(blocks.column(c).width, single.column(c).width) << "column " << c;
        EXPECT_EQ(blocks.column(c).itemIndex, single.column(c).itemIndex);
    }
    for (std::size_t r = 0; r < given.rows.size(); ++r) {
        ASSERT_EQ(blocks.itemCount(r), std::size_t(given.rows[r].size())) << "record " << r;
        ASSERT_EQ(single.itemCount(r), blocks.itemCount(r));
        EXPECT_TRUE(blocks.isRecordVisible(r));
        for (std::size_t i = 0; i < blocks.itemCount(r); ++i) {
            const Variant value = blocks.itemValue(r, i);
            ASSERT_EQ(value.kind(), automation::VariantKind::String);
            ASSERT_EQ(value.stringRef(), given.rows[r][qsizetype(i)]) << "record " << r << " item " << i;
            EXPECT_EQ(value.stringRef(), single.itemValue(r, i).stringRef());
        }
    }
    for (std::int32_t i = 0; i < std::int32_t(blocks.columnCount()); ++i)
        EXPECT_EQ(blocks.typeOf(i), single.typeOf(i)) << "item " << i;
    for (const QString& text : { u"an"_qs, u"1"_qs, u"ω"_qs, u"-19"_qs, u""_qs }) {
        EXPECT_EQ(blocks.recordsHolding(text), single.recordsHolding(text)) << text.toStdString();
        blocks.setFilterText(text);
        single.setFilterText(text);
        blocks.rebuildRows();
        single.rebuildRows();
        EXPECT_EQ(blocks.rows(), single.rows()) << text.toStdString();
    }
    for (int column = 0; column < int(blocks.columnCount()); ++column) {
        blocks.setSort(column, Qt::DescendingOrder);
        single.setSort(column, Qt::DescendingOrder);
        EXPECT_EQ(blocks.rows(), single.rows()) << "sorted by " << column;
    }
}

// The records a block grid storing on `storeThreads` threads makes against
// those Records.Add and AddItem make.
void expectSameRecords(const GivenRows& given, std::size_t storeThreads)
{
    QWidget parent;
    const auto blockGrid = report::createReportControl(&parent).second;
    const auto singleGrid = report::createReportControl(&parent).second;
    dynamic_cast<report::ReportGrid&>(*blockGrid).model()->setStoreThreads(storeThreads);
    const std::int64_t baseline = automation::RefCounted::liveObjects();
    auto blockCalls = std::make_shared<int>(0);
    const qint64 records = qint64(given.rows.size());
    EXPECT_EQ(feedAll(automation::makeRef<Relay>(blockGrid, Blocks::Counted, blockCalls), given), records);
    EXPECT_EQ(*blockCalls, (records + given.blockRows - 1) / given.blockRows) << "a call a block";
    EXPECT_EQ(feedAll(automation::makeRef<Relay>(singleGrid, Blocks::Hidden, blockCalls), given), records);
    EXPECT_EQ(automation::RefCounted::liveObjects(), baseline);
    expectSameGrids(*dynamic_cast<report::ReportGrid&>(*blockGrid).model(),
        *dynamic_cast<report::ReportGrid&>(*singleGrid).model(), given);
}

TEST(ReportFeeder, BlocksMakeTheRecordsThatAddAndAddItemMake)
{
    static_assert(
        3'000 * 5 >= report::ReportModel::kParallelStoreFields, "the mixed block is one for threads");
    const QString longLatin1(70'000, u'x');
    const QString longWide = QString(70'000, u'y') + u"ω"_qs;
    const struct {
        const char* name;
        GivenRows given;
    } cases[] = {
        { "generated_over_two_blocks", generatedRows(5'000) },
        { "mixed_in_one_block_of_many_threads", mixedRows(3'000) },
        { "latin1_wide_empty_and_long",
            { { u"Name"_qs, u"Note"_qs },
                { { u"Hollick, Brandt"_qs, u""_qs }, { u"Ωmega"_qs, u"😀 beyond the plane"_qs },
                    { QString(300, u'é'), longLatin1 }, { u""_qs, longWide }, { u"Åse"_qs, u"an"_qs } },
                2 } },
        { "numbers_dates_and_one_column",
            { { u"Born"_qs }, { { u"19-10-1968"_qs }, { u"01-01-2000"_qs }, { u"18-11-1971"_qs } }, 1 } },
        { "numbers_with_a_comma",
            { { u"Amount"_qs, u"Age"_qs },
                { { u"1,5"_qs, u"40"_qs }, { u"-2,25"_qs, u"7"_qs }, { u"10"_qs, u""_qs } } } },
    };
    // One thread, a thread an item, and items cut into slices, whatever the machine has.
    for (const auto& c : cases) {
        for (const std::size_t threads : { 1, 2, 16 }) {
            SCOPED_TRACE(::testing::Message() << c.name << ", " << threads << " threads");
            expectSameRecords(c.given, threads);
        }
    }
}

TEST(ReportFeeder, RecordsToComeAreGuessedFromTheFirstBlock)
{
    // A file's first block tells the bytes read so far, a whole chunk; the
    // generator's tells the records made.
    data::RowBlock fileHead(3);
    for (int r = 0; r < 100; ++r)
        fileHead.append({ u"Hollick, Brandt"_qs, u"40"_qs, u"19-10-1968"_qs });
    fileHead.progress = 1 << 20;
    data::RowBlock generated = fileHead;
    generated.progress = 100;
    data::RowBlock empty(3);
    empty.progress = 10;
    const struct {
        const char* name;
        const data::RowBlock& first;
        qint64 total;
        qint64 expected;
    } cases[] = {
        // 27 characters and 3 separators a row.
        { "file_by_its_text", fileHead, 30'000'000, 1'000'000 },
        { "generated_by_progress", generated, 5'000'000, 5'000'000 },
        { "past_the_limit", generated, qint64 { 1 } << 40, kMaxRecords },
        { "no_total", generated, 0, 0 },
        { "no_rows", empty, 1000, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(expectedRecords(c.first, c.total), c.expected) << c.name;
}

TEST(ReportFeeder, FirstBlockMakesRoomForTheRecordsToCome)
{
    QWidget parent;
    const auto grid = report::createReportControl(&parent).second;
    ReportFeeder feeder(grid);
    feeder.addColumns({ u"Name"_qs });
    feeder.expectProgress(100'000);
    data::RowBlock first(1);
    for (int r = 0; r < 10; ++r)
        first.append({ u"Åse"_qs });
    first.progress = 10;
    feeder.addRows(first);
    EXPECT_GE(dynamic_cast<report::ReportGrid&>(*grid).model()->recordCapacity(), 100'000u);
    EXPECT_EQ(feeder.recordsAdded(), 10);
}

// A reader that hands over one record whose second field is a long one.
struct LongFieldReader {
    data::LongField held;
    void operator()(data::RowSink& sink) const
    {
        sink.header({ u"Id"_qs, u"Note"_qs, u"Age"_qs }, 1);
        data::RowBlock block(3);
        block.appendField(u"1");
        block.appendLongField(held);
        block.appendField(u"40");
        sink.rows(std::move(block));
    }
};

// Where a long field's text lies in the reader's memory.
const void* textOf(const data::LongField& held)
{
    return held.isLatin1() ? static_cast<const void*>(held.text().data()) : held.wideText().utf16();
}

data::LongField wideLongField(const QString& text)
{
    QString wide = data::LongField::wideRoom(text.size());
    std::copy(text.begin(), text.end(), wide.begin() + data::LongField::kFrontUnits);
    data::LongField::endWide(wide, text.size());
    return { 0, {}, wide };
}

TEST(ReportFeeder, LongFieldIsKeptInTheReadersMemoryWithoutACopy)
{
    // A number with spaces after it, as a column of numbers may hold, but
    // too long to be read for the column's kind: it is text, never widened.
    const QString ascii = u"7"_qs + QString(data::kLongFieldBytes, u' ');
    const QString wide = ascii + u"日"_qs;
    data::RowBlock latin1Block(1);
    latin1Block.appendLongField(ascii.toLatin1());
    const struct {
        const char* name;
        data::LongField held;
        QString text;
    } fields[] = {
        { "latin1", latin1Block.longFields.at(0), ascii },
        { "utf16", wideLongField(wide), wide },
    };
    for (const auto& field : fields) {
        for (const Blocks blocks : { Blocks::Counted, Blocks::Hidden }) {
            SCOPED_TRACE(
                std::string(field.name) + (blocks == Blocks::Counted ? " blocks" : " record_by_record"));
            // The reader's memory, as the block it hands over holds it.
            const void* readersText = nullptr;
            QWidget parent;
            const auto grid = report::createReportControl(&parent).second;
            const auto reader = [&](data::RowSink& sink) {
                struct Watching final : data::RowSink {
                    data::RowSink& inner;
                    const void*& text;
                    Watching(data::RowSink& to, const void*& seen)
                        : inner(to)
                        , text(seen)
                    {
                    }
                    void header(const QStringList& captions, qint64 total) override
                    {
                        inner.header(captions, total);
                    }
                    bool rows(data::RowBlock block) override
                    {
                        text = textOf(block.longFields.at(0));
                        return inner.rows(std::move(block));
                    }
                } watching(sink, readersText);
                LongFieldReader { field.held }(watching);
            };
            EXPECT_EQ(feedAll(automation::makeRef<Relay>(grid, blocks, std::make_shared<int>(0)), reader), 1);

            report::ReportModel& model = *dynamic_cast<report::ReportGrid&>(*grid).model();
            const Variant value = model.itemValue(0, 1);
            const automation::SharedText* shared = value.sharedTextOrNull();
            ASSERT_NE(shared, nullptr);
            ASSERT_EQ(shared->isLatin1(), field.held.isLatin1());
            const void* kept = shared->isLatin1() ? static_cast<const void*>(shared->latin1().data())
                                                  : shared->view().utf16();
            EXPECT_EQ(kept, readersText) << "the value was copied";
            EXPECT_EQ(shared->view(), field.text);
            EXPECT_EQ(model.itemValue(0, 2).stringRef(), u"40");
            EXPECT_EQ(model.typeOf(1).kind, report::ColumnKind::Text);
            EXPECT_EQ(model.typeOf(2).kind, report::ColumnKind::Number);
            EXPECT_EQ(model.recordsHolding(u"7 "_qs), model.visibleRecords());
        }
    }
}

} // namespace
} // namespace form1::testing
