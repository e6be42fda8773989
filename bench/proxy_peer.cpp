#include "bench/proxy_peer.h"

#include "bench/child_process.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSortFilterProxyModel>

#include <benchmark/benchmark.h>

namespace bench {
namespace {

class RecordTableModel final : public QAbstractTableModel {
public:
    explicit RecordTableModel(const std::vector<data::SampleRecord>& records)
        : m_records(records)
    {
    }

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_records.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        const data::SampleRecord& record = m_records[static_cast<std::size_t>(index.row())];
        switch (index.column()) {
        case 0: return record.name;
        case 1: return record.age;
        default: return record.birth;
        }
    }

private:
    const std::vector<data::SampleRecord>& m_records;
};

QRegularExpression caseInsensitive(const QString& pattern)
{
    return QRegularExpression(QRegularExpression::escape(pattern), QRegularExpression::CaseInsensitiveOption);
}

// The proxy's rows as source rows, read after the timing.
QList<std::int32_t> sourceRows(const QSortFilterProxyModel& proxy)
{
    QList<std::int32_t> rows;
    rows.reserve(proxy.rowCount());
    for (int row = 0; row < proxy.rowCount(); ++row)
        rows.append(proxy.mapToSource(proxy.index(row, 0)).row());
    return rows;
}

double filterOnce(QSortFilterProxyModel& proxy, const QString& pattern)
{
    QElapsedTimer timer;
    timer.start();
    proxy.setFilterRegularExpression(caseInsensitive(pattern));
    benchmark::DoNotOptimize(proxy.rowCount());
    return static_cast<double>(timer.nsecsElapsed());
}

// The child's part: filter warm, then write the result to `out`.
bool narrowInChild(
    const std::vector<data::SampleRecord>& records, const QString& first, const QString& second, int out)
{
    RecordTableModel source(records);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&source);
    proxy.setFilterKeyColumn(0);
    (void)filterOnce(proxy, first);
    // Tells the parent that the warm filter starts now.
    const char ready = 1;
    if (!writeAll(out, &ready, 1))
        return false;
    const double nanoseconds = filterOnce(proxy, second);
    const QList<std::int32_t> rows = sourceRows(proxy);
    const qsizetype count = rows.size();
    return writeAll(out, &nanoseconds, sizeof nanoseconds) && writeAll(out, &count, sizeof count)
        && writeAll(out, rows.constData(), std::size_t(count) * sizeof(std::int32_t));
}

} // namespace

ProxyRun proxyColdPass(const std::vector<data::SampleRecord>& records, const QString& pattern)
{
    RecordTableModel source(records);
    QSortFilterProxyModel proxy;
    proxy.setFilterKeyColumn(0);
    proxy.setFilterRegularExpression(caseInsensitive(pattern));
    QElapsedTimer timer;
    timer.start();
    proxy.setSourceModel(&source);
    benchmark::DoNotOptimize(proxy.rowCount());
    ProxyRun run;
    run.nanoseconds = static_cast<double>(timer.nsecsElapsed());
    run.rows = sourceRows(proxy);
    return run;
}

ProxyRun proxyWarmNarrowing(const std::vector<data::SampleRecord>& records, const QString& first,
    const QString& second, double boundSeconds)
{
    ChildProcess child([&](int out) { return narrowInChild(records, first, second, out); });
    // The bound counts from the start of the warm filter, so a run cut off
    // took longer than the bound.
    char ready = 0;
    if (!child.read(&ready, 1))
        return {};
    // The result is read as it comes, so that a child writing many rows never
    // blocks on a full pipe while the parent waits for it to end.
    ProxyRun run;
    qsizetype count = -1;
    double nanoseconds = -1;
    if (child.waitForData(boundSeconds) && child.read(&nanoseconds, sizeof nanoseconds)
        && child.read(&count, sizeof count) && count >= 0) {
        run.rows.resize(count);
        if (child.read(run.rows.data(), std::size_t(count) * sizeof(std::int32_t)))
            run.nanoseconds = nanoseconds;
        else
            run.rows.clear();
    } else {
        run.cutOff = true;
        child.kill();
    }
    return run;
}

} // namespace bench
