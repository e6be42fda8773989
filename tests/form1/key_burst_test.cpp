// Key releases that queue up behind other key input, as when someone types
// on while a filter runs, end in exactly the records, rows, marks, status
// line and error that the same releases give one at a time; and, with the
// key-release merge built, where the last release makes the earlier ones
// redundant, fewer filters run, while without it every release runs its own.

#include "tests/form1/window_fixture.h"

#include "automation/enumerator.h"
#include "automation/late_bound.h"
#include "forms/key_input_waiting.h"
#include "report/contract.h"

#include <QRegularExpression>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <string_view>
#include <variant>

namespace form1 {
namespace {

using testing::WindowFixture;
namespace contract = report::contract;

struct Burst {
    const char16_t* keys; // each character is typed; \b is Backspace, \x01 Shift
};
struct Option {
    int index;
};
struct Select {
    int entry;
};
using Step = std::variant<Burst, Option, Select>;

struct Outcome {
    std::vector<int> rows;
    std::vector<bool> visible;
    std::vector<int> marks;
    QString status;
    QString error;
    bool operator==(const Outcome&) const = default;
};

// The key a character of a burst stands for.
std::pair<Qt::Key, QString> keyOf(char16_t c)
{
    if (c == u'\b')
        return { Qt::Key_Backspace, {} };
    if (c == u'\x01')
        return { Qt::Key_Shift, {} };
    const QChar upper = QChar(c).toUpper();
    return { Qt::Key(upper.unicode()), QString(QChar(c)) };
}

// Queues the press and release of `c` as the window system would deliver them.
void queueKey(QWindow* window, char16_t c)
{
    const auto [key, text] = keyOf(c);
    const Qt::KeyboardModifiers held = key == Qt::Key_Shift ? Qt::ShiftModifier : Qt::NoModifier;
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, QEvent::KeyPress, key, held, text);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, QEvent::KeyRelease, key, Qt::NoModifier, text);
}

class KeyBurstRun {
public:
    KeyBurstRun()
    {
        m_fixture.top().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_fixture.top()));
        m_fixture.text1()->setFocus();
        m_fixture.window().form().control(u"Text1").setCallHook(
            [this](const forms::Control&, forms::ControlMember member) {
                m_textReads += member == forms::ControlMember::Text ? 1 : 0;
            });
    }

    // Runs `steps`, each burst queued whole, or one key at a time.
    Outcome run(const std::vector<Step>& steps, bool queued)
    {
        QWindow* window = m_fixture.top().windowHandle();
        for (const Step& step : steps) {
            if (const auto* burst = std::get_if<Burst>(&step)) {
                for (const char16_t* c = burst->keys; *c; ++c) {
                    queueKey(window, *c);
                    if (!queued)
                        QWindowSystemInterface::sendWindowSystemEvents(QEventLoop::AllEvents);
                }
                QWindowSystemInterface::sendWindowSystemEvents(QEventLoop::AllEvents);
            } else if (const auto* option = std::get_if<Option>(&step)) {
                m_fixture.clickOption(option->index);
                m_fixture.text1()->setFocus();
            } else {
                m_fixture.select(std::get<Select>(step).entry);
                m_fixture.text1()->setFocus();
            }
        }
        QCoreApplication::processEvents();
        return outcome();
    }

    // Queues `keys` whole and drains the window system's queue; the KeyUps
    // that have run by then, before the event loop turns again.
    int keyUpsOnceQueued(std::u16string_view keys)
    {
        QWindow* window = m_fixture.top().windowHandle();
        for (const char16_t c : keys)
            queueKey(window, c);
        QWindowSystemInterface::sendWindowSystemEvents(QEventLoop::AllEvents);
        return m_textReads;
    }

    // KeyUps that ran, each reading Text1 once.
    [[nodiscard]] int keyUps() const { return m_textReads; }

private:
    Outcome outcome()
    {
        Outcome seen { m_fixture.shownRecords(), {}, {}, {}, m_fixture.window().form().errorText() };
        // The duration that ends the line is the one thing allowed to differ.
        seen.status
            = m_fixture.window().form().statusText().remove(QRegularExpression(u" · [0-9.]+ m?s$"_qs));
        const automation::RefPtr<automation::Dispatch> grid
            = m_fixture.window().form().control(u"wndReportControlFiles").object();
        const auto records = automation::getObject(*grid, contract::grid::kRecords, contract::kIidRecords);
        for (const automation::Variant& element : automation::each(*records)) {
            const auto record = element.toObject()->queryInterface(contract::kIidRecord);
            seen.visible.push_back(
                automation::isTrue(automation::get(*record, contract::record::kVisible).toBoolean()));
            const auto item = automation::getObject(
                *record, contract::record::kItem, contract::kIidRecordItem, { std::int32_t { 0 } });
            seen.marks.push_back(automation::get(*item, contract::item::kMark).toInt16());
        }
        return seen;
    }

    WindowFixture m_fixture;
    int m_textReads = 0;
};

struct BurstRow {
    const char* name;
    std::vector<Step> steps;
    bool merges; // whether fewer KeyUps run when the bursts queue up
};

