#include "form1/report_loader.h"

#include "data/file_source.h"
#include "data/read_error.h"
#include "data/sample_rows.h"
#include "form1/kept_notice.h"
#include "forms/status_strip.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QScopeGuard>
#include <QShortcut>

#include <algorithm>
#include <new>
#include <stdexcept>

namespace form1 {

namespace {

constexpr auto kGrid = u"wndReportControlFiles";
// A load shorter than this finishes before a progress bar would be worth showing.
constexpr qint64 kProgressAfterMs = 100;
constexpr qint64 kProgressEveryMs = 100;

} // namespace

ReportSource ReportSource::generated(qint64 count)
{
    return { {}, [count](data::RowSink& sink) {
                if (count > kMaxRecords)
                    throw data::ReadError(
                        QStringLiteral("Cannot generate %1 records: a grid holds at most %2")
                            .arg(formatCount(count), formatCount(kMaxRecords)));
                try {
                    data::generateSampleRows(count, sink);
                } catch (const std::bad_alloc&) {
                    throw data::ReadError(QStringLiteral("Cannot generate records: not enough memory"));
                }
            } };
}

ReportLoader::ReportLoader(forms::Form& form, StatusLine& status, std::function<void()> loaded)
    : m_form(form)
    , m_status(status)
    , m_loaded(std::move(loaded))
{
    m_tick.setSingleShot(true);
    m_tick.setInterval(0);
    QObject::connect(&m_tick, &QTimer::timeout, &m_context, [this] { step(); });
    // Progress comes from the worker between blocks too: a file of long rows
    // may take seconds to fill one.
    m_poll.setInterval(kProgressEveryMs / 5);
    QObject::connect(&m_poll, &QTimer::timeout, &m_context, [this] { showProgress(); });
    m_form.statusStrip().onCancel([this] { cancel(); });
    m_escape = std::make_unique<QShortcut>(QKeySequence(Qt::Key_Escape), m_form.window());
    m_escape->setEnabled(false);
    QObject::connect(m_escape.get(), &QShortcut::activated, &m_context, [this] {
        cancel();
        keepNoticeThroughKeyRelease(m_status, m_form, m_context);
    });
}

ReportLoader::~ReportLoader()
{
    drop();
}

void ReportLoader::start(ReportSource source)
{
    drop();
    m_form.reportError({});
    m_name = source.name;
    m_note = source.note;
    m_clock.start();
    m_shownAt = -1;
    // A grid that fails before the worker starts must not stay behind, hidden.
    auto undo = qScopeGuard([this] { drop(); });
    forms::CreatedObject created = m_form.createObject(kGrid);
    m_widget = created.widget;
    m_object = std::move(created.object);
    m_feeder.emplace(m_object, m_recordLimit);
    m_escape->setEnabled(true);
    m_form.statusStrip().setStatus(
        m_name.isEmpty() ? QStringLiteral("Generating records…") : QStringLiteral("Opening %1…").arg(m_name));
    // The worker may only post: the wake-up runs here, on the GUI thread.
    m_reader = std::make_unique<data::BackgroundReader>(std::move(source.read), [this] {
        QMetaObject::invokeMethod(
            &m_context, [this] { wake(); }, Qt::QueuedConnection);
    });
    m_poll.start();
    undo.dismiss();
}

void ReportLoader::cancel()
{
    if (!isLoading())
        return;
    drop();
    const QString what
        = m_name.isEmpty() ? QStringLiteral("Generating records") : QStringLiteral("Loading %1").arg(m_name);
    const QString notice = what + QStringLiteral(" was cancelled; the records shown before are still there");
    m_status.setNotice(notice);
    m_form.statusStrip().setStatus(notice);
}

void ReportLoader::waitForFinished()
{
    while (isLoading())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void ReportLoader::wake()
{
    if (isLoading() && !m_tick.isActive())
        m_tick.start();
}

void ReportLoader::step()
{
    if (!isLoading())
        return;
    // A failing grid call ends the load; the dispatcher has shown why. A
    // grid that has no room left says so in the words of a file that cannot be read.
    QString refused;
    const bool fed = m_form.dispatchEvent(
        [&] {
            try {
                feedOne();
            } catch (const std::bad_alloc&) {
                refused = QStringLiteral("not enough memory");
            } catch (const std::length_error& error) {
                refused = QString::fromUtf8(error.what());
            }
        },
        forms::EventKind::Background);
    if (!fed)
        drop();
    else if (!refused.isEmpty())
        fail(refused);
}

void ReportLoader::fail(const QString& reason)
{
    drop();
    m_form.reportError(m_name.isEmpty() ? QStringLiteral("Cannot generate records: %1").arg(reason)
                                        : data::cannotOpen(m_name, reason));
}

void ReportLoader::feedOne()
{
    if (!m_feeder->hasColumns()) {
        if (std::optional<QStringList> captions = m_reader->captions()) {
            m_feeder->addColumns(*captions);
            m_feeder->expectProgress(m_reader->progressTotal());
        }
    }
    if (std::optional<data::RowBlock> block = m_reader->takeBlock()) {
        m_feeder->addRows(*block);
        showProgress();
        // One block per turn, so that input and painting come between blocks.
        m_tick.start();
        return;
    }
    switch (m_reader->state()) {
    case data::BackgroundReader::State::Reading:
    case data::BackgroundReader::State::Cancelled: return;
    case data::BackgroundReader::State::Finished: return succeed();
    case data::BackgroundReader::State::Failed: {
        const QString error = m_reader->error();
        drop();
        m_form.reportError(error);
        return;
    }
    }
}

void ReportLoader::succeed()
{
    m_feeder->finish();
    const qint64 records = m_feeder->recordsAdded();
    m_form.replaceObject(kGrid, { m_widget, std::move(m_object) });
    // The grid is the window's now; dropping the load must not touch it.
    m_widget = nullptr;
    drop();
    const QString from
        = m_name.isEmpty() ? QStringLiteral("generated") : QStringLiteral("loaded from %1").arg(m_name);
    const QString notice = QStringLiteral("%1 %2 in %3")
                               .arg(formatRecords(records), from,
                                   formatDuration(std::chrono::nanoseconds(m_clock.nsecsElapsed())))
        + *m_note;
    m_status.setNotice(notice);
    m_form.statusStrip().setStatus(notice);
    if (m_loaded)
        m_loaded();
}

void ReportLoader::drop()
{
    // The worker goes first: it may still post wake-ups to m_context.
    m_reader.reset();
    m_tick.stop();
    m_poll.stop();
    m_escape->setEnabled(false);
    m_feeder.reset();
    m_object = nullptr;
    delete m_widget.data();
    m_widget = nullptr;
    m_form.statusStrip().hideProgress();
}

void ReportLoader::showProgress()
{
    // Painting the bar after every block would cost more than the blocks; a
    // few times a second is as often as anyone can read it.
    const qint64 elapsed = m_clock.elapsed();
    if (!isLoading() || elapsed < kProgressAfterMs
        || (m_shownAt >= 0 && elapsed - m_shownAt < kProgressEveryMs))
        return;
    m_shownAt = elapsed;
    const qint64 total = m_reader->progressTotal();
    const qint64 progress = m_reader->progress();
    m_form.statusStrip().showProgress(
        QStringLiteral("%1 records read").arg(formatCount(m_feeder->recordsAdded())),
        total > 0 ? double(std::min(progress, total)) / double(total) : 0.0);
}

} // namespace form1
