// links: classlib_gui
// One full repaint of the map windows for a 100 x 100 map (10 000 cells) at 1000 x 1000
// pixels: the "Selection Counts" view with a centre cross in every 25th cell, the "Display
// Clusters" window from its snapshot, and the boundary map's 19 800 walls (a repaint copies
// its picture; a new selected cell draws the walls again).
#include <benchmark/benchmark.h>
#include <QApplication>
#include <cstdlib>
#include <memory>

#include "bench/WindowBenchmarks.h"
#include "classlib/base/ColorTables.h"
#include "classlib/gui/data/BoundaryWindow.h"
#include "classlib/gui/data/CanvasWidget.h"
#include "classlib/gui/data/ClusterWindow.h"
#include "classlib/gui/data/MapViewWindow.h"
#include "classlib/kohonen/Layer.h"
#include "classlib/visual/DispClusters.h"
#include "tests/visual/VisualFixtures.h"

namespace {

constexpr int SIDE = 100;
constexpr int INPUTS = 10;

struct LargeMap {
    LargeMap() {
        Net = fixtures::LoadNet(
            fixtures::NetBlock(SIDE, INPUTS, fixtures::SmoothCells(SIDE, INPUTS)));
        if (!Net)
            std::abort();
        Kohonen = Net->FindLayer("Kohonen");
        for (int n = 0; n < SIDE * SIDE; n += 25)
            Kohonen->SetMarker(n, 1);
        Clusters = std::make_unique<DispClusters>(SIDE, INPUTS);
        Clusters->SetLayer(Kohonen);
    }
    std::unique_ptr<Network> Net;
    Layer* Kohonen = nullptr;
    std::unique_ptr<DispClusters> Clusters;
};

void BM_SelectionCountsRepaint(benchmark::State& state) {
    LargeMap map;
    MapViewWindow view(map.Clusters.get());
    view.SetLayer(map.Kohonen);
    view.SetUp(SIDE, INPUTS);
    view.resize(1000, 1000);
    view.ShowView(1);
    QCoreApplication::processEvents();
    for (auto _ : state)
        view.Canvas()->repaint();
    state.SetItemsProcessed(state.iterations() * SIDE * SIDE);
}
BENCHMARK(BM_SelectionCountsRepaint)->Unit(benchmark::kMillisecond);

void BM_DisplayClustersRepaint(benchmark::State& state) {
    LargeMap map;
    CreateClusterColors(2);
    ClusterWindow window(*map.Clusters);
    window.resize(1000, 1000);
    window.show();
    map.Clusters->ManualSegInit();
    QCoreApplication::processEvents();
    for (auto _ : state)
        window.repaint();
    state.SetItemsProcessed(state.iterations() * SIDE * SIDE);
}
BENCHMARK(BM_DisplayClustersRepaint)->Unit(benchmark::kMillisecond);

void BM_BoundaryMapRepaint(benchmark::State& state) {
    LargeMap map;
    BoundaryWindow window(SIDE, map.Kohonen);
    window.resize(1000, 1000);
    window.Show(1);
    window.ShowBoundary(SIDE * SIDE / 2);
    QCoreApplication::processEvents();
    for (auto _ : state)
        window.Canvas()->repaint();
    state.SetItemsProcessed(state.iterations() * 2 * SIDE * (SIDE - 1));
}
BENCHMARK(BM_BoundaryMapRepaint)->Unit(benchmark::kMillisecond);

// A new selected cell: the walls computed and drawn again, as every tracked cell asks.
void BM_BoundaryMapNewCell(benchmark::State& state) {
    LargeMap map;
    BoundaryWindow window(SIDE, map.Kohonen);
    window.resize(1000, 1000);
    window.Show(1);
    QCoreApplication::processEvents();
    int cell = 0;
    for (auto _ : state) {
        window.ShowBoundary(cell++ % (SIDE * SIDE));
        window.Canvas()->repaint();
    }
    state.SetItemsProcessed(state.iterations() * 2 * SIDE * (SIDE - 1));
}
BENCHMARK(BM_BoundaryMapNewCell)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    WindowBenchmarks app(argc, argv);
    return WindowBenchmarks::Run(argc, argv);
}
