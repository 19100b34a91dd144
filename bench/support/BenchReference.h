#pragma once

// What the speed figures are compared with. The machines these programs run
// on are shared, so every figure is given twice: as measured, and as a ratio
// to a reference measured in the same run on the same machine:
//   - memcpy of the same bytes, for the packer (MB/s of the packer divided by
//     MB/s of memcpy);
//   - an empty main window made, shown and closed, for the project-scale
//     figures (milliseconds of the work divided by milliseconds of that).
// A reference is measured once per process, as the median of several runs.

#include "app/CoreServices.h"
#include "support/OffscreenProcess.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <vector>

namespace benchref {

using Clock = std::chrono::steady_clock;

inline double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The median time in milliseconds of `runs` calls of `work`.
inline double MedianMs(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        times.push_back(MsSince(start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// An empty main window of the program's size, shown and closed, its events
// handled.
inline void ShowEmptyMainWindow()
{
    QMainWindow window;
    window.resize(1024, 768);
    window.show();
    QCoreApplication::processEvents();
    window.close();
    QCoreApplication::processEvents();
}

inline double EmptyMainWindowMs()
{
    static const double ms = [] {
        ShowEmptyMainWindow(); // the first one loads the platform and fonts
        return MedianMs(7, ShowEmptyMainWindow);
    }();
    return ms;
}

// MB/s of memcpy over `bytes` bytes into a buffer already written once.
inline double MemcpyMBps(size_t bytes)
{
    std::vector<uint8_t> from(bytes, 0x5A), to(bytes, 0);
    const int repeat = int(std::max<size_t>(1, (64u << 20) / std::max<size_t>(1, bytes)));
    const double ms = MedianMs(7, [&] {
        for (int i = 0; i < repeat; ++i) {
            std::memcpy(to.data(), from.data(), bytes);
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
        }
    });
    return double(bytes) * repeat / 1e6 / (ms / 1e3);
}

// Milliseconds per iteration of a case timed by the loop below, with the
// ratio to the empty main window, as counters.
inline void ReportMs(benchmark::State& state, double totalMs)
{
    const double ms = totalMs / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["ms"] = ms;
    state.counters["x_window"] = ms / EmptyMainWindowMs();
}

inline void ReportMBps(benchmark::State& state, size_t bytesPerIteration, double totalMs)
{
    const double mbps = double(bytesPerIteration) * double(state.iterations()) / 1e6 / (totalMs / 1e3);
    state.counters["MBps"] = mbps;
    state.counters["x_memcpy"] = mbps / MemcpyMBps(bytesPerIteration);
}

// Runs the registered benchmarks inside a widget application on the
// offscreen platform, with the core services installed and test-mode data
// folders (nothing goes into the user's real data folder).
inline int RunBenchmarks(int argc, char** argv)
{
    PrepareOffscreenProcess();
    QApplication app(argc, argv);
    InstallCoreServices();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchref
