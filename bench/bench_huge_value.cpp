// A value larger than the grid can show, opened in the real Form1 offscreen:
// CSV files of one record whose second field is 200 MB of text, in ASCII
// and in forms beyond it (UTF-8 that is all Latin-1, Windows-1252, UTF-8
// and UTF-16 holding CJK, and UTF-8 that is ASCII but for a CJK character
// in every thousand). For each, measures what the load holds at its peak
// beyond what the process held before, as a multiple of the file's size,
// and the longest the GUI thread went unanswered while it loaded, as a
// 10 ms timer sees it, which is the longest Esc could wait. Then how long
// Esc takes to end loads of the ASCII file pressed at several moments while
// the reader is inside the value. Last, what a header sort of a column of
// names and one value of 100 M characters adds at its peak, as a multiple
// of the value's bytes, in each form the column may hold it. Each load gets
// a window of its own, made after the last one is gone, and the process's
// high-water mark is reset before each load and each sort. Ends with the
// goal lines.
//
//   build/release/bench/bench_huge_value

#include "bench/bench_app.h"
#include "bench/goals.h"
#include "bench/scale_data.h"
#include "bench/window_peers.h"
#include "form1/form1.h"
#include "report/prepared_sort.h"
#include "report/report_model.h"
#include "threads/released_pages.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace bench {
namespace {

using namespace Qt::StringLiterals;

constexpr qint64 kValueBytes = 200'000'000;
// When Esc is pressed after each load starts; the reader is inside the value throughout.
constexpr int kEscAfterMs[] = { 20, 60, 120, 200, 300 };

// One file: its text's form, and the piece its value repeats.
struct HugeForm {
    const char* name;
    const char* encoding; // as QStringEncoder names it
    QString piece;
    // Whether the peak has a goal: all but a text of mostly ASCII that is not
    // Latin-1, which UTF-16 holds in twice its bytes beside the reader's own.
    bool hasGoal;
};

QString sparseCjk()
{
    return QString(999, u'a') + u"日"_s;
}

const HugeForm kForms[] = {
    { "ascii", "UTF-8", u"a"_s, true },
    { "utf8_latin1", "UTF-8", u"café crème à ÿ "_s, true },
    { "windows1252", "windows-1252", u"café crème à ÿ "_s, true },
    { "utf8_cjk", "UTF-8", u"日本語のテキストです"_s, true },
    { "utf16le_cjk", "UTF-16LE", u"日本語の text です "_s, true },
    { "utf8_sparse_cjk", "UTF-8", sparseCjk(), false },
};

// What one load of one form measured.
struct HugeLoad {
    QString path;
    qint64 fileBytes = 0;
    double peakRatio = -1;
    double longestStallMs = -1;
    int rows = -1;
};

// Writes the form's file, of about kValueBytes of value, to `path`.
qint64 writeHugeFile(const HugeForm& form, const QString& path)
{
    QFile file(path);
    QStringEncoder encoder(form.encoding, QStringConverter::Flag::WriteBom);
    QString repeated;
    while (repeated.size() < (1 << 19))
        repeated += form.piece;
    if (!file.open(QIODevice::WriteOnly) || file.write(encoder.encode(u"Id,Note\n1,"_s)) < 0)
        std::abort();
    const QByteArray piece = encoder.encode(repeated);
    for (qint64 written = 0; written < kValueBytes; written += piece.size())
        file.write(piece);
    file.write(encoder.encode(u"\n"_s));
    return file.size();
}

// A header sort of a column of short names and one value of 100 M
// characters, which the column holds as Latin-1 or as UTF-16.
constexpr qsizetype kSortValueUnits = 100'000'000;
constexpr int kSortRecords = 10'000;

struct SortForm {
    const char* name;
    char16_t fill;
    qsizetype unitBytes; // as the column holds it
    bool valueFirst; // whether the value sorts before every name
};

const SortForm kSortForms[] = {
    { "ascii", u'a', 1, true },
    { "latin1", u'é', 1, true },
    { "utf16", u'日', 2, false },
};

// What one sort measured.
struct HugeSort {
    double peakRatio = -1; // the sort's peak beyond what was resident before, by the value's bytes
    bool placed = false; // sorted, and the value where it belongs
};

struct HugeRun {
    HugeRun()
        : sorts(std::size(kSortForms))
    {
        for (const HugeForm& form : kForms) {
            HugeLoad& load = loads.emplace_back();
            load.path = folder.filePath(QString::fromLatin1(form.name) + u".csv"_s);
            load.fileBytes = writeHugeFile(form, load.path);
        }
    }
    QTemporaryDir folder;
    std::vector<HugeLoad> loads; // by form
    std::vector<double> escMs;
    std::vector<HugeSort> sorts; // by sort form
};

// The longest gap between ticks of a 10 ms timer while it lives.
class StallWatch {
public:
    StallWatch()
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start(10);
    }
    [[nodiscard]] double longestMs()
    {
        tick();
        return double(m_longest) * 1e-6;
    }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

std::unique_ptr<form1::Form1> shownWindow()
{
    auto window = std::make_unique<form1::Form1>(reportRegistry());
    window->show();
    QCoreApplication::processEvents();
    return window;
}

void BM_HugeValueLoad(benchmark::State& state, HugeLoad& load)
{
    for (auto _ : state) {
        // Nothing held from a load before, the last window's value let go
        // on its own thread, and a peak of this load's own.
        QCoreApplication::processEvents();
        threads::waitForBackgroundReleases();
        if (!resetPeakResidentBytes())
            state.SkipWithError("the peak resident set cannot be reset");
        const std::int64_t before = residentBytes();
        const std::unique_ptr<form1::Form1> window = shownWindow();
        PaintWatch watch;
        QElapsedTimer clock;
        clock.start();
        StallWatch stalls;
        window->openFile(load.path);
        window->waitForLoad();
        state.SetIterationTime(double(watch.waitFor(gridView(*window)->viewport(), clock)) * 1e-9);
        load.longestStallMs = stalls.longestMs();
        load.peakRatio = double(peakResidentBytes() - before) / double(load.fileBytes);
        load.rows = shownRows(*window);
    }
}

void BM_HugeValueEsc(benchmark::State& state, HugeRun& run)
{
    const std::unique_ptr<form1::Form1> window = shownWindow();
    for (auto _ : state) {
        for (const int after : kEscAfterMs) {
            window->openFile(run.loads.front().path);
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < after && window->isLoading())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (!window->isLoading())
                continue; // loaded before Esc: nothing to measure
            QElapsedTimer esc;
            esc.start();
            QTest::keyClick(window->form().window(), Qt::Key_Escape);
            while (window->isLoading())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            run.escMs.push_back(double(esc.nsecsElapsed()) * 1e-6);
        }
        state.SetIterationTime(1e-9);
    }
}

