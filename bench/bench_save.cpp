// Ctrl+S of a million shown records, beside its peer in the same run:
//   Save/1000000         the window's save, through the contract to CSV
//   SavePeer/1000000     libcsv's bare writer over the same fields, already UTF-8
//
//   bench_save --benchmark_filter=SavePeer

#include "bench/bench_app.h"
#include "bench/goals.h"
#include "bench/window_peers.h"
#include "form1/form1.h"

#include <QAbstractItemView>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <csv.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace bench {
namespace {

constexpr int kRecords = 1'000'000;

// The window both saves read, and the peer's fields by record, made at the
// first that runs; main's, so they go before the application does.
struct SaveRun {
    std::unique_ptr<form1::Form1> window;
    std::vector<std::vector<QByteArray>> fields;
    QTemporaryDir dir;
};

SaveRun& loaded(SaveRun& run)
{
    if (run.window)
        return run;
    run.window = std::make_unique<form1::Form1>(reportRegistry());
    run.window->show();
    run.window->generateRecords(kRecords);
    run.window->waitForLoad();
    auto* view
        = qobject_cast<QAbstractItemView*>(run.window->form().control(u"wndReportControlFiles").widget());
    const QAbstractItemModel& shown = *view->model();
    run.fields.reserve(kRecords);
    for (int row = 0; row < shown.rowCount(); ++row) {
        std::vector<QByteArray> record;
        for (int c = 0; c < shown.columnCount(); ++c)
            record.push_back(shown.index(row, c).data().toString().toUtf8());
        run.fields.push_back(std::move(record));
    }
    return run;
}

void Save(benchmark::State& state, SaveRun& run)
{
    SaveRun& setup = loaded(run);
    const QString path = setup.dir.filePath(QStringLiteral("ours.csv"));
    for (auto _ : state) {
        if (!setup.window->saveCommands().save(path))
            state.SkipWithError("the save failed");
    }
}

// libcsv's writer into one large buffer, as the save does, with the fields
// already UTF-8 and every one quoted, as csv_write quotes.
void SavePeer(benchmark::State& state, SaveRun& run)
{
    const SaveRun& setup = loaded(run);
    const QByteArray path = QFile::encodeName(setup.dir.filePath(QStringLiteral("peer.csv")));
    constexpr std::size_t kPiece = std::size_t { 1 } << 20;
    std::vector<char> buffer(kPiece + 65536);
    for (auto _ : state) {
        FILE* file = std::fopen(path.constData(), "wb");
        std::size_t used = 0;
        for (const std::vector<QByteArray>& record : setup.fields) {
            for (std::size_t c = 0; c < record.size(); ++c) {
                if (c > 0)
                    buffer[used++] = ',';
                used += csv_write(buffer.data() + used, buffer.size() - used, record[c].constData(),
                    std::size_t(record[c].size()));
            }
            buffer[used++] = '\r';
            buffer[used++] = '\n';
            if (used >= kPiece) {
                std::fwrite(buffer.data(), 1, used, file);
                used = 0;
            }
        }
        std::fwrite(buffer.data(), 1, used, file);
        std::fclose(file);
    }
}

void registerAll(SaveRun& run)
{
    for (auto* save : { add("Save", Save, run), add("SavePeer", SavePeer, run) })
        save->Arg(kRecords)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
}

void summarise(const MedianReporter& medians, SaveRun&)
{
    Goals goals;
    const double save = medians.median("Save/1000000") * 1e-6;
    const double savePeer = medians.median("SavePeer/1000000") * 1e-6;
    std::printf("save of 1M records: %.0f ms, %.2fx libcsv's bare writer\n", save, save / savePeer);
    goals.atMost("save_1m", save, "ms", 1000);
    goals.print();
}

} // namespace
} // namespace bench

int main(int argc, char** argv)
{
    return bench::runOffscreen<bench::SaveRun>(argc, argv, bench::registerAll, bench::summarise);
}
