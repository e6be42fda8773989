#pragma once

// The comparison made visible: a panel beside the grid showing both methods
// on the text in the filter box, the records on which they part and why, and
// the marker that has the grid highlight each method's matches.
//
//   Comparison comparison(form, [&] { return grid(); }, [&] { return context(); });
//   comparison.filtered(Method::CustomCode, context);   // from a handler: no call to the grid
//   comparison.eventHandled();                          // after every event
//
// It reads and never writes: it hides no record, sets no FilterText and
// raises no event. Its calls to the grid come after the event's own, from
// the event loop, so a key's filter runs and paints first. A newer event
// drops the comparison in progress and starts it again; nothing waits for it.

#include "automation/dispatch.h"
#include "form1/comparison_panel.h"
#include "form1/comparison_run.h"
#include "form1/match_marker.h"
#include "forms/form.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

class QDockWidget;

namespace form1 {

class Comparison final : public QObject {
    Q_OBJECT

public:
    using GridSource = std::function<automation::RefPtr<automation::Dispatch>()>;
    /// What the window stands at now.
    using ContextSource = std::function<FilterContext()>;

    Comparison(forms::Form& form, GridSource grid, ContextSource context);
    ~Comparison() override;

    /// A key release or a Reset left `method`'s filter in force; the marker
    /// follows at once, so the repaint the filter asked for marks its matches.
    void filtered(Method method, const FilterContext& context);
    /// After every event: the marker goes to a new grid, and the panel, if
    /// shown, compares again.
    void eventHandled();
    /// A new grid's records: what was read of the old one goes.
    void loaded();

    [[nodiscard]] bool isPanelShown() const;
    void setPanelShown(bool shown);
    [[nodiscard]] bool isMarking() const { return m_marker->isMarking(); }
    void setMarking(bool marking);

    [[nodiscard]] ComparisonPanel& panel() const { return *m_panel; }
    [[nodiscard]] MatchMarker& marker() const { return *m_marker; }
    /// Whether the panel shows the comparison of the window as it stands.
    [[nodiscard]] bool isIdle() const { return !m_refreshPending && !m_running && !m_awaitingFrame; }

signals:
    /// The panel shows a finished comparison.
    void compared();

private:
    // Where a run's result goes: nowhere once the comparison has gone.
    struct Inbox {
        std::mutex mutex;
        Comparison* target = nullptr;
    };

    /// The frame a filter asked for has been painted, or will not be.
    void frameDone();
    void scheduleRefresh();
    void refresh();
    void compare(automation::Dispatch& grid, const FilterContext& context);
    [[nodiscard]] bool readColumn(automation::Dispatch& grid, std::int16_t column);
    void deliver(std::uint64_t generation, ComparisonResult result, std::chrono::nanoseconds filterTextTime);
    void showResult(const ComparisonResult& result, std::chrono::nanoseconds filterTextTime);
    void showInvalidPattern(automation::Dispatch& grid, const FilterContext& context);
    void chooseRecord(std::int32_t record);
    void showCurrentRecord();
    void attachMarker();
    [[nodiscard]] bool eventFilter(QObject* watched, QEvent* event) override;

    forms::Form& m_form;
    GridSource m_grid;
    ContextSource m_context;
    QDockWidget* m_dock; // owned by the window
    ComparisonPanel* m_panel; // owned by the dock
    automation::RefPtr<MatchMarker> m_marker;
    automation::Dispatch* m_markedGrid = nullptr; // the grid the marker was handed to
    QWidget* m_watchedGrid = nullptr;
    QWidget* m_watchedViewport = nullptr; // where the grid paints its rows
    std::shared_ptr<Inbox> m_inbox = std::make_shared<Inbox>();
    std::unique_ptr<ComparisonRun> m_run;
    std::unique_ptr<ColumnReader> m_reader;
    std::map<std::int16_t, std::shared_ptr<const ColumnSnapshot>> m_columns; // by column, kept until a load
    std::shared_ptr<const ColumnSnapshot> m_column; // the one compared now
    FilterContext m_compared; // what the run in progress compares
    std::uint64_t m_generation = 0;
    bool m_awaitingFrame = false; // after a filter, until the grid has painted the rows it rebuilt
    bool m_frameAsked = false; // the event being handled rebuilt the rows
    bool m_refreshPending = false;
    bool m_running = false;
    int m_grownBy = 0; // what showing the panel added to the window's height
};

} // namespace form1
