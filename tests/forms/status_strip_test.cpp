// The strip below the client area, and the runtime's status hook: when it
// runs, what it is told, and how the error takes the status line's place.

#include "tests/forms/form_fixture.h"
#include "tests/support/printers.h"

#include "automation/automation_error.h"
#include "forms/status_strip.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>

#include <thread>

namespace forms {
namespace {

using automation::AutomationError;
using fixtures::FormTest;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

class StatusHookTest : public FormTest {
protected:
    void SetUp() override
    {
        form().onStatus([this](const EventReport& event) {
            m_events.push_back(event);
            return u"status %1"_s.arg(m_events.size());
        });
    }

    std::vector<EventReport> m_events;
};

TEST_F(StatusHookTest, RunsAfterEachHandlerWithItsKindAndOwnDuration)
{
    using Clock = std::chrono::steady_clock;
    form().onLoad([] {});
    form().onResize([](float, float) {});
    form().onClick(u"Command1", [](int) { std::this_thread::sleep_for(20ms); });
    form().onKeyUp(u"Text1", [](int, int) {});
    // A slow hook: its own time must not count as any handler's. A handler's
    // duration lies within the span from just before the input that raised
    // it to the moment its hook is called, so a clock that ran on through an
    // earlier hook, or started before the input, shows as a longer duration.
    std::vector<Clock::time_point> hookCalled;
    form().onStatus([&](const EventReport& event) {
        hookCalled.push_back(Clock::now());
        m_events.push_back(event);
        std::this_thread::sleep_for(25ms);
        return u"status %1"_s.arg(m_events.size());
    });
    showAndActivate();
    const Clock::time_point beforeClick = Clock::now();
    static_cast<QPushButton*>(widget(u"Command1"))->click();
    const Clock::time_point beforeKey = Clock::now();
    QTest::keyClick(widget(u"Text1"), Qt::Key_A);

    std::vector<EventKind> kinds;
    for (const EventReport& event : m_events)
        kinds.push_back(event.kind);
    ASSERT_EQ(
        kinds, (std::vector { EventKind::Load, EventKind::Resize, EventKind::Click, EventKind::KeyUp }));
    EXPECT_GE(m_events[2].duration, 20ms);
    EXPECT_LE(m_events[2].duration, hookCalled[2] - beforeClick)
        << "the click's time holds more than the click";
    EXPECT_LE(m_events[3].duration, hookCalled[3] - beforeKey) << "an earlier hook's time was counted";
    EXPECT_EQ(form().statusText(), u"status 4"_s);
}

TEST_F(StatusHookTest, ErrorTakesTheLinesPlaceUntilAHandlerSucceeds)
{
    form().onClick(u"Command1", [](int) { throw AutomationError(automation::ErrorCode::TypeMismatch); });
    form().onKeyUp(u"Text1", [](int, int) {});
    showAndActivate();
    auto* line = form().window()->findChild<QLabel*>(u"statusLine"_s);
    auto* error = form().window()->findChild<QLabel*>(u"errorStrip"_s);
    QTest::keyClick(widget(u"Text1"), Qt::Key_A);
    ASSERT_TRUE(line && error);
    EXPECT_TRUE(line->isVisible());
    EXPECT_FALSE(error->isVisible());

    const int height = form().statusStrip().height();
    static_cast<QPushButton*>(widget(u"Command1"))->click();
    EXPECT_EQ(m_events.size(), 1u) << "a failed handler refreshes nothing";
    EXPECT_TRUE(error->isVisible());
    EXPECT_FALSE(line->isVisible());
    EXPECT_EQ(error->palette().color(QPalette::WindowText), errorColour(form().window()->palette()));
    EXPECT_NE(errorColour(form().window()->palette()), line->palette().color(QPalette::WindowText));
    EXPECT_EQ(form().statusStrip().height(), height);

    // A dark palette gets a lighter red.
    QPalette dark = form().window()->palette();
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    form().window()->setPalette(dark);
    EXPECT_EQ(error->palette().color(QPalette::WindowText), errorColour(dark));

    QTest::keyClick(widget(u"Text1"), Qt::Key_B);
    EXPECT_EQ(form().errorText(), QString());
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(form().statusText(), u"status 2"_s);
}

TEST_F(StatusHookTest, BackgroundStepsNeitherClearTheErrorNorRefresh)
{
    form().reportError(u"Cannot open x.csv: there is no such file"_s);
    EXPECT_TRUE(form().dispatchEvent([] {}, EventKind::Background));
    EXPECT_EQ(form().errorText(), u"Cannot open x.csv: there is no such file"_s);
    EXPECT_TRUE(m_events.empty());
    EXPECT_FALSE(form().dispatchEvent(
        [] { throw AutomationError(automation::ErrorCode::Overflow); }, EventKind::Background));
    EXPECT_EQ(form().errorText(), u"Run-time error '6': Overflow"_s);
    EXPECT_TRUE(form().dispatchEvent([] {}));
    EXPECT_EQ(form().errorText(), QString());
    EXPECT_EQ(m_events.size(), 1u);
}

TEST_F(StatusHookTest, HookThatRaisesIsReportedLikeAHandler)
{
    form().onStatus(
        [](const EventReport&) -> QString { throw AutomationError(automation::ErrorCode::NotSupported); });
    EXPECT_FALSE(form().dispatchEvent([] {}));
    EXPECT_EQ(form().errorText(), u"Run-time error '438': Object doesn't support this property or method"_s);
}

TEST_F(FormTest, ProgressIsMadeOnFirstNeedAndKeepsTheStripsHeight)
{
    showAndActivate();
    StatusStrip& strip = form().statusStrip();
    EXPECT_EQ(strip.findChild<QProgressBar*>(), nullptr) << "the progress part is made before it is needed";
    EXPECT_FALSE(strip.isProgressShown());
    EXPECT_EQ(strip.progressText(), QString());
    strip.hideProgress();
    const QSize client = form().clientArea()->size();
    const int height = strip.height();
    const int lineHeight = strip.findChild<QLabel*>(u"statusLine"_s)->height();
    strip.showProgress(u"12,288 records read"_s, 0.25);
    QApplication::processEvents();
    EXPECT_TRUE(strip.isProgressShown());
    EXPECT_EQ(strip.progressText(), u"12,288 records read"_s);
    EXPECT_EQ(strip.height(), height);
    EXPECT_EQ(form().clientArea()->size(), client);
    // The height worked out beforehand is the one the part's widgets ask for.
    const auto* bar = strip.findChild<QProgressBar*>(u"loadProgress"_s);
    const auto* cancel = strip.findChild<QToolButton*>(u"cancelLoad"_s);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(cancel, nullptr);
    QProgressBar unfixedBar;
    unfixedBar.setRange(bar->minimum(), bar->maximum());
    unfixedBar.setFont(bar->font());
    QToolButton unfixedCancel;
    unfixedCancel.setText(cancel->text());
    unfixedCancel.setFont(cancel->font());
    const int statusHeight = strip.findChild<QLabel*>(u"statusLine"_s)->fontMetrics().height() + 2;
    EXPECT_EQ(lineHeight,
        std::max({ statusHeight, unfixedBar.sizeHint().height(), unfixedCancel.sizeHint().height() }));
    EXPECT_EQ(bar->height(), lineHeight);
    EXPECT_EQ(cancel->height(), lineHeight);
    strip.hideProgress();
    EXPECT_FALSE(strip.isProgressShown());
}

// Either line's text can be selected with the mouse, to be copied, once
// the mouse is over it.
TEST(StatusStripLines, TextSelectsWithTheMouse)
{
    StatusStrip strip;
    strip.resize(400, strip.sizeHint().height());
    strip.show();
    strip.setStatus(u"Loaded 6 records"_s);
    strip.setError(u"Bad value in record 3"_s);
    for (const char* name : { "statusLine", "errorStrip" }) {
        SCOPED_TRACE(name);
        auto* line = strip.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(line, nullptr);
        strip.setError(QString::fromLatin1(name) == u"errorStrip"_s ? u"Bad value in record 3"_s : QString());
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), line->mapToGlobal(QPointF(2, 2)));
        QCoreApplication::sendEvent(line, &enter);
        QTest::mouseDClick(line, Qt::LeftButton, {},
            QPoint(line->fontMetrics().horizontalAdvance(u"Lo"_s), line->height() / 2));
        EXPECT_TRUE(line->hasSelectedText());
    }
}

