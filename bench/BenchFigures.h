#pragma once

#include <functional>

// What every benchmark prints and how it times: one "name value unit" line per figure,
// and the median of repeated runs so one slow run on a busy machine does not decide.
namespace BenchFigures {

// Median of `runs` timed runs of `work`, in milliseconds. `before` runs untimed ahead of
// each run; with `warmUp`, one untimed run first warms caches.
double medianMs(const std::function<void()>& work, const std::function<void()>& before, int runs,
                bool warmUp);

void print(const char* name, double value, const char* unit);
void print(const char* name, int value, const char* unit);

} // namespace BenchFigures
