// The grid with real data, each measure beside its peer in the same run:
//   Sort/<kind>          a header sort of a million records, by number, date and text
//   SortPeer/<kind>      std::stable_sort of the same rows on keys parsed beforehand
//   Save/1000000         Ctrl+S of a million shown records, through the contract to CSV
//   SavePeer/1000000     libcsv's bare writer over the same fields, already UTF-8
//   LongCells            repainting a view whose cells hold 1 MB each
//   LongCellsPeer        a QTableView over the same cells' shown text
//   AddColumns/<n>       n columns and 20 records through Columns.Add, laid out and painted
//   AddColumnsPeer/<n>   a QTableView over a QStandardItemModel of the same size
//   OpenWide/<n>         the window opening a file of n columns and 20 rows
//
//   bench_grid --benchmark_filter=Sort

#include "automation/late_bound.h"
#include "bench/goals.h"
#include "bench/median_reporter.h"
#include "data/sample_generator.h"
#include "form1/form1.h"
#include "report/contract.h"
#include "report/report_control.h"
#include "report/report_grid.h"
#include "report/report_model.h"
#include "report/report_view.h"
#include "report/row_order.h"

#include <QApplication>
#include <QCollator>
#include <QFile>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <csv.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <numeric>
#include <random>

namespace bench {
namespace {

using automation::Boolean;
using automation::Dispatch;
using automation::RefPtr;
using automation::Variant;
namespace contract = report::contract;

constexpr int kRecords = 1'000'000;
enum Kind { kNumber, kDate, kText };

// A million records of a signed decimal, a date and a name shaped like the
// sample's ("Wexlin, Moradi"), in no order.
const RefPtr<report::ReportGrid>& sortGrid()
{
    static const RefPtr<report::ReportGrid> grid = [] {
        RefPtr<report::ReportGrid> built = report::makeReportGrid();
        report::ReportModel& model = *built->model();
        model.addColumn({ QStringLiteral("Amount"), 0, 250, true });
        model.addColumn({ QStringLiteral("Date"), 1, 250, true });
        model.addColumn({ QStringLiteral("Name"), 2, 250, true });
        model.reserveRecords(kRecords);
        std::mt19937 random(7);
        data::SampleGenerator names;
        for (int i = 0; i < kRecords; ++i) {
            const std::size_t r = model.addRecord();
            model.addItem(r, QString::number(double(random() % 2000000) / 100.0 - 5000.0, 'f', 2));
            model.addItem(r,
                QStringLiteral("%1-%2-%3")
                    .arg(1 + random() % 28, 2, 10, QChar(u'0'))
                    .arg(1 + random() % 12, 2, 10, QChar(u'0'))
                    .arg(1940 + random() % 80));
            model.addItem(r, names.next().name);
        }
        model.finishLoading();
        model.rebuildRows();
        return built;
    }();
    return grid;
}

void Sort(benchmark::State& state)
{
    report::ReportModel& model = *sortGrid()->model();
    const int column = int(state.range(0));
    model.setSort(column, Qt::AscendingOrder); // the column's kind, once per load
    for (auto _ : state) {
        model.setSort(-1, Qt::AscendingOrder);
        const auto started = std::chrono::steady_clock::now();
        model.setSort(column, Qt::AscendingOrder);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    model.setSort(-1, Qt::AscendingOrder);
}

template <typename Key> void stableSortPeer(benchmark::State& state, const std::vector<Key>& keys)
{
    for (auto _ : state) {
        std::vector<std::int32_t> rows(keys.size());
        std::iota(rows.begin(), rows.end(), 0);
        const auto started = std::chrono::steady_clock::now();
        std::stable_sort(
            rows.begin(), rows.end(), [&](std::int32_t a, std::int32_t b) { return keys[a] < keys[b]; });
        benchmark::DoNotOptimize(rows.data());
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
}

// The peer sorts on keys that already exist: numbers and dates parsed, and
// the collator's sort keys made, before the clock starts.
void SortPeer(benchmark::State& state)
{
    const report::ReportModel& model = *sortGrid()->model();
    const int column = int(state.range(0));
    if (column == kText) {
        const QCollator collator = report::textCollator();
        std::vector<QCollatorSortKey> keys;
        keys.reserve(kRecords);
        for (int r = 0; r < kRecords; ++r)
            keys.push_back(collator.sortKey(model.displayText(std::size_t(r), 2)));
        stableSortPeer(state, keys);
        return;
    }
    std::vector<double> keys;
    keys.reserve(kRecords);
    for (int r = 0; r < kRecords; ++r) {
        const QString text = model.displayText(std::size_t(r), column);
        keys.push_back(column == kNumber ? *report::numberKey(text) : double(*report::dateKey(text)));
    }
    stableSortPeer(state, keys);
}

const forms::ClassRegistry& registry()
{
    static const forms::ClassRegistry registered = [] {
        forms::ClassRegistry classes;
        classes.registerClass(QString::fromUtf16(contract::kClassName), [](QWidget* parent) {
            auto [widget, object] = report::createReportControl(parent);
            return forms::CreatedObject { widget, std::move(object) };
        });
        return classes;
    }();
    return registered;
}

struct SaveSetup {
    std::unique_ptr<form1::Form1> window;
    std::vector<std::vector<QByteArray>> fields; // the peer's, by record
    QTemporaryDir dir;
};

// Windows go before the application does, at the end of main.
std::unique_ptr<SaveSetup> g_saveSetup;

SaveSetup& saveSetup()
{
    if (!g_saveSetup)
        g_saveSetup = [] {
            auto held = std::make_unique<SaveSetup>();
            SaveSetup& made = *held;
            made.window = std::make_unique<form1::Form1>(registry());
            made.window->show();
            made.window->generateRecords(kRecords);
            made.window->waitForLoad();
            auto* view = qobject_cast<QAbstractItemView*>(
                made.window->form().control(u"wndReportControlFiles").widget());
            const QAbstractItemModel& shown = *view->model();
            made.fields.reserve(kRecords);
            for (int row = 0; row < shown.rowCount(); ++row) {
                std::vector<QByteArray> record;
                for (int c = 0; c < shown.columnCount(); ++c)
                    record.push_back(shown.index(row, c).data().toString().toUtf8());
                made.fields.push_back(std::move(record));
            }
            return held;
        }();
    return *g_saveSetup;
}

void Save(benchmark::State& state)
{
    SaveSetup& setup = saveSetup();
    const QString path = setup.dir.filePath(QStringLiteral("ours.csv"));
    for (auto _ : state) {
        if (!setup.window->saveCommands().save(path))
            state.SkipWithError("the save failed");
    }
}

// libcsv's writer into one large buffer, as the save does, with the fields
// already UTF-8 and every one quoted, as csv_write quotes.
void SavePeer(benchmark::State& state)
{
    SaveSetup& setup = saveSetup();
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

constexpr int kLongRows = 20;
constexpr int kLongColumns = 3;

struct LongCells {
    RefPtr<report::ReportGrid> grid = report::makeReportGrid();
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    report::ReportView* view = nullptr;
    QStandardItemModel peerModel { kLongRows, kLongColumns };
    std::unique_ptr<QTableView> peer = std::make_unique<QTableView>();
};

std::unique_ptr<LongCells> g_longCells;

LongCells& longCells()
{
    if (!g_longCells)
        g_longCells = [] {
            auto held = std::make_unique<LongCells>();
            LongCells& made = *held;
            report::ReportModel& model = *made.grid->model();
            for (int c = 0; c < kLongColumns; ++c)
                model.addColumn({ QStringLiteral("Notes %1").arg(c), c, 250, true });
            for (int r = 0; r < kLongRows; ++r) {
                const std::size_t record = model.addRecord();
                for (int c = 0; c < kLongColumns; ++c) {
                    const QString value = QString(1 << 20, QChar(u'a' + (r + c) % 26));
                    model.addItem(record, value);
                    made.peerModel.setItem(r, c, new QStandardItem(value.first(1000) + u'…'));
                }
            }
            model.finishLoading();
            model.rebuildRows();
            made.view = new report::ReportView(made.grid, made.window.get());
            made.view->setGeometry(0, 0, 800, 400);
            made.window->resize(800, 400);
            made.window->show();
            made.peer->setModel(&made.peerModel);
            made.peer->setWordWrap(false);
            made.peer->resize(800, 400);
            made.peer->show();
            QApplication::processEvents();
            return held;
        }();
    return *g_longCells;
}

int visibleCells(QTableView& view)
{
    const int lastRow = view.rowAt(view.viewport()->height() - 1);
    const int rows = (lastRow < 0 ? view.model()->rowCount() - 1 : lastRow) - view.rowAt(0) + 1;
    const int lastColumn = view.columnAt(view.viewport()->width() - 1);
    const int columns
        = (lastColumn < 0 ? view.model()->columnCount() - 1 : lastColumn) - view.columnAt(0) + 1;
    return std::max(1, rows * columns);
}

void repaintLoop(benchmark::State& state, QTableView& view)
{
    for (auto _ : state)
        view.viewport()->repaint();
    state.counters["cells"] = visibleCells(view);
}

void LongCellsOurs(benchmark::State& state)
{
    repaintLoop(state, *longCells().view);
}

void LongCellsPeer(benchmark::State& state)
{
    repaintLoop(state, *longCells().peer);
}

constexpr int kWideRows = 20;

void AddColumns(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        QWidget window;
        window.resize(800, 400);
        auto [widget, object] = report::createReportControl(&window);
        widget->setGeometry(0, 0, 800, 400);
        window.show();
        const RefPtr<Dispatch> columns
            = automation::getObject(*object, contract::grid::kColumns, contract::kIidColumns);
        for (int c = 0; c < count; ++c)
            automation::call(*columns, contract::columns::kAdd,
                { std::int32_t(c), QStringLiteral("column_%1").arg(c), std::int32_t { 250 }, Boolean::True });
        const RefPtr<Dispatch> records
            = automation::getObject(*object, contract::grid::kRecords, contract::kIidRecords);
        for (int r = 0; r < kWideRows; ++r) {
            const Variant record = automation::call(*records, contract::records::kAdd);
            for (int c = 0; c < count; ++c)
                automation::callByName(
                    record, contract::record::kAddItem, { QString::number(r * count + c) });
        }
        automation::call(*object, contract::grid::kLoaded);
        automation::call(*object, contract::grid::kRebuildRows);
        QApplication::processEvents();
        widget->repaint();
    }
}

void AddColumnsPeer(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        QStandardItemModel model(kWideRows, count);
        for (int c = 0; c < count; ++c)
            model.setHorizontalHeaderItem(c, new QStandardItem(QStringLiteral("column_%1").arg(c)));
        for (int r = 0; r < kWideRows; ++r)
            for (int c = 0; c < count; ++c)
                model.setItem(r, c, new QStandardItem(QString::number(r * count + c)));
        QTableView view;
        view.setModel(&model);
        view.resize(800, 400);
        view.show();
        QApplication::processEvents();
        view.repaint();
    }
}

QString wideFile(QTemporaryDir& dir, int columns)
{
    const QString path = dir.filePath(QStringLiteral("wide_%1.csv").arg(columns));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QByteArray line;
    for (int c = 0; c < columns; ++c)
        line += (c ? "," : "") + QByteArray("column_") + QByteArray::number(c);
    file.write(line + '\n');
    for (int r = 0; r < kWideRows; ++r) {
        line.clear();
        for (int c = 0; c < columns; ++c)
            line += (c ? "," : "") + QByteArray::number(r * columns + c);
        file.write(line + '\n');
    }
    return path;
}

void OpenWide(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = wideFile(dir, int(state.range(0)));
    form1::Form1 window(registry());
    window.show();
    for (auto _ : state) {
        window.openFile(path);
        window.waitForLoad();
        QApplication::processEvents();
    }
}

void registerAll()
{
    for (const int kind : { kNumber, kDate, kText }) {
        benchmark::RegisterBenchmark("Sort", Sort)
            ->Arg(kind)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark("SortPeer", SortPeer)
            ->Arg(kind)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    }
    for (auto* run :
        { benchmark::RegisterBenchmark("Save", Save), benchmark::RegisterBenchmark("SavePeer", SavePeer) })
        run->Arg(kRecords)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    for (auto* run : { benchmark::RegisterBenchmark("LongCells", LongCellsOurs),
             benchmark::RegisterBenchmark("LongCellsPeer", LongCellsPeer) })
        run->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
    for (auto* run : { benchmark::RegisterBenchmark("AddColumns", AddColumns),
             benchmark::RegisterBenchmark("AddColumnsPeer", AddColumnsPeer) })
        run->Arg(1000)
            ->Arg(10000)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("OpenWide", OpenWide)
        ->Arg(10000)
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(2)
        ->ReportAggregatesOnly(true);
}

void summarise(const MedianReporter& medians)
{
    Goals goals;
    const char* kinds[] = { "number", "date", "text" };
    for (const int kind : { kNumber, kDate, kText }) {
        const std::string arg = std::string("/") + char('0' + kind);
        const double ours = medians.median("Sort" + arg) * 1e-6;
        const double peer = medians.median("SortPeer" + arg) * 1e-6;
        std::printf("sort by %s at 1M: %.0f ms, %.2fx std::stable_sort on keys made beforehand\n",
            kinds[kind], ours, ours / peer);
        goals.atMost(std::string("sort_") + kinds[kind] + "_1m", ours, "ms", 250);
    }
    const double save = medians.median("Save/1000000") * 1e-6;
    const double savePeer = medians.median("SavePeer/1000000") * 1e-6;
    std::printf("save of 1M records: %.0f ms, %.2fx libcsv's bare writer\n", save, save / savePeer);
    goals.atMost("save_1m", save, "ms", 1000);
    const double paint = medians.median("LongCells") * 1e-6;
    const double paintPeer = medians.median("LongCellsPeer") * 1e-6;
    const int cells = paint < 0 ? 1 : visibleCells(*longCells().view);
    std::printf("repaint of %d cells of 1 MB: %.1f ms, %.2fx a QTableView of their shown text\n", cells,
        paint, paint / paintPeer);
    goals.atMost("long_cell_paint_per_cell", paint / cells, "ms", 3);
    const double add1k = medians.median("AddColumns/1000") * 1e-6;
    const double add10k = medians.median("AddColumns/10000") * 1e-6;
    std::printf(
        "columns added: 1,000 in %.0f ms (%.2fx QTableView), 10,000 in %.0f ms (%.2fx); 10x the columns "
        "costs %.1fx\n",
        add1k, add1k / (medians.median("AddColumnsPeer/1000") * 1e-6), add10k,
        add10k / (medians.median("AddColumnsPeer/10000") * 1e-6), add10k / add1k);
    goals.atMost("add_columns_10k_over_1k", add10k / add1k, "x", 15);
    goals.atMost("open_10k_columns", medians.median("OpenWide/10000") * 1e-6, "ms", 1000);
    goals.atMost("open_100k_columns", medians.median("OpenWide/100000") * 1e-6, "ms", 10000);
    goals.print();
}

} // namespace
} // namespace bench

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static const QtMessageHandler qtDefault = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (!message.contains(QLatin1String("propagateSizeHints")))
            qtDefault(type, context, message);
    });
    QApplication app(argc, argv);
    bench::registerAll();
    const int status = bench::runWithSummary(argc, argv, bench::summarise);
    bench::g_saveSetup.reset();
    bench::g_longCells.reset();
    return status;
}
