#include "bench/proxy_peer.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSortFilterProxyModel>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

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

ProxyRun filterOnce(QSortFilterProxyModel& proxy, const QString& pattern)
{
    QElapsedTimer timer;
    timer.start();
    proxy.setFilterRegularExpression(caseInsensitive(pattern));
    const int rows = proxy.rowCount();
    return { static_cast<double>(timer.nsecsElapsed()), rows, false };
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
    const ProxyRun run = filterOnce(proxy, second);
    const bool written = write(out, &run, sizeof run) == static_cast<ssize_t>(sizeof run);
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
    const int rows = proxy.rowCount();
    return { static_cast<double>(timer.nsecsElapsed()), rows, false };
}

ProxyRun proxyWarmNarrowing(const std::vector<data::SampleRecord>& records, const QString& first,
    const QString& second, double boundSeconds)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return { -1, -1, false };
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
        return { -1, -1, false };
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(boundSeconds);
    int status = 0;
    pid_t done = 0;
    while ((done = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ProxyRun run;
    if (done == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        run = { boundSeconds * 1e9, -1, true };
    } else if (read(pipeEnds[0], &run, sizeof run) != static_cast<ssize_t>(sizeof run)) {
        run = { -1, -1, false };
    }
    close(pipeEnds[0]);
    return run;
}

} // namespace bench
