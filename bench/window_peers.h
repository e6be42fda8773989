#pragma once

// What the window's benchmarks measure with, beside the window itself: its
// controls by name, a watch for painted frames, the bare window of start-up,
// the CSV file, libcsv's bare parse and the reference row counts.
//
//   bench::PaintWatch watch;
//   QElapsedTimer clock;
//   clock.start();
//   watch.forget();
//   view->update();
//   const qint64 ns = watch.waitFor(view->viewport(), clock);   // when that frame was painted

#include "data/row_block.h"
#include "form1/form1.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QObject>
#include <QStandardItemModel>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <set>
#include <vector>

class QTableView;

namespace forms {
class ClassRegistry;
}

namespace bench {

/// The class registry the program starts with: the report grid under its class name.
const forms::ClassRegistry& reportRegistry();

/// The widget of `window`'s control `name` (member `index` of an array), as a `T`.
template <typename T> T* controlWidget(form1::Form1& window, QStringView name, int index = -1)
{
    return qobject_cast<T*>(window.form().control(name, index).widget());
}

/// The view of `window`'s grid.
QAbstractItemView* gridView(form1::Form1& window);

/// The rows `window`'s grid shows.
int shownRows(form1::Form1& window);

class PaintWatch;
/// Times each of `state`'s iterations: `path` opened in a new Form1 shown
/// offscreen, to the grid's first painted frame. Returns the rows it showed;
/// counts the file's bytes.
int timeFileLoads(benchmark::State& state, PaintWatch& watch, const QString& path);

/// Prints a mismatch and returns false when `subject` and `peer` differ;
/// -1 is a benchmark left out by a filter, whose goal reads MISS anyway.
bool sameRows(const char* what, int subject, int peer);

/// Notes every widget that receives a paint event, so that a measurement can
/// wait for the frame that shows its change.
class PaintWatch final : public QObject {
public:
    PaintWatch();
    ~PaintWatch() override;

    void forget() { m_painted.clear(); }
    /// Runs the event loop until `widget` has painted since forget(), and
    /// returns `clock`'s nanoseconds when that frame ended, before whatever
    /// the frame set off (a replaced grid's release, say) has run.
    qint64 waitFor(const QWidget* widget, const QElapsedTimer& clock);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::set<const QObject*> m_painted;
    const QWidget* m_awaited = nullptr;
    const QElapsedTimer* m_clock = nullptr;
    qint64 m_framedAt = -1;
};

/// The bare peer of start-up: the window's seven controls in a plain
/// QMainWindow of `size`, shown, its table holding the strings of `sample`.
class BareWindow {
public:
    BareWindow(const QStandardItemModel& sample, QSize size);
    [[nodiscard]] QTableView* view() const { return m_view; }

private:
    QStandardItemModel m_model;
    QMainWindow m_window;
    QTableView* m_view = nullptr;
};

/// A sink that only counts the rows it is given.
class CountingSink final : public data::RowSink {
public:
    void header(const QStringList&, qint64) override { }
    bool rows(data::RowBlock block) override
    {
        rowsRead += block.rowCount();
        return true;
    }
    qint64 rowsRead = 0;
};

/// A sink that keeps every block it is given, to hand them on later.
class KeepingSink final : public data::RowSink {
public:
    void header(const QStringList& captions, qint64 total) override
    {
        m_captions = captions;
        m_total = total;
    }
    bool rows(data::RowBlock block) override
    {
        m_blocks.push_back(std::move(block));
        return true;
    }
    /// Hands `sink` the header and every block kept, as the reader handed them on.
    void replay(data::RowSink& sink) const
    {
        sink.header(m_captions, m_total);
        for (const data::RowBlock& block : m_blocks)
            sink.rows(block);
    }
    [[nodiscard]] bool isEmpty() const { return m_blocks.empty(); }

private:
    QStringList m_captions;
    qint64 m_total = 0;
    std::vector<data::RowBlock> m_blocks;
};

/// Writes the first `records` generated records to `path` as CSV, under the
/// generator's captions, each name quoted for its comma. False when it cannot.
bool writeSampleCsv(const QString& path, std::int64_t records);

/// libcsv over `path`, read in chunks as the window's reader reads it;
/// `onRecord` null for the bare parse. False when libcsv fails.
bool parseWithLibcsv(const QString& path, void (*onRecord)(int, void*), int* records);

/// The records among the first `records` generated whose name holds `text`,
/// ignoring case: what either filter method leaves, as ages and dates hold no letter.
int referenceRows(std::int64_t records, const QString& text);

} // namespace bench
