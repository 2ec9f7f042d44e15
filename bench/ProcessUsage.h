#pragma once

#include <QString>

#include <map>

// What another process's threads use, read from /proc: scheduler run time and context
// switches (each switch is a wake-up or a preemption), and its resident memory.
namespace ProcessUsage {

// CPU time and context switches of one thread so far, or used between two looks.
struct Usage {
    double cpuSeconds = 0;
    double switches = 0;
};

// Every thread a process has now, by thread id.
using Threads = std::map<QString, Usage>;

Threads threadsOf(qint64 pid);

// What the threads used between two looks. A thread that ended in between takes its last
// moments with it (helper threads end after half a minute without work), so the figure
// leans low by those, never high.
Usage usedBetween(const Threads& before, const Threads& after);

double residentMegabytes(qint64 pid);

} // namespace ProcessUsage
