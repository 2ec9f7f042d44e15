/*
 * Times and reports benchmark figures. quick() reads one environment variable, and scaled,
 * medianMs and checkAtMost all consult it, so a quick run shortens every measurement and silences
 * target checks. medianMs returns a figure that callers pass to one of the print overloads.
 */
#include "BenchFigures.h"

#include <QElapsedTimer>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <vector>

bool BenchFigures::quick()
{
    // Any non-empty value turns the quick form on; a variable set to an empty string counts as
    // unset.
    return !qEnvironmentVariableIsEmpty("RESTBEACON_BENCH_QUICK");
}

int BenchFigures::scaled(int full, int quickForm)
{
    return quick() ? quickForm : full;
}

double BenchFigures::medianMs(const std::function<void()>& work, const std::function<void()>& before,
                              int runs, bool warmUp)
{
    // The quick form overrides whatever the caller asked for, so a single cold run is timed.
    if (quick()) {
        runs = 1;
        warmUp = false;
    }
    if (warmUp) {
        if (before)
            before();
        work();
    }
    std::vector<double> times;
    times.reserve(runs);
    for (int i = 0; i < runs; ++i) {
        if (before)
            before();
        QElapsedTimer timer;
        timer.start();
        work();
        // Nanoseconds divided by 1e6 give milliseconds with a fraction, e.g. 2,345,000 ns becomes
        // 2.345 ms.
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    // Upper median for an even count: four runs sorted as 1, 2, 3, 4 ms return index 2, which is 3
    // ms. runs must be at least 1.
    return times[times.size() / 2];
}

void BenchFigures::print(const char* name, double value, const char* unit)
{
    std::printf("%s %.3f %s\n", name, value, unit);
}

void BenchFigures::print(const char* name, int value, const char* unit)
{
    std::printf("%s %d %s\n", name, value, unit);
}

void BenchFigures::checkAtMost(const char* name, double value, double target)
{
    if (!quick() && value > target)
        std::fprintf(stderr, "# over target: %s %.3f > %.3f\n", name, value, target);
}