automation::RefPtr<report::ReportModel> namesAndOneValue(const SortForm& form)
{
    auto model = automation::makeRef<report::ReportModel>();
    model->addColumn({ u"Note"_s, 0, 250, true });
    for (int r = 0; r < kSortRecords; ++r)
        model->addItem(model->addRecord(), u"name %1"_s.arg(r * 7919 % kSortRecords));
    model->addItem(model->addRecord(), QString(kSortValueUnits, QChar(form.fill)) + u"z"_s);
    model->rebuildRows();
    return model;
}

void BM_HugeValueSort(benchmark::State& state, const SortForm& form, HugeSort& result)
{
    const automation::RefPtr<report::ReportModel> model = namesAndOneValue(form);
    for (auto _ : state) {
        threads::waitForBackgroundReleases();
        if (!resetPeakResidentBytes())
            state.SkipWithError("the peak resident set cannot be reset");
        const std::int64_t before = residentBytes();
        QElapsedTimer clock;
        clock.start();
        const std::unique_ptr<report::PreparedSort> sort = model->prepareSort(0, Qt::AscendingOrder);
        sort->run(nullptr);
        const bool applied = model->applySort(*sort);
        state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
        result.peakRatio = double(peakResidentBytes() - before) / double(kSortValueUnits * form.unitBytes);
        const QList<std::int32_t> rows = model->rows();
        result.placed = applied && (form.valueFirst ? rows.first() : rows.last()) == kSortRecords;
        model->setSort(-1, Qt::AscendingOrder);
    }
}

