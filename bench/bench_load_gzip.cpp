// Opening a gzip copy of a 1,000,000-record CSV file through the real Form1's
// loader, offscreen, until the new grid has painted, against opening the
// plain file itself in the same run: the same records, the same window, one
// load after the other in turn. The compressed file is inflated by zlib on
// the reader's thread as it is parsed. Both rows counts are checked against
// the records written. Ends with the goal line of the ratio.
//
//   build/release/bench/bench_load_gzip --benchmark_filter=Gzip

#include "bench/bench_app.h"
#include "bench/goals.h"
#include "bench/window_peers.h"
#include "form1/form1.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>

namespace bench {
namespace {

constexpr std::int64_t kMillion = 1'000'000;
constexpr int kRepetitions = 7;

struct GzipRun {
    PaintWatch watch;
    QTemporaryDir folder;
    QString plainPath;
    QString gzipPath;
    int rows[2] = { -1, -1 }; // plain, gzip
};

// The plain file, and a copy compressed at gzip's default level, written once.
void writeFiles(GzipRun& run)
{
    if (!run.plainPath.isEmpty())
        return;
    run.plainPath = run.folder.filePath(QStringLiteral("people.csv"));
    run.gzipPath = run.folder.filePath(QStringLiteral("people.csv.gz"));
    if (!writeSampleCsv(run.plainPath, kMillion))
        std::abort();
    QFile plain(run.plainPath);
    gzFile compressed = gzopen(QFile::encodeName(run.gzipPath).constData(), "wb6");
    if (!plain.open(QIODevice::ReadOnly) || !compressed)
        std::abort();
    const QByteArray bytes = plain.readAll();
    if (gzwrite(compressed, bytes.constData(), unsigned(bytes.size())) != int(bytes.size()))
        std::abort();
    gzclose(compressed);
}

void BM_LoadCsvPlain(benchmark::State& state, GzipRun& run)
{
    writeFiles(run);
    run.rows[0] = timeFileLoads(state, run.watch, run.plainPath);
}

void BM_LoadCsvGzip(benchmark::State& state, GzipRun& run)
{
    writeFiles(run);
    run.rows[1] = timeFileLoads(state, run.watch, run.gzipPath);
}

void registerAll(GzipRun& run)
{
    for (auto* each :
        { add("BM_LoadCsvPlain", BM_LoadCsvPlain, run), add("BM_LoadCsvGzip", BM_LoadCsvGzip, run) })
        each->Iterations(1)
            ->Repetitions(kRepetitions)
            ->ReportAggregatesOnly(true)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
}

void summarise(const MedianReporter& medians, GzipRun& run)
{
    const bool agree = sameRows("CSV rows, the gzip copy against the plain file", run.rows[1], run.rows[0])
        && sameRows("CSV rows against the records written", run.rows[0], int(kMillion));
    const double plain = medians.median("BM_LoadCsvPlain") * 1e-9;
    const double gzip = medians.median("BM_LoadCsvGzip") * 1e-9;
    const double ratio = plain > 0 && gzip > 0 ? gzip / plain : -1;
    std::printf(
        "\n1M-record CSV to the first frame: plain %.3f s (%.1f MB), gzip copy %.3f s (%.1f MB), %.2fx\n",
        plain, double(QFileInfo(run.plainPath).size()) / 1e6, gzip,
        double(QFileInfo(run.gzipPath).size()) / 1e6, ratio);
    std::printf("row counts %s\n\n", agree ? "agree" : "DIFFER");
    Goals goals;
    goals.atMost("load_gzip_1m", agree ? ratio : -1, "x the plain file's load", 1.5);
    goals.print();
}

} // namespace
} // namespace bench

int main(int argc, char** argv)
{
    return bench::runOffscreen<bench::GzipRun>(argc, argv, bench::registerAll, bench::summarise);
}
