// links: profile_window kolvane_test_support
// One repaint of a scatter window over a 1,000,000-record file, as every paint reads the whole
// file again: the whole paint into the window's picture, and the file reading with the point
// mapping alone (what the paint costs beyond drawing).
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>

#include "ClassProfile/ScatterPlotWindow.h"
#include "ClassProfile/core/FrequencyPlot.h"
#include "ClassProfile/core/ScatterPlot.h"
#include "bench/WindowBenchmarks.h"
#include "classlib/mining/BdfFile.h"
#include "tests/profile/core/ProfileFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int RECORDS = 1000000;
// Age and Spend of the explorer's test file.
constexpr int X = 3, Y = 4;
std::string File;

void BM_ScatterRepaint(benchmark::State& state) {
    BdfFile file(File);
    if (file.Open() != 0) {
        state.SkipWithError("cannot open the file");
        return;
    }
    ScatterPlotWindow window(*file.GetProfile(), File, nullptr);
    window.DoPlot(X, Y);
    QImage picture(window.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        window.render(&picture);
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.SetItemsProcessed(state.iterations() * RECORDS);
}
BENCHMARK(BM_ScatterRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScatterReadOnly(benchmark::State& state) {
    BdfFile file(File);
    if (file.Open() != 0) {
        state.SkipWithError("cannot open the file");
        return;
    }
    const ScatterPlot::Ranges ranges = ScatterPlot::RangesOf(*file.GetProfile(), X, Y);
    const ScatterPlot::Mapper mapper(
        ranges, FrequencyPlot::PlotArea(FrequencyPlot::WINDOW_WIDTH, FrequencyPlot::WINDOW_HEIGHT));
    for (auto _ : state) {
        long sum = 0;
        ScatterPlot::ReadPoints(File, X, Y, mapper, [&sum](int cx, int cy) { sum += cx + cy; });
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * RECORDS);
}
BENCHMARK(BM_ScatterReadOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    WindowBenchmarks app(argc, argv);
    Sandbox box;
    File = box.Work().File("million.ydf");
    if (WriteExplorerFile(File, RECORDS) != 0)
        return 1;
    return WindowBenchmarks::Run(argc, argv);
}