void registerAll(HugeRun& run)
{
    for (std::size_t i = 0; i < std::size(kForms); ++i) {
        HugeLoad& load = run.loads[i];
        benchmark::RegisterBenchmark((std::string("BM_HugeValueLoad/") + kForms[i].name).c_str(),
            [&load](benchmark::State& state) { BM_HugeValueLoad(state, load); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    add("BM_HugeValueEsc", BM_HugeValueEsc, run)->Iterations(1)->UseManualTime();
    for (std::size_t i = 0; i < std::size(kSortForms); ++i) {
        HugeSort& sort = run.sorts[i];
        const SortForm& form = kSortForms[i];
        benchmark::RegisterBenchmark((std::string("BM_HugeValueSort/") + form.name).c_str(),
            [&form, &sort](benchmark::State& state) { BM_HugeValueSort(state, form, sort); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}

void summarise(const MedianReporter& medians, HugeRun& run)
{
    Goals goals;
    double longestStallMs = 0;
    bool allLoaded = true;
    for (std::size_t i = 0; i < std::size(kForms); ++i) {
        const HugeForm& form = kForms[i];
        const HugeLoad& load = run.loads[i];
        const bool loaded = load.rows == 1;
        allLoaded = allLoaded && loaded;
        longestStallMs = std::max(longestStallMs, load.longestStallMs);
        std::printf(
            "One record, %s, a value of %lld bytes in a file of %lld: loaded in %.3f s (%s), peak %.2fx"
            " the file beyond the process before, GUI thread unanswered at most %.1f ms\n",
            form.name, (long long)kValueBytes, (long long)load.fileBytes,
            medians.median(std::string("BM_HugeValueLoad/") + form.name) * 1e-9,
            loaded ? "one record" : "NOT LOADED", load.peakRatio, load.longestStallMs);
        if (form.hasGoal)
            goals.atMost(
                std::string(i == 0 ? "huge_value_peak" : "huge_value_peak_") + (i == 0 ? "" : form.name),
                loaded ? load.peakRatio : -1, "x the file", 2.5);
    }
    const double worstEsc = run.escMs.empty() ? -1 : *std::max_element(run.escMs.begin(), run.escMs.end());
    std::printf("Esc ended %zu loads of the ASCII file inside the value, the slowest in %.1f ms\n",
        run.escMs.size(), worstEsc);
    for (std::size_t i = 0; i < std::size(kSortForms); ++i) {
        const SortForm& form = kSortForms[i];
        const HugeSort& sort = run.sorts[i];
        std::printf("A sort of %d names and one value of %lld characters, %s: %.3f s (%s), peak %.3fx the"
                    " value's bytes beyond what the process held before\n",
            kSortRecords, (long long)kSortValueUnits, form.name,
            medians.median(std::string("BM_HugeValueSort/") + form.name) * 1e-9,
            sort.placed ? "sorted" : "NOT SORTED", sort.peakRatio);
        goals.atMost(std::string("huge_value_sort_peak_") + form.name, sort.placed ? sort.peakRatio : -1,
            "x the value", 0.1);
    }
    goals.atMost("huge_value_stall", allLoaded ? longestStallMs : -1, "ms", 100);
    goals.atMost("huge_value_esc", run.escMs.size() == std::size(kEscAfterMs) ? worstEsc : -1, "ms", 100);
    goals.print();
}

} // namespace
} // namespace bench

int main(int argc, char** argv)
{
    return bench::runOffscreen<bench::HugeRun>(argc, argv, bench::registerAll, bench::summarise);
}
