// Loads through the real window: cancelling a big one, Ctrl+O and drop, the
// new grid in the old one's place, and the calls a load makes on a grid.

#include "tests/form1/load_fixture.h"
#include "tests/form1/recording_grid.h"
#include "tests/support/printers.h"

#include "form1/report_feeder.h"
#include "forms/status_strip.h"
#include "report/contract.h"

#include <QMainWindow>
#include <QMimeData>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace form1 {
namespace {

using testing::LoadFixture;

constexpr qint64 kMillion = 1'000'000;

// Runs the event loop until `done` or the load has ended.
void waitUntil(Form1& window, const std::function<bool()>& done)
{
    while (window.isLoading() && !done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void expectSampleStands(LoadFixture& fixture, QWidget* grid, const std::vector<int>& shown)
{
    EXPECT_FALSE(fixture.window().isLoading());
    EXPECT_EQ(fixture.grid(), grid) << "the grid was replaced";
    EXPECT_EQ(fixture.shownRecords(), shown);
    EXPECT_EQ(fixture.window()
                  .form()
                  .window()
                  ->findChildren<QAbstractItemView*>(u"wndReportControlFiles"_qs)
                  .size(),
        1)
        << "a half-loaded grid remains";
    EXPECT_EQ(automation::RefCounted::liveObjects(), fixture.baseline);
    EXPECT_FALSE(fixture.window().form().statusStrip().isProgressShown());
}

TEST(Form1Load, MillionRecordsCancelledHalfwayWithEscLeaveTheSample)
{
    LoadFixture fixture;
    QWidget* const grid = fixture.grid();
    fixture.window().generateRecords(kMillion);
    waitUntil(fixture.window(), [&] { return fixture.window().loader().recordsRead() >= kMillion / 2; });
    ASSERT_TRUE(fixture.window().isLoading()) << "the load ended before it was half done";
    const forms::StatusStrip& strip = fixture.window().form().statusStrip();
    EXPECT_TRUE(strip.isProgressShown());
    EXPECT_TRUE(strip.progressText().endsWith(u" records read"_qs)) << strip.progressText().toStdString();

    // The window answers while it loads: a filter runs on the records shown.
    fixture.type(u"van"_qs);
    EXPECT_EQ(fixture.shownRecords(), (std::vector<int> { 5 }));
    QTest::keyClick(fixture.text1(), Qt::Key_Escape);

    expectSampleStands(fixture, grid, { 5 });
    // Esc's press went to the cancel, and its release ends that same key:
    // the notice stands until the next action, as after Cancel.
    EXPECT_EQ(
        fixture.status(), u"Generating records was cancelled; the records shown before are still there"_qs);
    EXPECT_EQ(fixture.error(), QString());
    fixture.key(Qt::Key_Shift);
    EXPECT_TRUE(fixture.status().startsWith(u"1 of 6 records shown"_qs)) << fixture.status().toStdString();
}

// Esc's release is a key release like any other, so it raises KeyUp: here
// it runs the custom filter on the column chosen since the last key. It ends
// the cancel's own key, so the cancel's notice still stands after it.
TEST(Form1Load, EscReleaseRaisesKeyUpAndTheNoticeStands)
{
    LoadFixture fixture;
    fixture.clickOption(1);
    fixture.type(u"van"_qs);
    ASSERT_EQ(fixture.shownRecords(), (std::vector<int> { 5 }));
    fixture.select(1);
    fixture.window().generateRecords(kMillion);
    waitUntil(fixture.window(), [&] { return fixture.window().loader().recordsRead() > 0; });
    ASSERT_TRUE(fixture.window().isLoading());
    QTest::keyClick(fixture.text1(), Qt::Key_Escape);

    EXPECT_FALSE(fixture.window().isLoading());
    EXPECT_EQ(fixture.shownRecords(), std::vector<int> {}) << "no Age holds VAN";
    EXPECT_EQ(
        fixture.status(), u"Generating records was cancelled; the records shown before are still there"_qs);
    fixture.key(Qt::Key_Shift);
    EXPECT_TRUE(fixture.status().startsWith(u"0 of 6 records shown"_qs)) << fixture.status().toStdString();
}

// A reader inside one endless record: no row ever ends, yet the bar shows
// how far it has read, and a cancel stops it.
TEST(Form1Load, ProgressShowsBeforeAnyRowEndsAndCancelStopsTheRead)
{
    LoadFixture fixture;
    std::atomic<bool> stopped = false;
    fixture.window().loader().start({ u"long.csv"_qs, [&](data::RowSink& sink) {
                                         sink.header({ u"Text"_qs }, 1000);
                                         sink.advanced(500);
                                         while (!sink.stopRequested())
                                             std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                         stopped = true;
                                         stopped.notify_all();
                                     } });
    const forms::StatusStrip& strip = fixture.window().form().statusStrip();
    // The read never ends by itself, so only the bar ends this wait.
    waitUntil(fixture.window(), [&] { return strip.isProgressShown(); });
    ASSERT_TRUE(strip.isProgressShown()) << "no progress while no row ended";
    EXPECT_EQ(strip.progressText(), u"0 records read"_qs);
    auto* bar = fixture.window().form().window()->findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_NEAR(double(bar->value() - bar->minimum()) / double(bar->maximum() - bar->minimum()), 0.5, 0.01);
    fixture.window().loader().cancel();
    // Returns once the read has seen the cancel; a read that went on would hang here.
    stopped.wait(false);
    EXPECT_TRUE(stopped.load());
}

TEST(Form1Load, CancelButtonStopsTheLoad)
{
    LoadFixture fixture;
    QWidget* const grid = fixture.grid();
    const forms::StatusStrip& strip = fixture.window().form().statusStrip();
    fixture.window().generateRecords(kMillion);
    waitUntil(fixture.window(), [&] { return strip.isProgressShown(); });
    ASSERT_TRUE(fixture.window().isLoading());
    auto* cancel = fixture.window().form().window()->findChild<QToolButton*>(u"cancelLoad"_qs);
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    expectSampleStands(fixture, grid, { 1, 2, 3, 4, 5, 6 });
    EXPECT_EQ(
        fixture.status(), u"Generating records was cancelled; the records shown before are still there"_qs);
}

TEST(Form1Load, ClosingTheWindowMidwayStopsTheLoad)
{
    const std::int64_t before = automation::RefCounted::liveObjects();
    {
        LoadFixture fixture;
        fixture.window().generateRecords(kMillion);
        waitUntil(fixture.window(), [&] { return fixture.window().loader().recordsRead() > 0; });
        EXPECT_TRUE(fixture.window().isLoading());
    }
    EXPECT_EQ(automation::RefCounted::liveObjects(), before);
}

TEST(Form1Load, NewGridTakesTheOldOnesPlaceAndTheMethodStays)
{
    LoadFixture fixture;
    fixture.clickOption(1);
    fixture.grid()->setFocus();
    const QRect place = fixture.grid()->geometry();
    fixture.load(fixture.write(u"people.csv"_qs, "Name,Town\nAnna,Oslo\nBob,Rome\nCara,Bonn\n"));

    QAbstractItemView* grid = fixture.grid();
    EXPECT_EQ(grid->geometry(), place);
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), grid) << "the focus stays on the grid";
    // Tab order: Text1, the grid, the selected option.
    fixture.text1()->setFocus();
    QTest::keyClick(fixture.text1(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), fixture.option1(1));

    // Still Custom Code, now on the new columns: "n" on Town leaves Bonn alone.
    fixture.select(1);
    fixture.text1()->setFocus();
    fixture.type(u"n"_qs);
    EXPECT_EQ(fixture.shownNames(), (QStringList { u"Cara"_qs }));
    EXPECT_TRUE(fixture.status().startsWith(u"1 of 3 records shown · 2 hidden by Custom Code"_qs))
        << fixture.status().toStdString();
    // Resize reaches the new grid.
    fixture.window().form().window()->resize(fixture.window().form().window()->size() + QSize(50, 0));
    QApplication::processEvents();
    EXPECT_EQ(grid->width(), fixture.window().form().clientArea()->width());
}

TEST(Form1Load, CtrlOOpensTheChosenFileAndDropOpensTheDroppedOne)
{
    LoadFixture fixture;
    const QString chosen = fixture.write(u"chosen.csv"_qs, "Chosen\nyes\n");
    QString answer;
    fixture.window().setFileChooser([&](QWidget*) { return answer; });
    QTest::keyClick(fixture.text1(), Qt::Key_O, Qt::ControlModifier);
    fixture.window().waitForLoad();
    EXPECT_EQ(fixture.shownNames(), testing::kSampleNames) << "no file chosen, nothing opens";
    answer = chosen;
    QTest::keyClick(fixture.text1(), Qt::Key_O, Qt::ControlModifier);
    fixture.window().waitForLoad();
    EXPECT_EQ(fixture.captions(), QStringList { u"Chosen"_qs });

    QWidget* window = fixture.window().form().window();
    const QString dropped = fixture.write(u"dropped.tsv"_qs, "Dropped\tToo\na\tb\n");
    QMimeData text;
    text.setText(u"just text"_qs);
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &refused);
    EXPECT_FALSE(refused.isAccepted());
    QMimeData file;
    file.setUrls({ QUrl::fromLocalFile(dropped) });
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    fixture.window().waitForLoad();
    EXPECT_EQ(fixture.captions(), (QStringList { u"Dropped"_qs, u"Too"_qs }));
    EXPECT_EQ(automation::RefCounted::liveObjects(), fixture.baseline);
}

