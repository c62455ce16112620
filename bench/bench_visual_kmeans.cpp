// links: classlib_visual
// The automatic segmentation of a 50 x 50 map with 20 inputs into 40 segments (30 restarts,
// up to 100 iterations each), one assignment of all cells, and the sweep of segment counts 2 to
// 40 over a 30 x 30 map of the same kind (on one thread and on every core). With
// KOLVANE_DUMP_MAP (or KOLVANE_DUMP_SWEEP_MAP) set to a path, the map's cells are written there
// as CSV (NeighborhoodCount, then the 20 weights, one cell per line) for
// bench/compare_kmeans.sh.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "classlib/base/ByteReader.h"
#include "classlib/kohonen/Network.h"
#include "classlib/kohonen/NeuronKohonen.h"
#include "classlib/visual/DispClusters.h"
#include "classlib/visual/KMeansKernel.h"
#include "classlib/visual/SegmentationSweep.h"
#include "classlib/visual/VisFile.h"

namespace {

constexpr int SIDE = 50;
constexpr int SWEEP_SIDE = 30;
constexpr int INPUTS = 20;
constexpr int SEGMENTS = 40;

struct Cells {
    std::vector<double> Weights;  // cell-major
    std::vector<std::int32_t> Counts;
};

// Smooth weights over the map, as a trained map has them, and uneven counts.
Cells MakeCells(int side = SIDE) {
    Cells c;
    for (int r = 0; r < side; ++r) {
        for (int col = 0; col < side; ++col) {
            const int n = r * side + col;
            c.Counts.push_back(1 + (n * 7919) % 23);
            for (int i = 0; i < INPUTS; ++i) {
                c.Weights.push_back(
                    0.5 + 0.4 * std::sin(r * (0.05 + 0.013 * i) + col * (0.07 - 0.005 * i) + i));
            }
        }
    }
    return c;
}

std::unique_ptr<Network> MakeNetwork(const Cells& c, int side = SIDE) {
    ByteWriter w;
    w.WriteInt32(12);
    w.WriteBytes("NetSignature", 13);
    w.WriteInt32(2);
    auto layer = [&](const char* name, int count, int type, int side) {
        w.WriteCountedText(name, true);
        w.WriteCountedText("Default", true);
        for (int v : {count, type, 0, 0, 1})
            w.WriteInt32(v);
        w.WriteDouble(0.01);
        w.WriteDouble(0.05);
        for (int v : {side, side, 0, 0})
            w.WriteInt32(v);
    };
    layer("Input", INPUTS, 0, 0);
    for (int i = 0; i < INPUTS; ++i) {
        w.WriteInt32(0);
        w.WriteInt32(0);
    }
    layer("Kohonen", side * side, 4, side);
    for (int n = 0; n < side * side; ++n) {
        for (int v : {INPUTS, 0, int(c.Counts[std::size_t(n)]), 0})
            w.WriteInt32(v);
        for (int i = 0; i < INPUTS; ++i) {
            w.WriteCountedText("Input", true);
            w.WriteInt32(i);
            w.WriteDouble(c.Weights[std::size_t(n) * INPUTS + i]);
        }
    }
    auto net = std::make_unique<Network>();
    ByteReader r(w.Bytes());
    if (net->Load(r) != 0)
        std::abort();
    return net;
}

void DumpIfAsked(const Cells& c, const char* variable = "KOLVANE_DUMP_MAP") {
    const char* path = std::getenv(variable);
    if (!path)
        return;
    std::FILE* f = std::fopen(path, "w");
    if (!f)
        return;
    for (std::size_t n = 0; n < c.Counts.size(); ++n) {
        std::fprintf(f, "%d", c.Counts[n]);
        for (int i = 0; i < INPUTS; ++i)
            std::fprintf(f, ",%.17g", c.Weights[n * INPUTS + i]);
        std::fprintf(f, "\n");
    }
    std::fclose(f);
}

void BM_AutoSegment(benchmark::State& state) {
    const Cells cells = MakeCells();
    DumpIfAsked(cells);
    std::unique_ptr<Network> net = MakeNetwork(cells);
    Layer* map = net->FindLayer("Kohonen");
    for (auto _ : state) {
        DispClusters clusters(SIDE, INPUTS);
        clusters.SetLayer(map);
        if (clusters.AutoSegment(map, SEGMENTS) != 0)
            state.SkipWithError("segmentation failed");
    }
}
BENCHMARK(BM_AutoSegment)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_AssignAll(benchmark::State& state) {
    Cells cells = MakeCells();
    KMeansKernel kernel(SIDE * SIDE, INPUTS, cells.Weights, cells.Counts, std::sqrt(float(INPUTS)));
    std::vector<Centroid> centroids(SEGMENTS);
    for (int j = 0; j < SEGMENTS; ++j) {
        const double* seed = kernel.CellWeights(j * 62);
        centroids[std::size_t(j)].Values.assign(seed, seed + INPUTS);
        centroids[std::size_t(j)].OldValues.assign(INPUTS, 0.0);
        centroids[std::size_t(j)].Sums.assign(INPUTS, 0.0);
    }
    std::vector<int> winner;
    for (auto _ : state) {
        kernel.AssignAll(centroids, winner, nullptr);
        benchmark::DoNotOptimize(winner.data());
    }
}
BENCHMARK(BM_AssignAll)->Unit(benchmark::kMicrosecond);

// Every count from 2 to 40 on a 30 x 30 map, or on the map of the .bvf KOLVANE_SWEEP_BVF
// names; the argument is the thread count (0: every core).
void BM_Sweep(benchmark::State& state) {
    Cells cells = MakeCells(SWEEP_SIDE);
    int side = SWEEP_SIDE;
    VisFile vis;
    if (const char* path = std::getenv("KOLVANE_SWEEP_BVF")) {
        if (vis.Read(path) != 0 || vis.Kohonen->GetNeuron(0)->GetInputCount() != INPUTS) {
            state.SkipWithError("KOLVANE_SWEEP_BVF: not a map of 20 inputs");
            return;
        }
        side = vis.Side;
        cells = {};
        for (int n = 0; n < side * side; ++n) {
            const auto* cell = static_cast<const NeuronKohonen*>(vis.Kohonen->GetNeuron(n));
            cells.Counts.push_back(cell->GetNeighborhoodCount());
            for (int i = 0; i < INPUTS; ++i)
                cells.Weights.push_back(cell->GetWeight(i));
        }
    }
    DumpIfAsked(cells, "KOLVANE_DUMP_SWEEP_MAP");
    std::unique_ptr<Network> net = MakeNetwork(cells, side);
    const Layer* map = net->FindLayer("Kohonen");
    std::vector<SegmentationSweep::Row> rows;
    for (auto _ : state) {
        if (SegmentationSweep::Run(*map, side * side, 2, SEGMENTS, static_cast<int>(state.range(0)),
                                   nullptr, rows) != 0)
            state.SkipWithError("sweep failed");
    }
}
BENCHMARK(BM_Sweep)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
