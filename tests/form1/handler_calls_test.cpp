// Every call each handler makes, grid and controls alike, compared whole
// against a recording grid: a call left out, added or aimed elsewhere fails.

#include "form1/form1.h"
#include "tests/form1/recording_grid.h"
#include "tests/support/find_control.h"
#include "tests/support/printers.h"

#include "automation/ref_counted.h"
#include "report/contract.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace form1 {
namespace {

using testing::CallLog;
using testsupport::findControl;

// Form1, shown, on a recording grid with three records and two rows.
class HandlerCalls {
public:
    HandlerCalls()
    {
        m_log->records = 3;
        m_log->rows = 2;
        m_registry.registerClass(QString::fromUtf16(report::contract::kClassName),
            [log = m_log](QWidget* parent) { return testing::makeRecordingGrid(parent, log); });
        m_window = std::make_unique<Form1>(m_registry);
        testing::recordStandardControls(m_window->form(), m_log);
        m_window->show();
        QApplication::processEvents();
    }

    [[nodiscard]] QWidget& top() const { return *m_window->form().window(); }
    void click(const char16_t* name, int index = -1)
    {
        QTest::mouseClick(findControl<QAbstractButton>(top(), name, index), Qt::LeftButton);
    }
    void type(const QString& text) { QTest::keyClicks(findControl(top(), u"Text1"), text); }
    CallLog& log() { return *m_log; }

private:
    std::shared_ptr<CallLog> m_log = std::make_shared<CallLog>();
    forms::ClassRegistry m_registry;
    std::unique_ptr<Form1> m_window;
};

QStringList filterReportCalls(const QString& pattern)
{
    QStringList calls { u"grid.18 get()"_qs, u"Rows.-4 get()"_qs };
    for (int row = 0; row < 2; ++row) {
        calls << u"grid.13 get()"_qs << u"Columns.1 get()"_qs << u"row.3 get()"_qs << u"row.1 get()"_qs
              << u"record.0 get(Int32(0))"_qs << u"item.3 get()"_qs;
        // Every item reads "value", which the pattern leaves or hides.
        if (!u"value"_qs.contains(pattern))
            calls << u"record.11 put(Boolean(False))"_qs;
    }
    return calls << u"grid.15 method()"_qs;
}

QStringList resetCalls()
{
    QStringList calls { u"grid.14 get()"_qs, u"Records.-4 get()"_qs };
    for (int record = 0; record < 3; ++record)
        calls << u"record.11 put(Boolean(True))"_qs << u"record.0 get(Int32(0))"_qs
              << u"item.5 put(Int16(-1))"_qs;
    return calls << u"grid.15 method()"_qs;
}

struct HandlerCase {
    const char* name;
    std::function<void(HandlerCalls&)> prepare; // its calls are not compared
    std::function<void(HandlerCalls&)> fire;
    QStringList calls;
};

const HandlerCase kHandlerCases[] = {
    { "Resize", {},
        [](HandlerCalls& h) {
            h.top().resize(h.top().size() + QSize(30, 20));
            QApplication::processEvents();
        },
        { u"wndReportControlFiles(-1).Move"_qs } },
    { "Option1_0_click", [](HandlerCalls& h) { h.click(u"Option1", 1); },
        [](HandlerCalls& h) { h.click(u"Option1", 0); }, { u"Text1(-1).SetFocus"_qs } },
    { "Option1_1_click", {}, [](HandlerCalls& h) { h.click(u"Option1", 1); }, { u"Text1(-1).SetFocus"_qs } },
    { "KeyUp_filter_text", {}, [](HandlerCalls& h) { h.type(u"v"_qs); },
        { u"Text1(-1).Text"_qs, uR"(grid.33 put(String("v")))"_qs, u"grid.15 method()"_qs } },
    { "KeyUp_custom_keeps", [](HandlerCalls& h) { h.click(u"Option1", 1); },
        [](HandlerCalls& h) { h.type(u"v"_qs); },
        QStringList { u"Text1(-1).Text"_qs, u"ComboCols(-1).ListIndex"_qs } + filterReportCalls(u"v"_qs) },
    { "KeyUp_custom_hides", [](HandlerCalls& h) { h.click(u"Option1", 1); },
        [](HandlerCalls& h) { h.type(u"x"_qs); },
        QStringList { u"Text1(-1).Text"_qs, u"ComboCols(-1).ListIndex"_qs } + filterReportCalls(u"x"_qs) },
    { "Command1_click", {}, [](HandlerCalls& h) { h.click(u"Command1"); }, resetCalls() },
};

TEST(HandlerCalls, EachHandlerMakesExactlyItsCalls)
{
    for (const HandlerCase& c : kHandlerCases) {
        SCOPED_TRACE(c.name);
        HandlerCalls h;
        if (c.prepare)
            c.prepare(h);
        const std::int64_t baseline = automation::RefCounted::liveObjects();
        h.log().lines.clear();
        c.fire(h);
        EXPECT_EQ(h.log().lines, c.calls + testing::statusLineCalls());
        EXPECT_EQ(automation::RefCounted::liveObjects(), baseline);
    }
}

} // namespace
} // namespace form1