TEST(Form1Load, GridThatFailsIsDroppedAndTheErrorShown)
{
    // The window's own grid is real; the one a load makes fails at call k:
    // the first, before the worker starts, or one in the middle of the rows.
    for (const int failAt : { 1, 10 }) {
        SCOPED_TRACE("fails at call " + std::to_string(failAt));
        auto log = std::make_shared<testing::CallLog>();
        log->failAt = failAt;
        int made = 0;
        forms::ClassRegistry registry;
        testing::registerReportGrid(registry);
        forms::ClassRegistry failing;
        failing.registerClass(QString::fromUtf16(report::contract::kClassName), [&](QWidget* parent) {
            return made++ == 0 ? registry.create(QString::fromUtf16(report::contract::kClassName), parent)
                               : testing::makeRecordingGrid(parent, log);
        });
        Form1 window(failing);
        window.show();
        const std::int64_t baseline = automation::RefCounted::liveObjects();
        QWidget* const grid = window.form().control(u"wndReportControlFiles").widget();
        const auto children = window.form().clientArea()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        window.generateRecords(100);
        window.waitForLoad();

        EXPECT_EQ(log->calls, failAt) << "the load went on after the failure";
        EXPECT_EQ(window.form().errorText(), u"Run-time error '380': Invalid property value"_qs);
        EXPECT_EQ(window.form().control(u"wndReportControlFiles").widget(), grid);
        EXPECT_EQ(window.form().clientArea()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly), children)
            << "the half-loaded grid remains";
        EXPECT_EQ(automation::RefCounted::liveObjects(), baseline);
        EXPECT_FALSE(window.form().statusStrip().isProgressShown());
    }
}

