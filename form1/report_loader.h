#pragma once

// Loads records from outside into the window's grid while the window goes on
// answering: a worker thread reads and parses, and the GUI thread hands the
// rows to a new grid, one block per turn of its event loop.
//
//   ReportLoader loader(form, statusLine, [&] { /* refill the column list */ });
//   loader.start(ReportSource::file(u"people.csv"_s));
//   loader.waitForFinished();      // tests and benchmarks; the window just goes on
//
// The new grid is made through the class factory the window was built with
// and stays hidden while it fills. When the load succeeds it takes the old
// grid's place (name, geometry, tab order, focus) and the old grid goes; when
// it fails or is cancelled the new grid goes, so the records shown before
// stay and nothing half-loaded remains. A load that takes more than about
// 100 ms shows a progress bar with the records read so far and a Cancel
// button; Esc cancels too.

#include "data/background_reader.h"
#include "data/csv_reader.h"
#include "data/read_options.h"
#include "form1/report_feeder.h"
#include "form1/status_line.h"
#include "forms/form.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QShortcut;

namespace form1 {

/// What to load: a name for the messages and a reader for the worker thread.
struct ReportSource {
    QString name; // "people.csv"; empty for generated records
    data::BackgroundReader::Read read;
    // What the load line adds once the load has succeeded (" · read as
    // Windows-1252"); the reader writes it on the worker thread before it ends.
    std::shared_ptr<QString> note = std::make_shared<QString>();
    // How a file was read, written with the note: what a save over it writes again.
    std::shared_ptr<data::ReadSummary> summary = std::make_shared<data::ReadSummary>();

    /// The delimited file `path`, read with `options` (report_source.cpp).
    [[nodiscard]] static ReportSource file(const QString& path, const data::ReadOptions& options = {});
    /// `count` seeded sample-shaped records.
    [[nodiscard]] static ReportSource generated(qint64 count);
};

class ReportLoader {
public:
    /// Loads into `form`'s control "wndReportControlFiles"; `loaded` runs
    /// once a new grid has taken its place.
    ReportLoader(forms::Form& form, StatusLine& status, std::function<void()> loaded);
    ~ReportLoader();
    ReportLoader(const ReportLoader&) = delete;
    ReportLoader& operator=(const ReportLoader&) = delete;

    /// Cancels a load in progress, then starts loading `source`. Raises what
    /// the class factory raises.
    void start(ReportSource source);
    /// Stops the load in progress, if any; the records shown stay.
    void cancel();

    [[nodiscard]] bool isLoading() const { return m_reader != nullptr; }
    /// The records added to the new grid so far.
    [[nodiscard]] qint64 recordsRead() const { return m_feeder ? m_feeder->recordsAdded() : 0; }
    /// Runs the event loop until no load is in progress.
    void waitForFinished();
    /// The most records a load may add, kMaxRecords unless a test lowers it.
    void setRecordLimit(qint64 limit) { m_recordLimit = limit; }

private:
    void wake();
    void step();
    void feedOne();
    void succeed();
    void fail(const QString& reason);
    void drop();
    void showProgress();

    forms::Form& m_form;
    StatusLine& m_status;
    std::function<void()> m_loaded;
    QObject m_context; // where the worker's wake-ups are delivered
    QTimer m_tick;
    QTimer m_poll; // brings the progress bar up to date while no block comes
    QString m_name;
    std::shared_ptr<QString> m_note;
    QElapsedTimer m_clock;
    std::unique_ptr<QShortcut> m_escape;
    QPointer<QWidget> m_widget;
    automation::RefPtr<automation::Dispatch> m_object;
    std::optional<ReportFeeder> m_feeder;
    qint64 m_recordLimit = kMaxRecords;
    qint64 m_shownAt = -1; // when the progress bar was last brought up to date
    std::unique_ptr<data::BackgroundReader> m_reader;
};

} // namespace form1
