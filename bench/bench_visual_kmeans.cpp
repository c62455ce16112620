// links: classlib_visual
// The automatic segmentation of a 50 x 50 map with 20 inputs into 40 segments (30 restarts,
// up to 100 iterations each), and one assignment of all cells. With KOLVANE_DUMP_MAP set to a
// path, the map's cells are written there as CSV (NeighborhoodCount, then the 20 weights, one
// cell per line) for bench/compare_kmeans.sh.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "classlib/base/ByteReader.h"
#include "classlib/kohonen/Network.h"
#include "classlib/visual/DispClusters.h"
#include "classlib/visual/KMeansKernel.h"

namespace {

constexpr int SIDE = 50;
constexpr int INPUTS = 20;
constexpr int SEGMENTS = 40;

struct Cells {
    std::vector<double> Weights;  // cell-major
    std::vector<std::int32_t> Counts;
};

// Smooth weights over the map, as a trained map has them, and uneven counts.
Cells MakeCells() {
    Cells c;
    for (int r = 0; r < SIDE; ++r) {
        for (int col = 0; col < SIDE; ++col) {
            const int n = r * SIDE + col;
            c.Counts.push_back(1 + (n * 7919) % 23);
            for (int i = 0; i < INPUTS; ++i) {
                c.Weights.push_back(
                    0.5 + 0.4 * std::sin(r * (0.05 + 0.013 * i) + col * (0.07 - 0.005 * i) + i));
            }
        }
    }
    return c;
}

std::unique_ptr<Network> MakeNetwork(const Cells& c) {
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
    layer("Kohonen", SIDE * SIDE, 4, SIDE);
    for (int n = 0; n < SIDE * SIDE; ++n) {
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

void DumpIfAsked(const Cells& c) {
    const char* path = std::getenv("KOLVANE_DUMP_MAP");
    if (!path)
        return;
    std::FILE* f = std::fopen(path, "w");
    if (!f)
        return;
    for (int n = 0; n < SIDE * SIDE; ++n) {
        std::fprintf(f, "%d", c.Counts[std::size_t(n)]);
        for (int i = 0; i < INPUTS; ++i)
            std::fprintf(f, ",%.17g", c.Weights[std::size_t(n) * INPUTS + i]);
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

}  // namespace

BENCHMARK_MAIN();
