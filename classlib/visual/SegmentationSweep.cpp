/*
 * Copies the map's weights, neighbourhood counts and distance limit once. It then segments that
 * copy for every count in a range, each count with its own KMeansKernel, and scores each result by
 * total error and the Davies-Bouldin index. The threads share the copied values read-only and take
 * counts from an atomic counter. Each writes its row into its own slot of a preallocated vector.
 * Only the calling thread reports progress and raises the stop flag, and rows are returned only
 * when no cancel happened.
 */
#include "classlib/visual/SegmentationSweep.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>

#include "classlib/base/Progress.h"
#include "classlib/base/Routines.h"
#include "classlib/base/ThreadsFor.h"
#include "classlib/kohonen/Layer.h"
#include "classlib/kohonen/NeuronKohonen.h"
#include "classlib/visual/KMeansKernel.h"

namespace {

// What the segmentation reads from the map, as ClusterSegmentation copies it.
struct MapValues {
    int ValueCount = 0;
    // Flattened: cell n's values start at n * ValueCount.
    std::vector<double> Weights;
    // NeighborhoodCount per cell, or 0 for a cell that is not a NeuronKohonen.
    std::vector<std::int32_t> Counts;
    double Limit = 0.0;
};

bool CopyMap(const Layer& map, int cellCount, MapValues& values) {
    // The map needs at least two cells, all held by the layer.
    if (cellCount < 2 || map.GetNeuronCount() < cellCount) {
        WriteLog("SegmentationSweep::Run() - The map has fewer cells than its side gives\n");
        return false;
    }
    // The value count is taken from cell 1, then every cell from 0 on must match it; a count below
    // 1 fails on cell 0.
    values.ValueCount = map.GetNeuron(1)->GetInputCount();
    for (int n = 0; n < cellCount; ++n) {
        const Neuron* cell = map.GetNeuron(n);
        if (cell->GetInputCount() != values.ValueCount || values.ValueCount < 1) {
            LogF("SegmentationSweep::Run() - WC: %d  CC: %d\n", cell->GetInputCount(),
                 values.ValueCount);
            return false;
        }
        for (int i = 0; i < values.ValueCount; ++i)
            values.Weights.push_back(cell->GetWeight(i));
        const auto* kohonen = dynamic_cast<const NeuronKohonen*>(cell);
        values.Counts.push_back(kohonen ? kohonen->GetNeighborhoodCount() : 0);
    }
    values.Limit = map.GetDistanceLimit();
    return true;
}

// The segmentation of one count, as KMeansProcessing makes it.
SegmentationSweep::Row SegmentOneCount(const MapValues& map, int cellCount, int count) {
    // Each call builds its own kernel and centroids, so concurrent counts share only the read-only
    // map values.
    KMeansKernel kernel(cellCount, map.ValueCount, map.Weights, map.Counts, map.Limit);
    std::vector<Centroid> current(std::size_t(count), EmptyCentroid(map.ValueCount));
    std::vector<Centroid> best = current;
    CenterListArray list{};
    list[0] = -1;
    kernel.Run(count, list, current, best, nullptr, {});
    std::vector<int> winner;
    // After the run, winner holds each cell's 0-based centroid under the final assignment.
    kernel.AssignAll(current, winner, nullptr);
    SegmentationSweep::Row row;
    row.Segments = count;
    for (const Centroid& c : current)
        row.TotalError += std::sqrt(c.ErrorSum);
    std::vector<std::vector<double>> centres;
    for (const Centroid& c : current)
        centres.push_back(c.Values);
    row.DaviesBouldin =
        SegmentationSweep::DaviesBouldin(map.Weights, map.ValueCount, winner, centres);
    row.Segment.resize(winner.size());
    // winner is 0-based; adding 1 gives segment numbers from 1.
    for (std::size_t n = 0; n < winner.size(); ++n)
        row.Segment[n] = winner[n] + 1;
    return row;
}

}  // namespace