class OneBlockReader {
public:
    void operator()(data::RowSink& sink) const
    {
        sink.header({ u"A"_qs, u"B"_qs }, 2);
        data::RowBlock block(2);
        block.append({ u"1"_qs, u"2"_qs });
        block.append({ u"3"_qs, u""_qs });
        sink.rows(std::move(block));
    }
};

TEST(Form1Load, FeedsThroughTheContractAsLoadReportDoes)
{
    auto log = std::make_shared<testing::CallLog>();
    QWidget parent;
    const auto grid = testing::makeRecordingGrid(&parent, log).object;
    const std::int64_t baseline = automation::RefCounted::liveObjects();
    EXPECT_EQ(feedAll(grid, OneBlockReader()), 2);
    EXPECT_EQ(automation::RefCounted::liveObjects(), baseline);

    const QStringList rows {
        uR"(grid.14 get())"_qs,
        uR"(grid.13 get())"_qs,
        uR"(Columns.2 method(Int32(0), String("A"), Int32(250), Boolean(True)))"_qs,
        uR"(Columns.2 method(Int32(1), String("B"), Int32(250), Boolean(True)))"_qs,
        uR"(Records.2 method())"_qs,
        uR"(record.AddItem method(String("1")))"_qs,
        uR"(record.AddItem method(String("2")))"_qs,
        uR"(Records.2 method())"_qs,
        uR"(record.AddItem method(String("3")))"_qs,
        uR"(record.AddItem method(String("")))"_qs,
    };
    ASSERT_GT(log->lines.size(), rows.size());
    EXPECT_EQ(log->lines.mid(0, rows.size()), rows);

    // The rest is the sample report's settings, exactly as LoadReport makes them.
    forms::ClassRegistry registry;
    auto sampleLog = std::make_shared<testing::CallLog>();
    registry.registerClass(QString::fromUtf16(report::contract::kClassName),
        [sampleLog](QWidget* p) { return testing::makeRecordingGrid(p, sampleLog); });
    Form1 sample(registry);
    sample.LoadReport();
    const qsizetype settings = sampleLog->lines.indexOf(uR"(grid.16 get())"_qs);
    ASSERT_GE(settings, 0);
    EXPECT_EQ(log->lines.mid(rows.size()), sampleLog->lines.mid(settings));
}

} // namespace
} // namespace form1
