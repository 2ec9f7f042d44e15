/*
 * Samples Linux /proc for another process. threadsOf reads each thread's schedstat run time and
 * status context-switch counters into a map keyed by thread id. usedBetween subtracts two such
 * samples, and residentMegabytes reads VmRSS. statusValue is the parser shared by both status
 * readers.
 */
#include "ProcessUsage.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

namespace {
double statusValue(const QByteArray& status, const char* key)
{
    // A missing key yields 0, so a file without it adds nothing to any sum.
    const int at = status.indexOf(key);
    if (at < 0)
        return 0;
    const int start = at + int(qstrlen(key));
    const int end = status.indexOf('\n', start);
    // "VmRSS:\t  1234 kB": the first number after the key.
    const QByteArray value = status.mid(start, end < 0 ? -1 : end - start).trimmed();
    // After trimming, splitting on spaces keeps the number and drops the unit: "1234 kB" gives
    // 1234.
    return value.split(' ').value(0).toDouble();
}
} // namespace

ProcessUsage::Threads ProcessUsage::threadsOf(qint64 pid)
{
    Threads threads;
    const QString base = QStringLiteral("/proc/%1/task").arg(pid);
    const QStringList ids = QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& id : ids) {
        // operator[] creates a zeroed entry, so a thread whose files cannot be opened still
        // appears, with no usage.
        Usage& usage = threads[id];
        QFile schedstat(base + QLatin1Char('/') + id + QStringLiteral("/schedstat"));
        if (schedstat.open(QIODevice::ReadOnly))
            usage.cpuSeconds = schedstat.readAll().split(' ').value(0).toDouble() / 1e9;
        QFile status(base + QLatin1Char('/') + id + QStringLiteral("/status"));
        if (status.open(QIODevice::ReadOnly)) {
            const QByteArray text = status.readAll();
            // The leading newline anchors the key to a line start, so it cannot match inside the
            // nonvoluntary key.
            usage.switches = statusValue(text, "\nvoluntary_ctxt_switches:") +
                             statusValue(text, "nonvoluntary_ctxt_switches:");
        }
    }
    return threads;
}

ProcessUsage::Usage ProcessUsage::usedBetween(const Threads& before, const Threads& after)
{
    Usage used;
    for (const auto& [id, now] : after) {
        const auto earlier = before.find(id);
        // A thread born between the two samples counts from zero, so all of its usage is included.
        const Usage start = earlier == before.end() ? Usage{} : earlier->second;
        used.cpuSeconds += now.cpuSeconds - start.cpuSeconds;
        used.switches += now.switches - start.switches;
    }
    return used;
}

double ProcessUsage::residentMegabytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // VmRSS is in kB: 51,200 kB / 1024 = 50 MB.
    return statusValue(status.readAll(), "VmRSS:") / 1024.0;
}
