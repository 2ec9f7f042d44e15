#pragma once

#include <functional>

// What every benchmark prints and how it times: one "name value unit" line per figure,
// and the median of repeated runs so one slow run on a busy machine does not decide.
namespace BenchFigures {

// The quick form, chosen by RESTBEACON_BENCH_QUICK in the environment (CI sets it): every
// measurement runs once and short, and no target is checked. It shows that each benchmark
// still runs to its end; its figures are not worth comparing.
bool quick();

// `full` normally, `quickForm` in the quick form: repetitions, or how long a window lasts.
int scaled(int full, int quickForm);

// Median of `runs` timed runs of `work`, in milliseconds. `before` runs untimed ahead of
// each run; with `warmUp`, one untimed run first warms caches. The quick form makes a
// single run without warming up.
double medianMs(const std::function<void()>& work, const std::function<void()>& before, int runs,
                bool warmUp);

void print(const char* name, double value, const char* unit);
void print(const char* name, int value, const char* unit);

// Says on stderr that `name` missed its target of at most `target` (never in the quick
// form, whose figures come from too short a measurement to judge).
void checkAtMost(const char* name, double value, double target);

} // namespace BenchFigures
