// Every handler, made to fail at each of its calls in turn: the k-th call of
// the grid, of an object it handed out or of a standard control raises. What
// came before stays done, nothing after runs, the error shows, every
// reference is released and the next event works.

#include "tests/form1/failing_grid.h"
#include "tests/form1/form1_probe.h"
#include "tests/support/find_control.h"

#include "automation/ref_counted.h"
#include "report/contract.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <ostream>

namespace form1 {
namespace {

using testing::FaultPlan;
using testsupport::findControl;

enum class Handler {
    Load,
    Resize,
    Option0Click,
    Option1Click,
    KeyUpFilterText,
    KeyUpCustom,
    Command1Click,
    LoadReport,
    FilterReport,
};

const std::pair<Handler, const char*> kHandlerNames[] = {
    { Handler::Load, "Load" },
    { Handler::Resize, "Resize" },
    { Handler::Option0Click, "Option0Click" },
    { Handler::Option1Click, "Option1Click" },
    { Handler::KeyUpFilterText, "KeyUpFilterText" },
    { Handler::KeyUpCustom, "KeyUpCustom" },
    { Handler::Command1Click, "Command1Click" },
    { Handler::LoadReport, "LoadReport" },
    { Handler::FilterReport, "FilterReport" },
};

const char* nameOf(Handler handler)
{
    for (const auto& [h, name] : kHandlerNames) {
        if (h == handler)
            return name;
    }
    return "?";
}

// Form1 on the real grid wrapped to fail, with the standard controls failing too.
class FaultWindow {
public:
    FaultWindow()
    {
        m_registry.registerClass(QString::fromUtf16(report::contract::kClassName),
            [this](QWidget* parent) { return testing::makeFailingGrid(parent, m_plan, &m_model); });
        m_window = std::make_unique<Form1>(m_registry);
        testing::failStandardControls(m_window->form(), m_plan);
    }

    [[nodiscard]] Form1& window() { return *m_window; }
    [[nodiscard]] forms::Form& form() { return m_window->form(); }
    [[nodiscard]] FaultPlan& plan() { return *m_plan; }
    [[nodiscard]] const report::ReportModel& model() const { return *m_model; }
    [[nodiscard]] QWidget& top() const { return *m_window->form().window(); }
    [[nodiscard]] QAbstractItemView* view() const
    {
        return findControl<QAbstractItemView>(top(), u"wndReportControlFiles");
    }

    void show()
    {
        m_window->show();
        QApplication::processEvents();
    }
    void click(const char16_t* name, int index = -1)
    {
        QTest::mouseClick(findControl<QAbstractButton>(top(), name, index), Qt::LeftButton);
    }
    void type(const QString& text) { QTest::keyClicks(findControl(top(), u"Text1"), text); }