const BurstRow kBursts[] = {
    { "filter_text_typing", { Burst { u"hol" } }, true },
    { "filter_text_typing_and_backspace", { Burst { u"van\b\bo" } }, true },
    { "filter_text_shift_between",
        { Burst { u"e\x01"
                  u"e\x01" } },
        true },
    { "custom_typing", { Option { 1 }, Burst { u"an" } }, true },
    { "custom_shift_repeats_the_text", { Option { 1 }, Burst { u"o\x01\x01" } }, true },
    { "custom_backspace_then_other_letter", { Option { 1 }, Burst { u"an\bd" } }, true },
    { "custom_backspace_at_the_end", { Option { 1 }, Burst { u"an\b" } }, true },
    { "custom_invalid_last_pattern", { Option { 1 }, Burst { u"a[" } }, false },
    { "custom_invalid_then_valid", { Option { 1 }, Burst { u"[a]" } }, true },
    { "custom_column_change_between_bursts",
        { Option { 1 }, Burst { u"e" }, Select { 1 }, Burst { u"4" }, Select { 2 }, Burst { u"-1" } }, true },
    { "method_change_between_bursts",
        { Burst { u"e" }, Option { 1 }, Burst { u"n" }, Option { 0 }, Burst { u"\b" } }, false },
};

struct BurstResult {
    Outcome oneByOne;
    Outcome queued;
    int oneByOneKeyUps;
    int queuedKeyUps;
};

// Each row of kBursts run one key at a time and queued, once for every test here.
const std::vector<BurstResult>& burstResults()
{
    static const std::vector<BurstResult> results = [] {
        std::vector<BurstResult> ran;
        for (const BurstRow& row : kBursts) {
            KeyBurstRun oneByOne;
            const Outcome expected = oneByOne.run(row.steps, false);
            KeyBurstRun queued;
            const Outcome merged = queued.run(row.steps, true);
            ran.push_back({ expected, merged, oneByOne.keyUps(), queued.keyUps() });
        }
        return ran;
    }();
    return results;
}

TEST(KeyBurst, QueuedReleasesEndAsReleasesOneByOne)
{
    for (std::size_t i = 0; i < std::size(kBursts); ++i) {
        SCOPED_TRACE(kBursts[i].name);
        const BurstResult& result = burstResults()[i];
        EXPECT_EQ(result.queued.rows, result.oneByOne.rows);
        EXPECT_EQ(result.queued.visible, result.oneByOne.visible);
        EXPECT_EQ(result.queued.marks, result.oneByOne.marks);
        EXPECT_EQ(result.queued.status.toStdString(), result.oneByOne.status.toStdString());
        EXPECT_EQ(result.queued.error.toStdString(), result.oneByOne.error.toStdString());
    }
}

TEST(KeyBurst, QueuedReleasesMergeWhereTheLastMakesTheEarlierRedundant)
{
    if (!forms::mergesKeyReleases())
        GTEST_SKIP() << "built without the key-release merge";
    for (std::size_t i = 0; i < std::size(kBursts); ++i) {
        SCOPED_TRACE(kBursts[i].name);
        const BurstResult& result = burstResults()[i];
        if (kBursts[i].merges)
            EXPECT_LT(result.queuedKeyUps, result.oneByOneKeyUps);
        else
            EXPECT_EQ(result.queuedKeyUps, result.oneByOneKeyUps);
    }
}

// Without the merge nothing is held: each queued release has run its KeyUp
// by the time the window system's queue is drained, before the loop turns.
TEST(KeyBurst, WithoutTheMergeEveryQueuedReleaseRunsAtOnce)
{
    if (forms::mergesKeyReleases())
        GTEST_SKIP() << "built with the key-release merge";
    for (const std::u16string_view keys : { u"hol", u"van\b\bo", u"e\x01" }) {
        KeyBurstRun run;
        EXPECT_EQ(run.keyUpsOnceQueued(keys), int(keys.size()));
    }
}

// Esc typed after queued keys cancels the load after their filters have
// run, so its notice is what the line says last.
TEST(KeyBurst, EscAfterQueuedTypingCancelsLastAndItsNoticeStands)
{
    WindowFixture fixture;
    fixture.top().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fixture.top()));
    fixture.text1()->setFocus();
    fixture.window().generateRecords(1'000'000);
    while (fixture.window().isLoading() && fixture.window().loader().recordsRead() == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    ASSERT_TRUE(fixture.window().isLoading());
    QWindow* window = fixture.top().windowHandle();
    for (const char16_t c : std::u16string_view(u"van"))
        queueKey(window, c);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QWindowSystemInterface::sendWindowSystemEvents(QEventLoop::AllEvents);
    QCoreApplication::processEvents();
    EXPECT_FALSE(fixture.window().isLoading());
    EXPECT_EQ(fixture.shownRecords(), (std::vector<int> { 5 }));
    EXPECT_EQ(fixture.window().form().statusText(),
        u"Generating records was cancelled; the records shown before are still there"_qs);
}

} // namespace
} // namespace form1
