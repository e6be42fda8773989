// The grid's compact storage, seen through the contract and the model: what
// an item holds comes back as it was put, strings handed out stay valid, the
// counts follow every change, and a mark shows from the next RebuildRows.

#include "automation/folded_scan.h"
#include "automation/late_bound.h"
#include "report/contract.h"
#include "report/report_grid.h"
#include "report/report_model.h"
#include "report/text_column.h"
#include "report/text_placement.h"
#include "tests/support/printers.h"
#include "threads/released_pages.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <thread>

namespace report {
namespace {

using namespace automation;

class StorageTest : public testing::Test {
protected:
    void TearDown() override
    {
        m_grid.reset();
        EXPECT_EQ(RefCounted::liveObjects(), m_baseline);
    }

    RefPtr<Dispatch> records() { return getObject(*m_grid, contract::grid::kRecords, contract::kIidRecords); }
    Variant addRecord() { return call(*records(), contract::records::kAdd); }
    std::int32_t count(DispId collection, const InterfaceId& iid, DispId member)
    {
        return get(*getObject(*m_grid, collection, iid), member).toInt32();
    }
    Variant valueOf(const Variant& record, std::int32_t item)
    {
        const RefPtr<Dispatch> found
            = getObject(*record.toObject(), contract::record::kItem, contract::kIidRecordItem, { item });
        return get(*found, contract::item::kValue);
    }

