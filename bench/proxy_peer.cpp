#include "bench/proxy_peer.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSortFilterProxyModel>

#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

bool writeAll(int out, const void* data, std::size_t size)
{
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(out, at, size);
        if (written <= 0)
            return false;
        at += written;
        size -= std::size_t(written);
    }
    return true;
}

bool readAll(int in, void* data, std::size_t size)
{
    char* at = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = read(in, at, size);
        if (got <= 0)
            return false;
        at += got;
        size -= std::size_t(got);
    }
    return true;
}

// The child's part: filter warm, then write the result to `out` and leave
// without running any destructor of the parent's objects.
[[noreturn]] void narrowInChild(
    const std::vector<data::SampleRecord>& records, const QString& first, const QString& second, int out)
{
    RecordTableModel source(records);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&source);
    proxy.setFilterKeyColumn(0);
    (void)filterOnce(proxy, first);
    // Tells the parent that the warm filter starts now.
    const char ready = 1;
    if (write(out, &ready, 1) != 1)
        _exit(1);
    const double nanoseconds = filterOnce(proxy, second);
    const QList<std::int32_t> rows = sourceRows(proxy);
    const qsizetype count = rows.size();
    const bool written = writeAll(out, &nanoseconds, sizeof nanoseconds)
        && writeAll(out, &count, sizeof count)
        && writeAll(out, rows.constData(), std::size_t(count) * sizeof(std::int32_t));
    _exit(written ? 0 : 1);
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
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        narrowInChild(records, first, second, pipeEnds[1]);
    }
    close(pipeEnds[1]);
    // The bound counts from the start of the warm filter, so a run cut off
    // took longer than the bound.
    char ready = 0;
    if (read(pipeEnds[0], &ready, 1) != 1) {
        close(pipeEnds[0]);
        waitpid(child, nullptr, 0);
        return {};
    }
    // The result is read as it comes, so that a child writing many rows never
    // blocks on a full pipe while the parent waits for it to end.
    ProxyRun run;
    pollfd watch { pipeEnds[0], POLLIN, 0 };
    qsizetype count = -1;
    double nanoseconds = -1;
    if (poll(&watch, 1, int(boundSeconds * 1000)) == 1
        && readAll(pipeEnds[0], &nanoseconds, sizeof nanoseconds)
        && readAll(pipeEnds[0], &count, sizeof count) && count >= 0) {
        run.rows.resize(count);
        if (readAll(pipeEnds[0], run.rows.data(), std::size_t(count) * sizeof(std::int32_t)))
            run.nanoseconds = nanoseconds;
        else
            run.rows.clear();
    } else {
        run.cutOff = true;
        kill(child, SIGKILL);
    }
    waitpid(child, nullptr, 0);
    close(pipeEnds[0]);
    return run;
}

} // namespace bench
