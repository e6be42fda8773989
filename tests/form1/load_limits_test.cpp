// What a load says when it cannot go on: a file that is not a regular one,
// more records than a grid holds, a grid out of memory or room. Each ends
// the load with one clear message, and the records shown before stay.

#include "tests/form1/failing_grid.h"
#include "tests/form1/load_fixture.h"
#include "tests/support/printers.h"

#include "report/contract.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <new>
#include <stdexcept>

namespace form1 {
namespace {

using testing::LoadFixture;

QByteArray numberedCsv(int records)
{
    QByteArray bytes = "Name,Age\n";
    for (int i = 0; i < records; ++i)
        bytes += "n" + QByteArray::number(i) + ",1\n";
    return bytes;
}

void expectSampleStands(LoadFixture& fixture, QWidget* grid)
{
    EXPECT_FALSE(fixture.window().isLoading());
    EXPECT_EQ(fixture.grid(), grid) << "the grid was replaced";
    EXPECT_EQ(fixture.shownNames(), testing::kSampleNames);
    EXPECT_EQ(automation::RefCounted::liveObjects(), fixture.baseline);
}

// A FIFO nobody writes to: refused at once, and the window never waits on it.
TEST(LoadLimits, FifoIsRefusedAndTheWindowGoesOn)
{
    LoadFixture fixture;
    QWidget* const grid = fixture.grid();
    const QString fifo = fixture.path(u"f.csv"_qs);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ::testing::internal::CaptureStderr();
    fixture.load(fifo);
    (void)::testing::internal::GetCapturedStderr();
    EXPECT_EQ(fixture.error(), u"Cannot open f.csv: it is not a regular file"_qs);
    expectSampleStands(fixture, grid);
    QFile::remove(fifo);
}

TEST(LoadLimits, MoreRecordsThanTheLimitEndTheLoad)
{
    LoadFixture fixture;
    QWidget* const grid = fixture.grid();
    fixture.window().loader().setRecordLimit(10);
    const QString path = fixture.write(u"big.csv"_qs, numberedCsv(11));
    ::testing::internal::CaptureStderr();
    fixture.load(path);
    (void)::testing::internal::GetCapturedStderr();
    EXPECT_EQ(fixture.error(), u"Cannot open big.csv: a grid holds at most 10 records"_qs);
    expectSampleStands(fixture, grid);

    // At the limit itself, the file opens.
    fixture.load(fixture.write(u"ten.csv"_qs, numberedCsv(10)));
    EXPECT_EQ(fixture.error(), QString());
    EXPECT_EQ(fixture.rows().size(), 10u);
}

TEST(LoadLimits, GeneratedCountPastTheGridsLimitIsRefused)
{
    LoadFixture fixture;
    QWidget* const grid = fixture.grid();
    ::testing::internal::CaptureStderr();
    fixture.window().generateRecords(kMaxRecords + 1);
    fixture.window().waitForLoad();
    (void)::testing::internal::GetCapturedStderr();
    EXPECT_EQ(
        fixture.error(), u"Cannot generate 2,147,483,648 records: a grid holds at most 2,147,483,647"_qs);
    expectSampleStands(fixture, grid);
}

// A grid that runs out of memory, or of room in a column, while it fills.
TEST(LoadLimits, GridWithoutRoomEndsTheLoadInPlainWords)
{
    const struct {
        const char* name;
        std::function<void()> fail;
        const char16_t* message;
    } cases[] = {
        { "out_of_memory", [] { throw std::bad_alloc(); }, u"Cannot open big.csv: not enough memory" },
        { "column_full", [] { throw std::length_error("a grid column holds too much text"); },
            u"Cannot open big.csv: a grid column holds too much text" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto plan = std::make_shared<testing::FaultPlan>();
        forms::ClassRegistry registry;
        registry.registerClass(QString::fromUtf16(report::contract::kClassName),
            [plan](QWidget* parent) { return testing::makeFailingGrid(parent, plan); });
        Form1 window(registry);
        window.show();
        // The file's records reach the grid as one block; it fails while it stores them.
        bool failed = false;
        plan->beforeCall = [&] {
            if (!failed
                && plan->calls.back().startsWith(
                    u"Records.%1 "_qs.arg(report::contract::records::kAddBlock))) {
                failed = true;
                c.fail();
            }
        };
        data::testing::ScratchDir dir;
        ::testing::internal::CaptureStderr();
        window.openFile(dir.write(u"big.csv"_qs, numberedCsv(100)));
        window.waitForLoad();
        (void)::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(failed) << "the load added no block of records";
        EXPECT_EQ(window.form().errorText(), QString::fromUtf16(c.message));
        plan->beforeCall = nullptr;
    }
}

} // namespace
} // namespace form1
