#include "form1/form1.h"

#include "automation/automation_error.h"
#include "automation/enumerator.h"
#include "automation/late_bound.h"
#include "form1/comparison_rules.h"
#include "form1/form1_design.h"
#include "form1/grid_notices.h"
#include "form1/paste_limit.h"
#include "forms/like.h"
#include "forms/status_strip.h"
#include "forms/text_functions.h"
#include "report/contract.h"

#include <QLineEdit>
#include <QMainWindow>

#include <algorithm>

namespace form1 {

using automation::Boolean;
using automation::Dispatch;
using automation::RefPtr;
using automation::Variant;
namespace contract = report::contract;

namespace {
// The band of controls along the top; the grid fills the client area below it.
constexpr float kBandHeight = 500.0f;

} // namespace

Form1::Form1(const forms::ClassRegistry& registry)
    : m_form(std::make_unique<forms::Form>(form1Design(), registry))
    , m_loader(*m_form, m_status,
          [this] {
              listLoadedColumns();
              nameLoadedRecords();
              QWidget* grid = m_form->control(u"wndReportControlFiles").widget();
              m_gridNotices->follow(grid);
              // Records from a file show numbers as spreadsheets do; the sample keeps its look.
              grid->setProperty(contract::view::kAlignNumbersRight, true);
          })
    , m_commands(new OpenCommands(*m_form->window(), [this](const QString& path) { openFile(path); }))
    , m_saves(new SaveCommands(*m_form, m_status))
    , m_gridNotices(new GridNotices(*m_form, m_status, m_form->window()))
    , m_pasteLimit(new PasteLimit(*qobject_cast<QLineEdit*>(m_form->control(u"Text1").widget())))
{
    m_gridNotices->follow(m_form->control(u"wndReportControlFiles").widget());
    m_pasteLimit->onCut([this] { showCutPaste(); });
    m_commands->setOpenWithOptions(
        [this](const QString& path) { openWithOptions(path); }, [this] { return failedFile(); });
    m_commands->onDialogClosed([this] { keepNoticeAfterDialog(); });
    m_comparison = std::make_unique<Comparison>(
        *m_form, [this] { return wndReportControlFiles(); }, [this] { return currentFilterContext(); });
    m_form->onStatus([this](const forms::EventReport& event) {
        m_statusLine = m_status.after(event, *wndReportControlFiles());
        m_form->statusStrip().setRecordCount(withPasteNote(m_status.recordCount()));
        // A new size changes nothing the comparison shows.
        if (event.kind != forms::EventKind::Resize)
            m_comparison->eventHandled();
        return withPasteNote(m_statusLine);
    });
    m_form->onLoad([this] { formLoad(); });
    m_form->onResize([this](float width, float height) { formResize(width, height); });
    m_form->onClick(u"Option1", [this](int index) { option1Click(index); });
    m_form->onKeyUp(u"Text1", [this](int keyCode, int shift) { text1KeyUp(keyCode, shift); });
    m_form->onKeyUpMerge(u"Text1",
        [this](const QString& earlier, const QString& last) { return isKeyUpRedundant(earlier, last); });
    m_form->onClick(u"Command1", [this](int) { command1Click(); });
}

Form1::~Form1() = default;

void Form1::showCutPaste()
{
    m_form->statusStrip().setStatus(withPasteNote(m_statusLine));
    m_form->statusStrip().setRecordCount(withPasteNote(m_status.recordCount()));
}

QString Form1::withPasteNote(const QString& line) const
{
    // First, since the line is cut at the window's edge, and a long filter text fills it.
    return m_pasteLimit->isStillCut() ? m_pasteLimit->note() + QStringLiteral(" · ") + line : line;
}

void Form1::show()
{
    m_form->show();
}

RefPtr<Dispatch> Form1::wndReportControlFiles() const
{
    return m_form->control(u"wndReportControlFiles").object();
}

void Form1::formLoad()
{
    LoadReport();
    addColumnCaptions();
}

void Form1::addColumnCaptions()
{
    forms::Control& comboCols = m_form->control(u"ComboCols");
    // A file may have a million columns: the list takes their captions in one go.
    const forms::Control::EntriesInOneGo entries(comboCols);
    const RefPtr<Dispatch> columns
        = automation::getObject(*wndReportControlFiles(), contract::grid::kColumns, contract::kIidColumns);
    for (const Variant& element : automation::each(*columns)) {
        const RefPtr<Dispatch> column = element.toObject()->queryInterface(contract::kIidColumn);
        m_captions << automation::get(*column, contract::column::kCaption).toString();
        comboCols.addItem(m_captions.back());
    }
    comboCols.setListIndex(0);
}

void Form1::formResize(float scaleWidth, float scaleHeight)
{
    // A client area shorter than the band (a minimised window, say) leaves
    // the grid no room: it gets a height of 0, never a negative one.
    const float gridHeight = std::max(0.0f, scaleHeight - kBandHeight);
    m_form->control(u"wndReportControlFiles").move(0.0f, kBandHeight, scaleWidth, gridHeight);
}

void Form1::option1Click(int index)
{
    UseFilterText = automation::toBoolean(index == 0);
    m_form->control(u"Text1").setFocus();
}

void Form1::text1KeyUp(int /*keyCode*/, int /*shift*/)
{
    // Every release counts, also of keys that leave the text as it was.
    const QString text = m_form->control(u"Text1").text();
    if (automation::isTrue(UseFilterText)) {
        const RefPtr<Dispatch> grid = wndReportControlFiles();
        automation::put(*grid, contract::grid::kFilterText, text);
        m_gridFilter = text;
        automation::call(*grid, contract::grid::kRebuildRows);
        m_comparison->filtered(Method::FilterText, filterContext(text, 0));
        return;
    }
    const std::int16_t columnIndex = m_form->control(u"ComboCols").listIndex();
    FilterReport(wndReportControlFiles(), columnIndex, text);
    noteNarrowing(text, columnIndex);
    m_comparison->filtered(Method::CustomCode, filterContext(text, columnIndex));
}

bool Form1::isKeyUpRedundant(const QString& earlier, const QString& last) const
{
    // The grid keeps only the last FilterText it was given, and rebuilds from it alone.
    if (automation::isTrue(UseFilterText))
        return true;
    // Custom Code hides, in turn, the shown records that fail each pattern.
    // A valid pattern that extends an earlier one matches only values the
    // earlier one matches too, so the earlier hides nothing the last would
    // not. An invalid earlier one hides nothing at all.
    return earlier == last || (last.startsWith(earlier) && isValidPattern(customPattern(last)));
}

void Form1::command1Click()
{
    const RefPtr<Dispatch> grid = wndReportControlFiles();
    const RefPtr<Dispatch> records
        = automation::getObject(*grid, contract::grid::kRecords, contract::kIidRecords);
    for (const Variant& element : automation::each(*records)) {
        const RefPtr<Dispatch> record = element.toObject()->queryInterface(contract::kIidRecord);
        automation::put(*record, contract::record::kVisible, Boolean::True);
        const RefPtr<Dispatch> item = automation::getObject(
            *record, contract::record::kItem, contract::kIidRecordItem, { std::int32_t { 0 } });
        automation::put(*item, contract::item::kMark, std::int16_t { -1 });
    }
    automation::call(*grid, contract::grid::kRebuildRows);
    // What stays in force after a Reset is the grid's FilterText alone.
    m_narrowings.clear();
    m_comparison->filtered(
        m_gridFilter.isEmpty() ? Method::None : Method::FilterText, filterContext(m_gridFilter, 0));
}

FilterContext Form1::filterContext(const QString& text, std::int16_t column) const
{
    return { text, column, m_captions, m_gridFilter, m_narrowings };
}

FilterContext Form1::currentFilterContext() const
{
    return filterContext(m_form->control(u"Text1").text(), m_form->control(u"ComboCols").listIndex());
}

void Form1::noteNarrowing(const QString& text, std::int16_t column)
{
    // An empty text hides nothing, so it narrowed nothing.
    const Narrowing narrowing { text, column };
    if (!text.isEmpty() && (m_narrowings.empty() || m_narrowings.back() != narrowing))
        m_narrowings.push_back(narrowing);
}

} // namespace form1