    std::int64_t m_baseline = RefCounted::liveObjects();
    RefPtr<ReportGrid> m_grid = makeReportGrid();
};

TEST_F(StorageTest, EveryKindOfItemComesBackAsPut)
{
    const struct {
        const char* name;
        Variant value;
        QString text; // what a cell shows
    } cases[] = {
        { "Text", Variant(u"Hollick, Brandt"), QStringLiteral("Hollick, Brandt") },
        { "EmptyText", Variant(QString()), QString() },
        { "NonAscii", Variant(u"Ærø, Jürgen 😀"), QStringLiteral("Ærø, Jürgen 😀") },
        { "Int32", Variant(std::int32_t { 40 }), QStringLiteral("40") },
        { "Int16", Variant(std::int16_t { -7 }), QStringLiteral("-7") },
        { "Boolean", Variant(Boolean::True), QStringLiteral("True") },
        { "Null", Variant::null(), QString() },
        { "Empty", Variant(), QString() },
    };
    const Variant record = addRecord();
    for (const auto& c : cases)
        callByName(record, contract::record::kAddItem, { c.value });
    for (std::int32_t i = 0; i < std::int32_t(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(valueOf(record, i), cases[i].value);
        EXPECT_EQ(m_grid->model()->displayText(0, i), cases[i].text);
    }
    EXPECT_EQ(m_grid->model()->displayText(0, std::int64_t(std::size(cases))), QString());
    EXPECT_EQ(m_grid->model()->displayText(0, -1), QString());
}

TEST_F(StorageTest, HeldValuesOutliveTheGridAndNeverChange)
{
    // Enough text to fill several storage chunks, one item longer than a chunk.
    const QString longText(70'000, u'x');
    Variant first;
    Variant longValue;
    for (int r = 0; r < 3000; ++r) {
        const Variant record = addRecord();
        callByName(
            record, contract::record::kAddItem, { QStringLiteral("Record %1 of many, padded out").arg(r) });
        if (r == 0)
            first = valueOf(record, 0);
        if (r == 1500) {
            callByName(record, contract::record::kAddItem, { longText });
            longValue = valueOf(record, 1);
        }
    }
    QString edited = first.toString();
    edited.append(u" and more"); // writing to a held value detaches it
    EXPECT_EQ(edited, QStringLiteral("Record 0 of many, padded out and more"));
    EXPECT_EQ(m_grid->model()->displayText(1, 0), QStringLiteral("Record 1 of many, padded out"));
    EXPECT_EQ(m_grid->model()->displayText(2999, 0), QStringLiteral("Record 2999 of many, padded out"));
    m_grid.reset();
    EXPECT_EQ(first.toString(), QStringLiteral("Record 0 of many, padded out"));
    EXPECT_EQ(first.stringRef().utf16()[first.stringRef().size()], u'\0');
    EXPECT_EQ(longValue.toString(), longText);

    // Once the last holder of a chunk, a string may grow and shrink in it.
    QString sole = first.toString();
    first = Variant();
    sole.append(u" grows in place");
    EXPECT_EQ(sole, QStringLiteral("Record 0 of many, padded out grows in place"));
    sole.squeeze();
    sole.prepend(u"A ");
    EXPECT_EQ(sole, QStringLiteral("A Record 0 of many, padded out grows in place"));
}

// Items may come to records in any order, and records may hold different
// numbers of them: each record keeps its own, and FilterText sees only those.
TEST_F(StorageTest, RecordsFilledOutOfOrderKeepTheirOwnItems)
{
    ReportModel& model = *m_grid->model();
    for (int r = 0; r < 4; ++r)
        model.addRecord();
    model.addItem(2, Variant(u"two-0"));
    model.addItem(0, Variant(u"zero-0"));
    model.addItem(2, Variant(std::int32_t { 21 }));
    model.addItem(0, Variant(u"zero-1"));
    model.addItem(2, Variant(u"two-2"));
    model.addItem(3, Variant(u"three-0"));
    const std::vector<std::vector<QString>> expected
        = { { u"zero-0"_qs, u"zero-1"_qs }, {}, { u"two-0"_qs, u"21"_qs, u"two-2"_qs }, { u"three-0"_qs } };
    for (std::size_t r = 0; r < expected.size(); ++r) {
        SCOPED_TRACE(r);
        ASSERT_EQ(model.itemCount(r), expected[r].size());
        for (std::size_t i = 0; i < expected[r].size(); ++i)
            EXPECT_EQ(model.displayText(r, std::int64_t(i)), expected[r][i]);
        EXPECT_FALSE(model.hasItem(r, std::int64_t(expected[r].size())));
    }
    EXPECT_EQ(model.itemValue(2, 1), Variant(std::int32_t { 21 }));
    const struct {
        const char16_t* filter;
        QList<std::int32_t> rows;
    } filters[] = { { u"-0", { 0, 2, 3 } }, { u"-2", { 2 } }, { u"21", { 2 } }, { u"-1", { 0 } } };
    for (const auto& f : filters) {
        model.setFilterText(QString::fromUtf16(f.filter));
        model.rebuildRows();
        EXPECT_EQ(model.rows(), f.rows) << QString::fromUtf16(f.filter).toStdString();
    }
}

// A column keeps Latin-1 text a byte a unit and any other in UTF-16, in
// chunks of each form, mixed in any order: every text comes back whole, in
// its form, also at the lengths where its length takes more room.
TEST(TextColumn, MixedFormsAndLengthsComeBackWhole)
{
    const auto repeated
        = [](const char16_t* unit, qsizetype count) { return QString::fromUtf16(unit).repeated(count); };
    const struct {
        QString text;
        bool latin1;
    } cases[] = { { u"Hollick, Brandt"_qs, true }, { u""_qs, true }, { u"Łukasz, Żółć"_qs, false },
        { u"Ærø, ÿ"_qs, true }, { repeated(u"é", 254), true }, { repeated(u"é", 255), true },
        { repeated(u"ł", 65'534), false }, { repeated(u"ł", 65'535), false },
        { repeated(u"a", 70'000), true }, { u"😀"_qs, false }, { u"after the long ones"_qs, true } };
    TextColumn column;
    std::vector<std::pair<TextStart, std::size_t>> starts;
    // Enough rounds to fill several chunks of each form.
    for (int round = 0; round < 40; ++round) {
        for (std::size_t c = 0; c < std::size(cases); ++c)
            starts.emplace_back(column.append(cases[c].text), c);
    }
    for (const auto& [start, c] : starts) {
        SCOPED_TRACE(cases[c].text.left(20).toStdString());
        const bool latin1 = column.visit(start, [&](auto text) {
            EXPECT_EQ(text.toString(), cases[c].text);
            return std::is_same_v<decltype(text), QLatin1StringView>;
        });
        EXPECT_EQ(latin1, cases[c].latin1);
        EXPECT_EQ(column.string(start), cases[c].text);
        EXPECT_EQ(column.text(start).view(), QStringView(cases[c].text));
        ASSERT_LT(start, TextColumn::kFirstUnusedStart);
    }
}

// A text found not to be Latin-1 gives back the Latin-1 room it was tried
// in: after many of them, the next Latin-1 text still fits in the first
// Latin-1 chunk, small as a column's first chunk is.
TEST(TextColumn, AHugeTextStillHeldOutlivesItsColumnWhole)
{
    // A column lets a chunk of many megabytes go on a thread of its own,
    // giving its pages back first; never one that anyone still reads.
    constexpr qsizetype kUnits = qsizetype { 40 } << 20;
    const struct {
        const char* name;
        QString text;
        bool asString; // held as a QString sharing the chunk, else as a SharedText
    } cases[] = {
        { "latin1_shared_text", QString(kUnits, u'é'), false },
        { "utf16_shared_text", QString(kUnits / 2, u'日'), false },
        { "utf16_string", QString(kUnits / 2, u'日'), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<SharedText> held;
        QString heldString;
        {
            TextColumn column;
            const TextStart start = column.append(c.text);
            if (c.asString)
                heldString = column.string(start);
            else
                held = column.text(start);
        }
        threads::waitForBackgroundReleases();
        if (c.asString)
            EXPECT_TRUE(heldString == c.text) << "the text changed after its column went";
        else if (held->isLatin1())
            EXPECT_TRUE(held->latin1() == c.text) << "the text changed after its column went";
        else
            EXPECT_TRUE(held->view() == c.text) << "the text changed after its column went";
    }
}

TEST(TextColumn, TextBeyondLatin1TakesNoLatin1Room)
{
    TextColumn column;
    const TextStart first = column.append(u"Latin-1 first");
    for (int i = 0; i < 10'000; ++i)
        (void)column.append(QStringLiteral("Łódź %1").arg(i, 5, 10, QLatin1Char('0')));
    const TextStart after = column.append(u"and after");
    EXPECT_EQ(after >> TextColumn::kChunkBits, first >> TextColumn::kChunkBits);
    EXPECT_EQ(column.string(after), u"and after"_qs);
}

// A column's storage grows with its text: a column of one short text is a
// small block, so that a file of a million columns is a million small blocks;
// a column of many texts wastes little of what it takes, in either form.
TEST(TextColumn, StorageGrowsWithTheText)
{
    TextColumn one;
    (void)one.append(u"39");
    EXPECT_LE(one.allocatedBytes(), 256u);

    const struct {
        const char* name;
        QString text;
        std::size_t bytesPerText;
    } cases[]
        = { { "latin1", u"Hollick, Brandt"_qs, 1 + 15 }, { "utf16", u"Łukasz, Żółć"_qs, 2 * (1 + 12 + 1) } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextColumn many;
        constexpr std::size_t kTexts = 100'000;
        for (std::size_t i = 0; i < kTexts; ++i)
            (void)many.append(c.text);
        EXPECT_GE(many.allocatedBytes(), kTexts * c.bytesPerText);
        EXPECT_LE(many.allocatedBytes(), kTexts * c.bytesPerText + (std::size_t { 1 } << 18));
    }
}

// Room laid out for many texts at once and written on two threads, a
// range of chunks each: texts of Latin-1 take just the starts they would
// take one by one, any other is refused and leaves its room as it was, one
// too long for a chunk is refused too, and after the refused are appended
// every text comes back, with the memory beyond the texts zero.
TEST(TextColumn, RoomLaidOutAheadTakesLatin1AndLeavesTheRestToAppend)
{
    const QString texts[] = { u"Hollick, Brandt"_qs, u""_qs, u"Łukasz, Żółć"_qs, u"Ærø, ÿ"_qs,
        QString(300, u'é'), QString(70'000, u'a'), QString(70'000, u'ł'), u"😀"_qs };
    const struct {
        const char* name;
        std::size_t firstLong; // a text too long for a chunk first, before any chunk is open
        std::function<const QString&(std::size_t)> textOf;
    } cases[] = {
        { "mixed", 0,
            [&](std::size_t i) -> const QString& {
                return texts[i % 97 == 0 ? (i / 97) % std::size(texts) : i % 2 == 0 ? 0 : 3];
            } },
        { "long_first", 1,
            [&](std::size_t i) -> const QString& {
                return texts[i < 3 ? 5 : i % 5 == 0 ? 4 : 0];
            } },
    };
    constexpr std::size_t kTexts = 20'000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Memory given back full of 0xFF, for the new chunks to be made from.
            TextColumn dirty;
            for (int i = 0; i < 2'000; ++i)
                (void)dirty.append(QString(1'000, QChar(0xFF)));
        }
        TextColumn column;
        if (c.firstLong == 0)
            (void)column.append(u"before the room");
        const QString joined = [&] {
            QString all;
            for (std::size_t i = 0; i < kTexts; ++i)
                all += c.textOf(i);
            return all;
        }();
        std::vector<std::uint32_t> endsOf;
        for (std::size_t i = 0, end = 0; i < kTexts; ++i)
            endsOf.push_back(std::uint32_t(end += std::size_t(c.textOf(i).size())));
        const contract::FieldEnds ends = contract::FieldEnds::of(endsOf.data(), endsOf.size());
        const ItemTexts items { joined, ends, 1, 0, kTexts };
        const Latin1Placement::Chunks chunks = Latin1Placement::place(column, items);
        ASSERT_GT(chunks.size(), 4u);
        std::vector<TextStart> starts(kTexts, TextColumn::kFirstUnusedStart);
        std::vector<std::size_t> refused[2];
        {
            const std::size_t half = chunks.size() / 2;
            std::thread other([&] {
                Latin1Placement::write(
                    column, chunks, { half, chunks.size() }, items, starts.data(), refused[1]);
            });
            Latin1Placement::write(column, chunks, { 0, half }, items, starts.data(), refused[0]);
            other.join();
        }
        std::vector<char> wasRefused(kTexts, 0);
        for (const auto& each : refused) {
            for (const std::size_t i : each) {
                wasRefused[i] = 1;
                starts[i] = column.append(c.textOf(i));
            }
        }
        for (std::size_t i = 0; i < kTexts; ++i) {
            const QString& text = c.textOf(i);
            const bool latin1 = text.size() < 65'000
                && std::all_of(text.begin(), text.end(), [](QChar u) { return u.unicode() < 256; });
            ASSERT_EQ(bool(wasRefused[i]), !latin1) << "text " << i;
            ASSERT_EQ(column.string(starts[i]), text) << "text " << i;
            if (latin1) {
                column.visit(starts[i], [&](auto stored) {
                    if constexpr (std::is_same_v<decltype(stored), QLatin1StringView>) {
                        const char* after = stored.data() + stored.size();
                        // A refused text's room after it reads as zero, not as the bytes it was refused on.
                        const bool roomOfRefusedNext
                            = i + 1 < kTexts && wasRefused[i + 1] && c.textOf(i + 1).size() < 65'000;
                        EXPECT_TRUE(!roomOfRefusedNext || after[0] == 0) << "text " << i;
                    }
                });
            }
        }
        // The last text laid out in each chunk ends it: what a scan reads past it is zero.
        std::map<TextStart, std::size_t> lastInChunk; // by chunk
        for (std::size_t i = 0; i < kTexts; ++i) {
            if (wasRefused[i])
                continue;
            auto [at, added] = lastInChunk.emplace(starts[i] >> TextColumn::kChunkBits, i);
            if (!added && starts[at->second] < starts[i])
                at->second = i;
        }
        ASSERT_GT(lastInChunk.size(), 2u);
        for (const auto& [chunk, last] : lastInChunk) {
            column.visit(starts[last], [&](auto stored) {
                if constexpr (std::is_same_v<decltype(stored), QLatin1StringView>) {
                    const char* after = stored.data() + stored.size();
                    EXPECT_TRUE(std::all_of(
                        after, after + automation::kLatin1ReadAhead, [](char b) { return b == 0; }))
                        << "chunk " << chunk << ", text " << last;
                }
            });
        }
    }

    // Latin-1 alone: the very starts and memory that appending one by one gives.
    const auto latin1Of = [&](std::size_t i) -> const QString& {
        return texts[i % 5 == 0 ? 4 : i % 2 == 0 ? 0 : 3];
    };
    QString joined;
    std::vector<std::uint32_t> endsOf;
    TextColumn direct;
    std::vector<TextStart> directStarts;
    for (std::size_t i = 0; i < kTexts; ++i) {
        joined += latin1Of(i);
        endsOf.push_back(std::uint32_t(joined.size()));
        directStarts.push_back(direct.append(latin1Of(i)));
    }
    const contract::FieldEnds ends = contract::FieldEnds::of(endsOf.data(), endsOf.size());
    const ItemTexts items { joined, ends, 1, 0, kTexts };
    TextColumn placed;
    const Latin1Placement::Chunks chunks = Latin1Placement::place(placed, items);
    std::vector<TextStart> placedStarts(kTexts);
    std::vector<std::size_t> refused;
    Latin1Placement::write(placed, chunks, { 0, chunks.size() }, items, placedStarts.data(), refused);
    EXPECT_TRUE(refused.empty());
    EXPECT_EQ(placedStarts, directStarts);
    EXPECT_EQ(placed.allocatedBytes(), direct.allocatedBytes());
}

// Big blocks on many threads: a column of text beyond Latin-1 costs about
// the memory it costs one text at a time, the room laid out as Latin-1 for
// its first block lost but no more, and its texts come back whole.
TEST(ReportModelBlocks, ColumnBeyondLatin1LaysOutNoRoomAfterItsFirstBlock)
{
    constexpr std::size_t kRecords = 3'000;
    static_assert(
        2 * kRecords >= ReportModel::kParallelStoreFields && kRecords >= 2 * ReportModel::kSliceRecords,
        "a block for two slices an item");
    constexpr int kBlocks = 8;
    QString text;
    std::vector<std::uint32_t> ends;
    for (std::size_t record = 0; record < kRecords; ++record) {
        text += u"東京都千代田区"_qs + QString::number(record);
        ends.push_back(std::uint32_t(text.size()));
        text += u"Hollick, Brandt";
        ends.push_back(std::uint32_t(text.size()));
    }
    const contract::FieldEnds fieldEnds = contract::FieldEnds::of(ends.data(), ends.size());
    const auto fill = [&](std::size_t threads) {
        auto model = automation::makeRef<ReportModel>();
        model->setStoreThreads(threads);
        for (int block = 0; block < kBlocks; ++block)
            model->addRecords(2, text, fieldEnds, {});
        return model;
    };
    const auto alone = fill(1);
    const auto placed = fill(16);
    EXPECT_LE(double(placed->allocatedTextBytes()), 1.15 * double(alone->allocatedTextBytes()));
    ASSERT_EQ(placed->recordCount(), kRecords * kBlocks);
    for (std::size_t record = 0; record < placed->recordCount(); record += 997) {
        ASSERT_EQ(placed->displayText(record, 0), u"東京都千代田区"_qs + QString::number(record % kRecords));
        ASSERT_EQ(placed->displayText(record, 1), u"Hollick, Brandt");
    }
}

// FilterText over many records of every kind the storage holds apart: first
// items in Latin-1 that lie end to end and across chunks, some too long for a
// one-byte length, some beyond Latin-1, not text or missing, and a match
// sometimes only in a later item; hidden records never show. The rows must be
// those Qt's own case-blind search gives.
TEST_F(StorageTest, FilterTextAgreesWithQtOverEveryKindOfRecord)
{
    ReportModel& model = *m_grid->model();
    std::uint32_t seed = 12345;
    const auto next = [&](std::uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    const QString letters = u"abnNAxyzé-"_qs;
    const auto text = [&](int length) {
        QString out;
        for (int i = 0; i < length; ++i)
            out += letters[qsizetype(next(std::uint32_t(letters.size())))];
        return out;
    };
    constexpr int kRecords = 40'000; // more than one collector block
    for (int r = 0; r < kRecords; ++r) {
        const auto record = model.addRecord();
        const std::uint32_t kind = next(20);
        if (kind == 0)
            continue; // no items at all
        if (kind == 1)
            model.addItem(record, Variant(std::int32_t(r)));
        else if (kind == 2)
            model.addItem(record, Variant(text(int(next(8))) + u"ł"_qs));
        else
            model.addItem(record, Variant(text(kind == 3 ? 250 + int(next(20)) : int(next(12)))));
        if (next(3) != 0)
            model.addItem(record, Variant(text(int(next(6)))));
        if (next(10) == 0)
            model.setRecordVisible(record, false);
    }
    for (const char16_t* filter : { u"an", u"A", u"nx", u"bab", u"xyzzy", u"é", u"ł" }) {
        const QString needle = QString::fromUtf16(filter);
        QList<std::int32_t> expected;
        for (std::size_t r = 0; r < model.recordCount(); ++r) {
            bool found = false;
            for (std::size_t i = 0; i < model.itemCount(r); ++i)
                found = found || model.displayText(r, std::int64_t(i)).contains(needle, Qt::CaseInsensitive);
            if (found && model.isRecordVisible(r))
                expected.append(std::int32_t(r));
        }
        model.setFilterText(needle);
        model.rebuildRows();
        EXPECT_EQ(model.rows(), expected) << needle.toStdString();
        EXPECT_FALSE(expected.isEmpty() && needle != u"xyzzy"_qs) << needle.toStdString();
    }
}

TEST_F(StorageTest, CountsFollowEveryChange)
{
    const auto counts = [&] {
        return std::array<std::int32_t, 3> { count(contract::grid::kRecords, contract::kIidRecords,
                                                 contract::records::kCount),
            count(contract::grid::kRecords, contract::kIidRecords, contract::records::kHiddenCount),
            count(contract::grid::kRows, contract::kIidRows, contract::rows::kCount) };
    };
    using Counts = std::array<std::int32_t, 3>;
    EXPECT_EQ(counts(), (Counts { 0, 0, 0 }));
    std::vector<Variant> added;
    for (int r = 0; r < 5; ++r) {
        added.push_back(addRecord());
        callByName(added.back(), contract::record::kAddItem, { QStringLiteral("r%1").arg(r) });
    }
    EXPECT_EQ(counts(), (Counts { 5, 0, 0 })); // rows wait for RebuildRows
    call(*m_grid, contract::grid::kRebuildRows);
    EXPECT_EQ(counts(), (Counts { 5, 0, 5 }));
    for (const int r : { 1, 3, 3 }) // hiding twice counts once
        put(*added[std::size_t(r)].toObject(), contract::record::kVisible, Boolean::False);
    EXPECT_EQ(counts(), (Counts { 5, 2, 5 }));
    call(*m_grid, contract::grid::kRebuildRows);
    EXPECT_EQ(counts(), (Counts { 5, 2, 3 }));
    put(*added[1].toObject(), contract::record::kVisible, Boolean::True);
    put(*m_grid, contract::grid::kFilterText, QStringLiteral("r4"));
    call(*m_grid, contract::grid::kRebuildRows);
    EXPECT_EQ(counts(), (Counts { 5, 1, 1 }));
}

TEST_F(StorageTest, MarkShowsFromTheNextRebuild)
{
    ReportModel& model = *m_grid->model();
    for (int r = 0; r < 3; ++r) {
        model.addRecord();
        model.addItem(std::size_t(r), Variant(u"name"));
        model.addItem(std::size_t(r), Variant(u"age"));
    }
    model.rebuildRows();
    model.setItemMark(1, 0, 3);
    EXPECT_EQ(model.itemMark(1, 0), 3);
    EXPECT_EQ(model.shownMark(1, 0), kNoMark);
    model.rebuildRows();
    EXPECT_EQ(model.shownMark(1, 0), 3);
    EXPECT_EQ(model.shownMark(1, 1), kNoMark);
    EXPECT_EQ(model.shownMark(0, 0), kNoMark);

    // Putting no mark clears it, again only for the view at the next rebuild.
    model.setItemMark(1, 0, kNoMark);
    model.setItemMark(2, 1, 0);
    EXPECT_EQ(model.itemMark(1, 0), kNoMark);
    EXPECT_EQ(model.shownMark(1, 0), 3);
    EXPECT_EQ(model.shownMark(2, 1), kNoMark);
    model.rebuildRows();
    EXPECT_EQ(model.shownMark(1, 0), kNoMark);
    EXPECT_EQ(model.shownMark(2, 1), 0);
}

} // namespace
} // namespace report
