#include "form1/comparison.h"

#include "automation/automation_error.h"
#include "automation/late_bound.h"
#include "form1/comparison_rules.h"
#include "form1/status_line.h"
#include "report/contract.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QEvent>
#include <QListWidget>
#include <QMainWindow>
#include <QTimer>

#include <bit>

namespace form1 {
namespace {

using automation::Dispatch;
using automation::RefPtr;
using automation::Variant;
using report::contract::RecordBitmap;
namespace contract = report::contract;

// Records read from the grid between two turns of the event loop.
constexpr std::size_t kRecordsPerSlice = 5000;

RefPtr<Dispatch> recordOf(Dispatch& grid, std::int32_t record)
{
    const RefPtr<Dispatch> records
        = automation::getObject(grid, contract::grid::kRecords, contract::kIidRecords);
    return automation::getObject(*records, contract::records::kRecord, contract::kIidRecord, { record });
}

} // namespace

Comparison::Comparison(forms::Form& form, GridSource grid, ContextSource context)
    : m_form(form)
    , m_grid(std::move(grid))
    , m_context(std::move(context))
    , m_dock(new QDockWidget(tr("Comparison"), form.window()))
    , m_panel(new ComparisonPanel(m_dock))
    , m_marker(automation::makeRef<MatchMarker>())
{
    m_inbox->target = this;
    m_dock->setObjectName(QStringLiteral("ComparisonDock"));
    m_dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    m_dock->setWidget(m_panel);
    m_dock->hide();
    form.window()->addDockWidget(Qt::BottomDockWidgetArea, m_dock);

    auto* panelAction = new QAction(tr("Compare the methods"), form.window());
    panelAction->setShortcut(QKeySequence(Qt::Key_F6));
    connect(panelAction, &QAction::triggered, this, [this] { setPanelShown(!isPanelShown()); });
    auto* markAction = new QAction(tr("Highlight matches"), form.window());
    markAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H));
    connect(markAction, &QAction::triggered, this, [this] { setMarking(!isMarking()); });
    form.window()->addActions({ panelAction, markAction });

    connect(m_panel, &ComparisonPanel::recordChosen, this, &Comparison::chooseRecord);
}

Comparison::~Comparison()
{
    const std::lock_guard lock(m_inbox->mutex);
    m_inbox->target = nullptr;
    if (m_run)
        m_run->cancel();
}

void Comparison::filtered(Method method, const FilterContext& context)
{
    m_marker->setFilter(method, context);
    m_frameAsked = true;
}

void Comparison::eventHandled()
{
    // The run in progress compares what the window no longer stands at.
    if (m_run)
        m_run->cancel();
    ++m_generation;
    m_running = false;
    // A filter's own frame goes first: the comparison starts once the grid
    // has painted the rows it rebuilt. Other events repaint no rows.
    if (!std::exchange(m_frameAsked, false) || !isPanelShown() || !m_watchedViewport) {
        scheduleRefresh();
        return;
    }
    // The view lays its rows out on the next pass of the event loop and
    // paints them on the one after; should it paint nothing, a hidden window
    // say, the comparison starts then anyway.
    m_awaitingFrame = true;
    QTimer::singleShot(0, this, [this] { QTimer::singleShot(0, this, [this] { frameDone(); }); });
}

void Comparison::loaded()
{
    m_columns.clear();
    m_column.reset();
    m_reader.reset();
    m_markedGrid = nullptr;
    m_watchedGrid = nullptr;
}

bool Comparison::isPanelShown() const
{
    return !m_dock->isHidden();
}

