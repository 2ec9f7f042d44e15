#include "BenchFigures.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

double BenchFigures::medianMs(const std::function<void()>& work, const std::function<void()>& before,
                              int runs, bool warmUp)
{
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
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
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