// The bands of pixel rows of `image` that show anything but its background.
std::vector<std::pair<int, int>> inkBands(const QImage& image)
{
    const QRgb background = image.pixel(0, 0);
    std::vector<std::pair<int, int>> bands;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = image.pixel(x, y) != background;
        if (ink && (bands.empty() || bands.back().second != y - 1))
            bands.push_back({ y, y });
        else if (ink)
            bands.back().second = y;
    }
    return bands;
}

// A line too long for one takes two, and one too long for two ends the
// second in "…", so that it reads as cut rather than as a message that
// stops mid-word, and no line shows half cut off at the strip's edge; the
// text itself and its tool tip stay whole.
TEST(StatusStripLines, TextTooLongForTwoLinesEndsTheSecondInAnEllipsis)
{
    const QString whole = u"Cannot open iso3166.tab: line 16 has a quote out of place · the lines that start "
                          u"with \"#\" may be comments · Ctrl+Shift+O opens it with options"_s;
    StatusStrip strip;
    strip.resize(300, strip.sizeHint().height());
    strip.show();
    for (const char* name : { "statusLine", "errorStrip" }) {
        SCOPED_TRACE(name);
        const bool error = QString::fromLatin1(name) == u"errorStrip"_s;
        auto* line = strip.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(line, nullptr);
        error ? strip.setError(whole) : (strip.setError({}), strip.setStatus(whole));
        strip.resize(300, strip.sizeHint().height());
        QApplication::processEvents();
        // As when the mouse is elsewhere: over the line, its text is selectable instead.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(line, &leave);
        EXPECT_EQ(error ? strip.error() : strip.status(), whole);
        EXPECT_EQ(line->toolTip(), whole);
        ASSERT_TRUE(line->wordWrap()) << "a line too long for one did not take two";

        const int width = line->contentsRect().width();
        const QStringList shown = inTwoLines(whole, line->font(), width).split(u'\n');
        ASSERT_EQ(shown.size(), 2);
        EXPECT_TRUE(whole.startsWith(shown[0] + u' '));
        EXPECT_TRUE(shown[1].endsWith(u"…"_s));
        for (const QString& each : shown)
            EXPECT_LE(line->fontMetrics().horizontalAdvance(each), width) << each.toStdString();

        const QImage image = line->grab().toImage();
        const auto bands = inkBands(image);
        ASSERT_EQ(bands.size(), 2u) << "not painted as two lines";
        EXPECT_GT(bands.front().first, 0) << "the first line is cut at the top";
        EXPECT_LT(bands.back().second, image.height() - 1) << "the second line is cut at the bottom";
    }
}

// A text that fits two lines shows whole on them, with no "…".
TEST(StatusStripLines, TextThatFitsTwoLinesKeepsEveryWord)
{
    const QFont font;
    const QString text = u"433,703 records saved to kunden.csv in 0.4 s · as it was read"_s;
    const int width = QFontMetrics(font).horizontalAdvance(text) * 2 / 3;
    const QStringList shown = inTwoLines(text, font, width).split(u'\n');
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0] + u' ' + shown[1], text);
}

TEST(StatusStripColour, ErrorColourReadsOnLightAndDarkWindows)
{
    for (const QColor& window :
        { QColor(Qt::white), QColor(240, 240, 240), QColor(30, 30, 30), QColor(Qt::black) }) {
        SCOPED_TRACE(window.name().toStdString());
        QPalette palette;
        palette.setColor(QPalette::Window, window);
        const QColor error = errorColour(palette);
        EXPECT_EQ(error.hslHue(), 0) << "an error is red";
        EXPECT_GE(std::abs(error.lightness() - window.lightness()), 70) << "too little contrast";
    }
}

} // namespace
} // namespace forms
