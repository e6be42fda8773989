#include "threads/usable_cpus.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <algorithm>
#include <charconv>
#include <sched.h>
#include <thread>

namespace threads {

namespace {

QByteArray readSmallFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(4096).trimmed() : QByteArray();
}

long long toNumber(QByteArrayView text, bool& ok)
{
    long long value = 0;
    const auto [end, error] = std::from_chars(text.begin(), text.end(), value);
    ok = error == std::errc() && end == text.end();
    return value;
}

// The process's cgroup path under each hierarchy it belongs to, from /proc/self/cgroup:
// "0::/user.slice" for v2, "4:cpu,cpuacct:/docker/1f…" for v1.
std::optional<unsigned> cgroupQuota()
{
    const QList<QByteArray> lines = readSmallFile(QStringLiteral("/proc/self/cgroup")).split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> parts = line.split(':');
        if (parts.size() < 3)
            continue;
        const QString path = QString::fromUtf8(parts.mid(2).join(':'));
        if (parts[1].isEmpty()) {
            const QByteArray max
                = readSmallFile(QStringLiteral("/sys/fs/cgroup") + path + QStringLiteral("/cpu.max"));
            if (std::optional<unsigned> cpus = cpusOfQuota(std::string_view(max.constData(), max.size())))
                return cpus;
        } else if (parts[1].split(',').contains("cpu")) {
            for (const QString& root :
                { QStringLiteral("/sys/fs/cgroup/cpu,cpuacct"), QStringLiteral("/sys/fs/cgroup/cpu") }) {
                bool quotaOk = false;
                bool periodOk = false;
                const long long quota
                    = toNumber(readSmallFile(root + path + QStringLiteral("/cpu.cfs_quota_us")), quotaOk);
                const long long period
                    = toNumber(readSmallFile(root + path + QStringLiteral("/cpu.cfs_period_us")), periodOk);
                if (quotaOk && periodOk)
                    return cpusOfQuota(quota, period);
            }
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<unsigned> cpusOfQuota(long long quotaMicros, long long periodMicros)
{
    if (quotaMicros <= 0 || periodMicros <= 0)
        return std::nullopt;
    // A quota of 1.5 CPUs keeps two threads busy for three quarters of the time: round up.
    return static_cast<unsigned>(std::max<long long>(1, (quotaMicros + periodMicros - 1) / periodMicros));
}

std::optional<unsigned> cpusOfQuota(std::string_view cpuMax)
{
    const std::size_t space = cpuMax.find(' ');
    if (space == std::string_view::npos)
        return std::nullopt;
    bool quotaOk = false;
    bool periodOk = false;
    const long long quota = toNumber(QByteArrayView(cpuMax.substr(0, space)), quotaOk);
    const long long period = toNumber(QByteArrayView(cpuMax.substr(space + 1)), periodOk);
    if (!quotaOk || !periodOk)
        return std::nullopt;
    return cpusOfQuota(quota, period);
}

unsigned usableCpus()
{
    unsigned cpus = std::max(std::thread::hardware_concurrency(), 1u);
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        cpus = std::max(1, CPU_COUNT(&set));
    if (const std::optional<unsigned> quota = cgroupQuota())
        cpus = std::min(cpus, *quota);
    return cpus;
}

unsigned usableCpusAtStart()
{
    static const unsigned cpus = usableCpus();
    return cpus;
}

} // namespace threads