    /// What the calls so far have done, one line per aspect.
    [[nodiscard]] QStringList snapshot(const QSignalSpy& resets) const;

private:
    std::shared_ptr<FaultPlan> m_plan = std::make_shared<FaultPlan>();
    automation::RefPtr<report::ReportModel> m_model;
    forms::ClassRegistry m_registry;
    std::unique_ptr<Form1> m_window;
};

QStringList FaultWindow::snapshot(const QSignalSpy& resets) const
{
    const report::ReportModel& m = model();
    QStringList columns;
    for (std::size_t c = 0; c < m.columnCount(); ++c)
        columns << m.column(c).caption;
    QStringList lines { u"columns "_qs + columns.join(u'|') };
    for (std::size_t r = 0; r < m.recordCount(); ++r) {
        QStringList items;
        for (std::size_t i = 0; i < m.itemCount(r); ++i)
            items << m.displayText(r, static_cast<std::int64_t>(i));
        const QString mark = m.itemCount(r) > 0 ? QString::number(m.itemMark(r, 0)) : u"-"_qs;
        lines << u"record %1 %2 visible %3 mark %4"_qs.arg(r)
                     .arg(items.join(u'/'))
                     .arg(m.isRecordVisible(r))
                     .arg(mark);
    }
    QStringList rows;
    for (std::int32_t row : m.rows())
        rows << QString::number(row);
    lines << u"rows "_qs + rows.join(u',') << u"filter text '"_qs + m.filterText() + u'\''
          << u"loaded %1, model resets %2, view rows %3"_qs.arg(m.isLoaded())
                 .arg(resets.count())
                 .arg(view()->model()->rowCount());
    const auto* combo = findControl<QComboBox>(top(), u"ComboCols");
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    const QRect grid = view()->geometry();
    const QWidget* focus = QApplication::focusWidget();
    lines << u"ComboCols %1 at %2"_qs.arg(entries.join(u'|')).arg(combo->currentIndex())
          << u"grid at %1,%2 %3x%4"_qs.arg(grid.x()).arg(grid.y()).arg(grid.width()).arg(grid.height())
          << u"focus "_qs + (focus ? focus->objectName() + focus->property("Index").toString() : u"none"_qs)
          << u"UseFilterText %1"_qs.arg(Form1Probe::usesFilterText(*m_window));
    return lines;
}

// Brings the window to where the handler is about to run; no call fails here.
void prepare(FaultWindow& w, Handler handler)
{
    if (handler == Handler::Load || handler == Handler::LoadReport)
        return;
    w.show();
    if (handler == Handler::Option0Click || handler == Handler::KeyUpCustom
        || handler == Handler::Command1Click)
        w.click(u"Option1", 1);
    if (handler == Handler::Command1Click)
        w.type(u"e"_qs); // hides some records, for Reset to show again
}

void fire(FaultWindow& w, Handler handler)
{
    switch (handler) {
    case Handler::Load: return Form1Probe::raiseLoad(w.window());
    case Handler::Resize: {
        QWidget& frame = w.top();
        frame.resize(frame.size() + QSize(40, 30));
        QApplication::processEvents();
        return;
    }
    case Handler::Option0Click: return w.click(u"Option1", 0);
    case Handler::Option1Click: return w.click(u"Option1", 1);
    case Handler::KeyUpFilterText:
    case Handler::KeyUpCustom: return w.type(u"e"_qs);
    case Handler::Command1Click: return w.click(u"Command1");
    case Handler::LoadReport: w.form().dispatchEvent([&] { w.window().LoadReport(); }); return;
    case Handler::FilterReport: {
        const automation::RefPtr<automation::Dispatch> grid
            = w.form().control(u"wndReportControlFiles").object();
        w.form().dispatchEvent([&] { Form1Probe::FilterReport(grid, 0, u"e"_qs); });
        return;
    }
    }
}

// A run with no failure: every call the handler makes, and what had been
// done before each of them.
struct Reference {
    QStringList calls;
    std::vector<QStringList> before;
};

const Reference& referenceRun(Handler handler)
{
    static std::map<Handler, Reference> runs;
    if (const auto found = runs.find(handler); found != runs.end())
        return found->second;
    Reference& run = runs[handler];
    FaultWindow w;
    prepare(w, handler);
    QSignalSpy resets(w.view()->model(), &QAbstractItemModel::modelReset);
    w.plan().calls.clear();
    w.plan().beforeCall = [&] { run.before.push_back(w.snapshot(resets)); };
    fire(w, handler);
    w.plan().beforeCall = nullptr;
    run.calls = w.plan().calls;
    return run;
}

struct FaultCase {
    Handler handler;
    int k;
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << nameOf(c.handler) << " failing at call " << c.k;
}

std::vector<FaultCase> everyCall()
{
    std::vector<FaultCase> cases;
    for (const auto& [handler, name] : kHandlerNames) {
        const int n = static_cast<int>(referenceRun(handler).calls.size());
        for (int k = 1; k <= n; ++k)
            cases.push_back({ handler, k });
    }
    return cases;
}

// The rows a rebuild must give: every visible record that passes the grid's FilterText.
int recordsPassing(const report::ReportModel& m)
{
    int passing = 0;
    for (std::size_t r = 0; r < m.recordCount(); ++r) {
        bool passes = m.filterText().isEmpty();
        if (!m.isRecordVisible(r))
            continue;
        for (std::size_t i = 0; i < m.itemCount(r) && !passes; ++i)
            passes = m.displayText(r, static_cast<std::int64_t>(i))
                         .contains(m.filterText(), Qt::CaseInsensitive);
        passing += passes;
    }
    return passing;
}

class FaultInjection : public ::testing::TestWithParam<FaultCase> { };

TEST_P(FaultInjection, FailsAtCallK)
{
    const auto [handler, k] = GetParam();
    const Reference& reference = referenceRun(handler);
    ASSERT_LE(k, reference.calls.size()) << "the handler makes fewer calls than when the cases were listed";
    SCOPED_TRACE("the failing call: " + reference.calls.at(k - 1).toStdString());

    FaultWindow w;
    prepare(w, handler);
    QSignalSpy resets(w.view()->model(), &QAbstractItemModel::modelReset);
    const std::int64_t baseline = automation::RefCounted::liveObjects();
    w.plan().calls.clear();
    w.plan().failAt = k;
    fire(w, handler);

    EXPECT_EQ(w.plan().calls, reference.calls.mid(0, k)) << "the handler must stop at call k";
    EXPECT_EQ(w.snapshot(resets), reference.before.at(k - 1)) << "what came before call k must stay done";
    // Calls after FilterReport's RebuildRows are the status line's, which
    // the runtime makes once the handler has done its work.
    const bool insideFilterReport = k - 1 <= reference.calls.indexOf(u"grid.15 method()"_qs);
    if ((handler == Handler::FilterReport || handler == Handler::KeyUpCustom) && insideFilterReport) {
        EXPECT_EQ(resets.count(), 0) << "RebuildRows after a failure inside FilterReport";
    }
    EXPECT_EQ(w.form().errorText(), FaultPlan::errorText(k));
    EXPECT_EQ(automation::RefCounted::liveObjects(), baseline) << "a reference was kept";

    // The next events run as if nothing had happened: choosing the grid's own
    // filter (which takes the focus, so only on a shown window), then a key
    // release, which must filter by it.
    w.plan().failAt = 0;
    if (w.top().isVisible()) {
        Form1Probe::raiseOptionClick(w.window(), 0);
        EXPECT_TRUE(w.form().errorText().isEmpty()) << w.form().errorText().toStdString();
    }
    EXPECT_TRUE(Form1Probe::usesFilterText(w.window()));
    findControl<QLineEdit>(w.top(), u"Text1")->insert(u"n"_qs);
    Form1Probe::raiseKeyUp(w.window());
    EXPECT_TRUE(w.form().errorText().isEmpty()) << w.form().errorText().toStdString();
    EXPECT_EQ(w.model().filterText(), findControl<QLineEdit>(w.top(), u"Text1")->text());
    EXPECT_EQ(w.view()->model()->rowCount(), recordsPassing(w.model()));
    EXPECT_EQ(automation::RefCounted::liveObjects(), baseline);
}

INSTANTIATE_TEST_SUITE_P(EveryCall, FaultInjection, ::testing::ValuesIn(everyCall()),
    [](const ::testing::TestParamInfo<FaultCase>& info) {
        return std::string(nameOf(info.param.handler)) + "_" + std::to_string(info.param.k);
    });

} // namespace
} // namespace form1
