#pragma once
// The start of every window benchmark: offscreen unless a platform is named, one application
// for the windows, then the benchmarks. Files a benchmark reads are made between the two.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <cstdlib>

class WindowBenchmarks {
  public:
    WindowBenchmarks(int& argc, char** argv) : App_(Offscreen(argc), argv) {}

    static int Run(int argc, char** argv) {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }

  private:
    static int& Offscreen(int& argc) {
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return argc;
    }

    QApplication App_;
};