void Comparison::setPanelShown(bool shown)
{
    if (shown == isPanelShown())
        return;
    QMainWindow* window = m_form.window();
    const bool free = !(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    m_dock->setVisible(shown);
    // The panel takes room of its own below the grid, rather than the grid's.
    if (shown && free) {
        m_grownBy = m_dock->sizeHint().height();
        window->resize(window->width(), window->height() + m_grownBy);
    } else if (!shown && free && m_grownBy > 0) {
        window->resize(window->width(), window->height() - std::exchange(m_grownBy, 0));
    }
    if (shown)
        eventHandled();
}

void Comparison::setMarking(bool marking)
{
    m_marker->setMarking(marking);
    // Handing the marker over again has the view repaint with it.
    m_markedGrid = nullptr;
    attachMarker();
}

void Comparison::frameDone()
{
    if (std::exchange(m_awaitingFrame, false))
        scheduleRefresh();
}

void Comparison::scheduleRefresh()
{
    if (std::exchange(m_refreshPending, true))
        return;
    QTimer::singleShot(0, this, &Comparison::refresh);
}

void Comparison::refresh()
{
    m_refreshPending = false;
    attachMarker();
    if (!isPanelShown())
        return;
    const RefPtr<Dispatch> grid = m_grid();
    if (!grid)
        return;
    try {
        const FilterContext context = m_context();
        if (!readColumn(*grid, context.column)) {
            scheduleRefresh();
            return;
        }
        compare(*grid, context);
        showCurrentRecord();
    } catch (const automation::AutomationError& error) {
        m_running = false;
        m_panel->showNote(tr("The comparison stopped: %1").arg(error.message()));
        emit compared();
    }
}

bool Comparison::readColumn(Dispatch& grid, std::int16_t column)
{
    if (const auto kept = m_columns.find(column); kept != m_columns.end()) {
        m_column = kept->second;
        return true;
    }
    if (!m_reader || m_reader->column() != column)
        m_reader = std::make_unique<ColumnReader>(grid, column);
    if (m_reader->readSlice(kRecordsPerSlice)) {
        m_column = m_columns[column] = m_reader->take();
        m_reader.reset();
        return true;
    }
    m_panel->showNote(tr("Reading the records for the comparison: %1 of %2…")
                          .arg(formatCount(static_cast<qint64>(m_reader->readCount())),
                              formatCount(static_cast<qint64>(m_reader->total()))));
    return false;
}

void Comparison::compare(Dispatch& grid, const FilterContext& context)
{
    if (m_run)
        m_run->cancel();
    const std::uint64_t generation = ++m_generation;
    m_compared = context;
    m_panel->showRules(
        filterTextRule(context.text), customCodeRule(context.text, context.captionOf(context.column)));
    const QString pattern = customPattern(context.text);
    if (!isValidPattern(pattern)) {
        showInvalidPattern(grid, context);
        return;
    }
    std::chrono::nanoseconds filterTextTime {};
    ComparisonInput input = gather(grid, context, filterTextTime);
    input.pattern = std::make_shared<const forms::LikePattern>(pattern);
    m_running = true;
    m_run = std::make_unique<ComparisonRun>(std::move(input), postTo(m_inbox, generation, filterTextTime));
    // A list's ranges ask the locale's collator, which serves one thread only.
    if (pattern.contains(u'['))
        m_run->runHere();
    else
        m_run->start(*QThreadPool::globalInstance());
}

ComparisonRun::Done Comparison::postTo(
    std::shared_ptr<Inbox> inbox, std::uint64_t generation, std::chrono::nanoseconds filterTextTime)
{
    // Called on a pool thread: the result goes to the GUI thread as an
    // event, under the lock that keeps the comparison from going meanwhile.
    return [inbox = std::move(inbox), generation, filterTextTime](ComparisonResult result) {
        const std::lock_guard lock(inbox->mutex);
        if (Comparison* target = inbox->target) {
            QMetaObject::invokeMethod(
                target,
                [target, generation, filterTextTime, result = std::move(result)]() mutable {
                    target->deliver(generation, std::move(result), filterTextTime);
                },
                Qt::QueuedConnection);
        }
    };
}

ComparisonInput Comparison::gather(
    Dispatch& grid, const FilterContext& context, std::chrono::nanoseconds& filterTextTime) const
{
    QElapsedTimer timer;
    timer.start();
    ComparisonInput input;
    input.filterText = RecordBitmap(
        automation::call(grid, contract::grid::kRecordsHolding, { Variant(context.text) }).toString());
    filterTextTime = std::chrono::nanoseconds(timer.nsecsElapsed());
    // No FilterText in force holds back no record.
    input.gridFilter = context.gridFilter.isEmpty()
        ? RecordBitmap::filled(m_column->size())
        : RecordBitmap(
            automation::call(grid, contract::grid::kRecordsHolding, { Variant(context.gridFilter) })
                .toString());
    input.visible = RecordBitmap(automation::get(grid, contract::grid::kVisibleRecords).toString());
    input.records = m_column->size();
    input.column = m_column;
    return input;
}

void Comparison::deliver(
    std::uint64_t generation, ComparisonResult result, std::chrono::nanoseconds filterTextTime)
{
    if (generation != m_generation)
        return;
    m_running = false;
    try {
        showResult(result, filterTextTime);
    } catch (const automation::AutomationError& error) {
        m_panel->showNote(tr("The comparison stopped: %1").arg(error.message()));
    }
    emit compared();
}

void Comparison::showResult(const ComparisonResult& result, std::chrono::nanoseconds filterTextTime)
{
    const FilterContext& context = m_compared;
    m_panel->showMethods({
        { tr("Grid FilterText"), formatRecords(static_cast<qint64>(result.filterTextCount)),
            formatDuration(filterTextTime), {} },
        { tr("Custom Code, fresh"), formatRecords(static_cast<qint64>(result.freshCount)),
            formatDuration(result.customTime), tr("every record, as just after a Reset") },
        { tr("Custom Code as it stands"), formatRecords(static_cast<qint64>(result.standingCount)), {},
            narrowedBy(context) },
    });
    const RefPtr<Dispatch> grid = m_grid();
    std::vector<DisagreementLine> lines;
    for (const Verdict& v : result.listed) {
        const RefPtr<Dispatch> record = recordOf(*grid, v.record);
        QStringList shown = valuesOf(*record, context);
        // Empty values at the end tell nothing, and joined they read as stray dots.
        while (!shown.isEmpty() && shown.back().isEmpty())
            shown.removeLast();
        const QString values = shown.join(QStringLiteral(" · "));
        const QString reasons = reasonsFor(*record, v, context).join(QStringLiteral("; "));
        lines.push_back({ v.record, QStringLiteral("%1: %2 — %3").arg(verdictWords(v), reasons, values) });
    }
    m_panel->showDisagreements(lines, result.disagreements);
}

void Comparison::showInvalidPattern(Dispatch& grid, const FilterContext& context)
{
    QElapsedTimer timer;
    timer.start();
    const RecordBitmap holders(
        automation::call(grid, contract::grid::kRecordsHolding, { Variant(context.text) }).toString());
    const std::chrono::nanoseconds filterTextTime(timer.nsecsElapsed());
    std::size_t count = 0;
    for (const QChar unit : holders.units())
        count += static_cast<std::size_t>(std::popcount(static_cast<unsigned>(unit.unicode())));
    const QString error = automation::AutomationError(automation::ErrorCode::InvalidPatternString).message();
    m_panel->showMethods({
        { tr("Grid FilterText"), formatRecords(static_cast<qint64>(count)), formatDuration(filterTextTime),
            {} },
        { tr("Custom Code, fresh"), error, {}, {} },
        { tr("Custom Code as it stands"), error, {}, {} },
    });
    m_panel->showNote(tr("Custom Code cannot compare: the text is not a valid pattern."));
    m_running = false;
    emit compared();
}

void Comparison::chooseRecord(std::int32_t record)
{
    try {
        const RefPtr<Dispatch> grid = m_grid();
        const bool shown = automation::isTrue(
            automation::call(*grid, contract::grid::kShowRecord, { Variant(record) }).toBoolean());
        if (shown) {
            m_panel->showChoice(tr("Record %1 is the grid's current row.").arg(formatCount(record + 1)));
            showCurrentRecord();
            return;
        }
        const RefPtr<Dispatch> chosen = recordOf(*grid, record);
        m_panel->showChoice(tr("Record %1 is not in the grid: %2.")
                                .arg(formatCount(record + 1), whatHides(*chosen, m_compared)));
    } catch (const automation::AutomationError& error) {
        m_panel->showChoice(error.message());
    }
}

void Comparison::showCurrentRecord()
{
    const RefPtr<Dispatch> grid = m_grid();
    const std::int32_t current = automation::get(*grid, contract::grid::kCurrentRecord).toInt32();
    if (current < 0) {
        m_panel->showCurrent(tr("No record is current in the grid."));
        return;
    }
    const RefPtr<Dispatch> record = recordOf(*grid, current);
    const QString why = whyShown(*record, m_marker->method(), m_marker->context());
    m_panel->showCurrent(
        tr("Current record %1: %2")
            .arg(formatCount(current + 1), why.isEmpty() ? tr("shown, with no filter in force") : why));
}

void Comparison::attachMarker()
{
    const RefPtr<Dispatch> grid = m_grid();
    if (!grid || grid.get() == m_markedGrid)
        return;
    m_markedGrid = grid.get();
    try {
        automation::put(*grid, contract::grid::kMatchMarker, Variant(RefPtr<Dispatch>(m_marker)));
    } catch (const automation::AutomationError&) {
        // A grid without markers shows its cells plain.
    }
    QWidget* widget = m_form.control(u"wndReportControlFiles").widget();
    if (widget == m_watchedGrid)
        return;
    m_watchedGrid = widget;
    widget->installEventFilter(this);
    auto* area = qobject_cast<QAbstractScrollArea*>(widget);
    m_watchedViewport = area ? area->viewport() : widget;
    if (area)
        m_watchedViewport->installEventFilter(this);
}

bool Comparison::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && watched == m_watchedViewport)
        frameDone(); // the refresh runs from the event loop, once this paint is done
    const bool userMoved = event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyRelease;
    if (userMoved && isPanelShown()) {
        QTimer::singleShot(0, this, [this] {
            try {
                showCurrentRecord();
            } catch (const automation::AutomationError&) {
                m_panel->showCurrent({});
            }
        });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace form1