std::optional<double> SegmentationSweep::DaviesBouldin(
    const std::vector<double>& weights, int valueCount, const std::vector<int>& segment,
    const std::vector<std::vector<double>>& centroids) {
    const std::size_t k = centroids.size();
    std::vector<double> scatter(k, 0.0);
    std::vector<int> members(k, 0);
    for (std::size_t n = 0; n < segment.size(); ++n) {
        const int j = segment[n];
        // A cell with a segment outside 0..k-1 adds to no scatter.
        if (j < 0 || std::size_t(j) >= k)
            continue;
        scatter[std::size_t(j)] += KMeansKernel::VectorDistance(
            &weights[n * std::size_t(valueCount)], centroids[std::size_t(j)].data(), valueCount);
        ++members[std::size_t(j)];
    }
    std::vector<std::size_t> used;
    for (std::size_t j = 0; j < k; ++j) {
        if (members[j] > 0) {
            // Scatter becomes the mean distance over members; segments without members take no
            // part in the index.
            scatter[j] /= members[j];
            used.push_back(j);
        }
    }
    if (used.size() < 2)
        return std::nullopt;
    double sum = 0.0;
    for (std::size_t a : used) {
        double worst = 0.0;
        for (std::size_t b : used) {
            if (a == b)
                continue;
            const double apart =
                KMeansKernel::VectorDistance(centroids[a].data(), centroids[b].data(), valueCount);
            // The negated test also catches a NaN distance, which then makes the index undefined
            // like coinciding centroids.
            if (!(apart > 0.0))
                return std::nullopt;
            // For example, scatters 1 and 2 with centroids 6 apart give (1 + 2) / 6 = 0.5.
            worst = std::max(worst, (scatter[a] + scatter[b]) / apart);
        }
        sum += worst;
    }
    return sum / double(used.size());
}

int SegmentationSweep::Run(const Layer& map, int cellCount, int first, int last, int threads,
                           Progress* progress, std::vector<Row>& rows) {
    rows.clear();
    // The upper bound is the smaller of MAX_CENTERS and the cell count.
    const int most = std::min(MAX_CENTERS, cellCount);
    if (first < 2 || last < first || last > most) {
        LogF("SegmentationSweep::Run() - Segment counts %d to %d outside 2 to %d\n", first, last,
             most);
        return -1;
    }
    MapValues values;
    if (!CopyMap(map, cellCount, values))
        return -1;
    const int counts = last - first + 1;
    // There are never more threads than counts, so no helper starts with nothing to take.
    threads = std::min(ThreadsFor(threads), counts);

    std::vector<Row> done(static_cast<std::size_t>(counts));
    // The larger counts take longest: handed out first, they do not finish last alone.
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    std::atomic<int> finished{0};
    const auto work = [&](bool reporting) {
        for (;;) {
            if (stop)
                return;
            // The atomic post-increment hands each index to exactly one thread.
            const int taken = next++;
            if (taken >= counts)
                return;
            // Counts go from largest down: with first 2 and last 5, taken 0..3 gives 5, 4, 3, 2.
            const int count = last - taken;
            // Only the calling thread asks progress, so the callback always runs on one thread;
            // finished may lag counts still running on helpers.
            if (reporting && progress) {
                char text[64];
                std::snprintf(text, sizeof text, "%d of %d segment counts", finished.load(),
                              counts);
                if (progress->SetItemText(text)) {
                    // The others quit before taking their next count; a count already under way
                    // still completes.
                    stop = true;
                    return;
                }
            }
            // Slot count - first belongs to this count alone, so no lock is needed, and rows end
            // up in increasing count order.
            done[static_cast<std::size_t>(count - first)] =
                SegmentOneCount(values, cellCount, count);
            ++finished;
        }
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back(work, false);
    // The calling thread works as the reporting thread, then waits for the helpers.
    work(true);
    for (std::thread& helper : helpers)
        helper.join();
    // On a cancel, rows stays empty and the finished rows are dropped.
    if (stop)
        return 1;
    rows = std::move(done);
    return 0;
}

int SegmentationSweep::LowestDaviesBouldin(const std::vector<Row>& rows) {
    // chosen 0 means none found yet; the strict < keeps the earlier row on a tie, and that is the
    // smaller count in Run's increasing order.
    int chosen = 0;
    double lowest = 0.0;
    for (const Row& row : rows) {
        if (!row.DaviesBouldin)
            continue;
        if (chosen == 0 || *row.DaviesBouldin < lowest) {
            chosen = row.Segments;
            lowest = *row.DaviesBouldin;
        }
    }
    return chosen;
}
