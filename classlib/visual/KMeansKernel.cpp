/*
 * Runs k-means clustering over the map cells with several restarts. The constructor stores each
 * cell's weight vector and also a copy scaled by its count. Each assignment first reloads the
 * centroids into an input-major table, so one cell's distances to all centroids come from one
 * pass. The first iteration of a restart uses AssignEvery, which scans every cell against every
 * centroid and fills Winner_ and Lower_. Later iterations use AssignBounded, which needs those two
 * arrays to exist. Run chooses the seeds, calls Iterate, keeps the restart with the least error
 * and replays a restart whose starting state matches the previous one. Any cell or centroid left
 * with nothing inside the limit ends the process through Fatal.
 */
#include "classlib/visual/KMeansKernel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "classlib/base/Fatal.h"
#include "classlib/base/Progress.h"
#include "classlib/base/Routines.h"
#include "classlib/base/VectorClones.h"

namespace {

// A computed distance differs from the exact distance of the same two vectors by far less
// than 1e-13 of its value (at most 50 inputs, every operation correctly rounded). Bounds are
// kept with a margin of 1e-12 on each step, so a cell kept by its bound is one whose own
// centroid is strictly nearer, as computed, than every other.
constexpr double MARGIN = 1e-12;

// Each out[j] collects the squared differences input by input, in the same order OneDistance uses,
// so a lane's result matches OneDistance bit for bit. Row i of byInput holds the i-th value of
// every centroid.
KOLVANE_VECTOR_CLONES
void DistancesToAll(const double* __restrict cell, const double* __restrict byInput, int values,
                    int centroids, double* __restrict out) {
    // out is used as an accumulator, so it has to be zeroed before the first input is added.
    for (int j = 0; j < centroids; ++j)
        out[j] = 0.0;
    for (int i = 0; i < values; ++i) {
        const double w = cell[i];
        // The offset is computed in size_t so that i times centroids cannot overflow int.
        const double* row = byInput + std::size_t(i) * std::size_t(centroids);
        for (int j = 0; j < centroids; ++j) {
            const double d = w - row[j];
            out[j] += d * d;
        }
    }
    for (int j = 0; j < centroids; ++j)
        out[j] = std::sqrt(out[j]);
}

double OneDistance(const double* cell, const double* values, int count) {
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        const double d = cell[i] - values[i];
        sum += d * d;
    }
    return std::sqrt(sum);
}

// Four distances side by side: independent sums, each still in input order, so the
// processor overlaps them instead of waiting on one chain of additions.
void FourDistances(const double* const cells[4], const double* const values[4], int count,
                   double out[4]) {
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    for (int i = 0; i < count; ++i) {
        const double d0 = cells[0][i] - values[0][i];
        const double d1 = cells[1][i] - values[1][i];
        const double d2 = cells[2][i] - values[2][i];
        const double d3 = cells[3][i] - values[3][i];
        s0 += d0 * d0;
        s1 += d1 * d1;
        s2 += d2 * d2;
        s3 += d3 * d3;
    }
    out[0] = std::sqrt(s0);
    out[1] = std::sqrt(s1);
    out[2] = std::sqrt(s2);
    out[3] = std::sqrt(s3);
}

// The addition is done on unsigned values, which wrap modulo 2^32 where signed overflow would be
// undefined. For example, INT32_MAX plus 1 gives INT32_MIN.
std::int32_t AddWrapped(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

// All three vectors are zeroed and sized to the value count, because Accumulate, Iterate and the
// seed copy in Run index them without checking.
Centroid EmptyCentroid(int values) {
    Centroid c;
    c.OldValues.assign(std::size_t(values), 0.0);
    c.Values.assign(std::size_t(values), 0.0);
    c.Sums.assign(std::size_t(values), 0.0);
    return c;
}

double KMeansKernel::VectorDistance(const double* a, const double* b, int count) {
    return OneDistance(a, b, count);
}

KMeansKernel::KMeansKernel(int cellCount, int valueCount, std::vector<double> weights,
                           std::vector<std::int32_t> counts, double limit)
    : CellCount_(cellCount),
      ValueCount_(valueCount),
      Limit_(limit),
      Weights_(std::move(weights)),
      Counts_(std::move(counts)) {
    // WeightedCells_ takes its size from Weights_. The loop assumes weights holds cellCount x
    // valueCount entries and counts holds cellCount entries.
    WeightedCells_.resize(Weights_.size());
    for (int n = 0; n < CellCount_; ++n) {
        for (int i = 0; i < ValueCount_; ++i) {
            const std::size_t at = std::size_t(n) * ValueCount_ + i;
            // The count is multiplied in once here, so Accumulate only has to add a precomputed
            // row.
            WeightedCells_[at] = Counts_[std::size_t(n)] * Weights_[at];
        }
    }
    // Winner_ stays -1 until AssignEvery fills it. AssignBounded uses Winner_ as a centroid index,
    // so a restart must begin with AssignEvery.
    Winner_.assign(std::size_t(CellCount_), -1);
    Lower_.assign(std::size_t(CellCount_), 0.0);
}

double KMeansKernel::Distance(int cell, const double* values) const {
    return OneDistance(CellWeights(cell), values, ValueCount_);
}

// The centroids are transposed. For K_ = 3 and two values, ByInput_ becomes c0v0, c1v0, c2v0,
// c0v1, c1v1, c2v1. Scratch_ holds one distance per centroid.
void KMeansKernel::LoadCentroids(const std::vector<Centroid>& centroids) {
    K_ = static_cast<int>(centroids.size());
    ByInput_.resize(std::size_t(K_) * ValueCount_);
    for (int j = 0; j < K_; ++j) {
        for (int i = 0; i < ValueCount_; ++i) {
            ByInput_[std::size_t(i) * K_ + j] = centroids[std::size_t(j)].Values[std::size_t(i)];
        }
    }
    Scratch_.resize(std::size_t(K_));
}

void KMeansKernel::CellDistances(int cell, double* out) const {
    DistancesToAll(CellWeights(cell), ByInput_.data(), ValueCount_, K_, out);
}

void KMeansKernel::ResetSums(std::vector<Centroid>& centroids) const {
    for (Centroid& c : centroids) {
        c.MemberWeight = 0;
        c.ErrorSum = 0.0;
        std::fill(c.Sums.begin(), c.Sums.end(), 0.0);
    }
}

// ErrorSum adds the square of the plain distance, while Sums adds the cell's weights scaled by its
// count. MemberWeight adds the count with wraparound.
void KMeansKernel::Accumulate(Centroid& c, int cell, double distance) const {
    c.MemberWeight = AddWrapped(c.MemberWeight, Counts_[std::size_t(cell)]);
    c.ErrorSum += distance * distance;
    const double* weighted = &WeightedCells_[std::size_t(cell) * ValueCount_];
    for (int i = 0; i < ValueCount_; ++i)
        c.Sums[std::size_t(i)] += weighted[i];
}

// Builds a dump of the centroid's old and new values and then stops the process through Fatal.
// last is the distance reported by the caller.
void KMeansKernel::NoClosestCell(const Centroid& c, int index, double last) const {
    char line[256];
    std::string text;
    std::snprintf(line, sizeof line,
                  "DispClusters::FindClosestCell - No winner. CI: %d CC: %d  DI: %f  ND: %f\n",
                  index, CellCount_, Limit_, last);
    text += line;
    std::snprintf(line, sizeof line, "DumpCentroid: #%d\n", index);
    text += line;
    for (int i = 0; i < ValueCount_; ++i) {
        const double old = c.OldValues[std::size_t(i)];
        const double now = c.Values[std::size_t(i)];
        std::snprintf(line, sizeof line, "DF: %f OV: %f  V: %f ES: %f INDX: %d\n", old - now, old,
                      now, c.ErrorSum, i);
        text += line;
    }
    Fatal(1, text);
}

void KMeansKernel::CheckClosest(const std::vector<Centroid>& centroids,
                                const std::vector<int>& members) const {
    // A centroid that won a cell has that cell nearer than the limit; only the others need
    // the search the marking of centres would make.
    for (int j = 0; j < K_; ++j) {
        if (members[std::size_t(j)] > 0)
            continue;
        const double* values = centroids[std::size_t(j)].Values.data();
        // The search starts at the limit, so only a cell strictly nearer than the limit counts as
        // found. last ends up as the distance to the last cell scanned, for the report.
        double best = Limit_;
        double last = 0.0;
        bool found = false;
        for (int n = 0; n < CellCount_; ++n) {
            last = Distance(n, values);
            if (last < best) {
                best = last;
                found = true;
            }
        }
        if (!found)
            NoClosestCell(centroids[std::size_t(j)], j, last);
    }
}

void KMeansKernel::AssignAll(std::vector<Centroid>& centroids, std::vector<int>& winner,
                             std::vector<int>* closest) {
    AssignEvery(centroids, winner, closest, true);
}

void KMeansKernel::AssignForDisplay(std::vector<Centroid>& centroids, std::vector<int>& winner) {
    AssignEvery(centroids, winner, nullptr, false);
}

void KMeansKernel::AssignEvery(std::vector<Centroid>& centroids, std::vector<int>& winner,
                               std::vector<int>* closest, bool strict) {
    ++Assignments;
    LoadCentroids(centroids);
    ResetSums(centroids);
    winner.assign(std::size_t(CellCount_), -1);
    // Every centroid's nearest-cell search starts at the limit, so a centroid with no cell inside
    // the limit keeps -1 in closestCell.
    std::vector<double> closestDistance(std::size_t(K_), Limit_);
    std::vector<int> closestCell(std::size_t(K_), -1);
    double* d = Scratch_.data();
    for (int n = 0; n < CellCount_; ++n) {
        CellDistances(n, d);
        ++FullCellScans;
        double best = Limit_;
        int win = -1;
        for (int j = 0; j < K_; ++j) {
            // The comparison is strict, so ties go to the lower centroid index. A distance equal
            // to Limit_ never wins.
            if (d[j] < best) {
                best = d[j];
                win = j;
            }
            // Cells are scanned in rising order with a strict comparison, so the lowest cell wins
            // a tie for a centroid's nearest cell.
            if (d[j] < closestDistance[std::size_t(j)]) {
                closestDistance[std::size_t(j)] = d[j];
                closestCell[std::size_t(j)] = n;
            }
        }
        // When not strict, a cell with no winner keeps -1 in winner and adds nothing to any
        // centroid.
        if (win < 0) {
            if (strict)
                Fatal(1, "Negative winning index\n");
            // Kept in range; the restart's own first assignment sets both again.
            Winner_[std::size_t(n)] = 0;
            Lower_[std::size_t(n)] = 0.0;
            continue;
        }
        // second is the distance to the nearest other centroid. With K_ = 1 it stays infinite, so
        // the bound is infinite and AssignBounded never rescans that cell.
        double second = std::numeric_limits<double>::infinity();
        for (int j = 0; j < K_; ++j) {
            if (j != win && d[j] < second)
                second = d[j];
        }
        Winner_[std::size_t(n)] = win;
        // Shrinking the bound by MARGIN keeps it at or below the exact distance despite rounding.
        Lower_[std::size_t(n)] = second * (1.0 - MARGIN);
        winner[std::size_t(n)] = win;
        Accumulate(centroids[std::size_t(win)], n, best);
    }
    // Only in strict mode must every centroid have some cell inside the limit. The report passes
    // the distance to the last cell.
    for (int j = 0; strict && j < K_; ++j) {
        if (closestCell[std::size_t(j)] < 0) {
            NoClosestCell(centroids[std::size_t(j)], j,
                          CellCount_ > 0
                              ? Distance(CellCount_ - 1, centroids[std::size_t(j)].Values.data())
                              : 0.0);
        }
    }
    if (closest)
        *closest = std::move(closestCell);
}

// Requires Winner_ and Lower_ from the previous assignment of these same cells. moves[j] must be
// the distance centroid j moved since that assignment.
void KMeansKernel::AssignBounded(std::vector<Centroid>& centroids,
                                 const std::vector<double>& moves) {
    ++Assignments;
    LoadCentroids(centroids);
    ResetSums(centroids);
    // The two largest moves: a cell's bound drops by the largest move of any other centroid.
    int top = -1;
    double first = 0.0, second = 0.0;
    // By the triangle inequality, a cell's distance to another centroid j shrinks by at most
    // moves[j]. For moves 0.3, 0.5 and 0.1: first = 0.5, top = 1 and second = 0.3. Cells won by
    // centroid 1 drop their bound by 0.3, all other cells by 0.5.
    for (int j = 0; j < K_; ++j) {
        const double m = moves[std::size_t(j)] * (1.0 + MARGIN);
        if (!(m <= first)) {  // also takes a move that is not a number
            second = first;
            first = m;
            top = j;
        } else if (!(m <= second)) {
            second = m;
        }
    }
    // Members_ counts cells per centroid without weighting. CheckClosest uses it to find the
    // centroids that won nothing.
    Members_.assign(std::size_t(K_), 0);
    // Every cell's distance to the centroid it had, first, four cells at a time.
    Own_.resize(std::size_t(CellCount_));
    int n = 0;
    // Groups of four go through FourDistances and the remainder goes one at a time. With
    // CellCount_ = 10, cells 0 to 7 are done in two groups and cells 8 and 9 singly.
    for (; n + 4 <= CellCount_; n += 4) {
        const double* cells[4];
        const double* values[4];
        for (int q = 0; q < 4; ++q) {
            cells[q] = CellWeights(n + q);
            values[q] = centroids[std::size_t(Winner_[std::size_t(n + q)])].Values.data();
        }
        FourDistances(cells, values, ValueCount_, &Own_[std::size_t(n)]);
    }
    for (; n < CellCount_; ++n) {
        Own_[std::size_t(n)] =
            Distance(n, centroids[std::size_t(Winner_[std::size_t(n)])].Values.data());
    }
    double* d = Scratch_.data();
    for (n = 0; n < CellCount_; ++n) {
        int win = Winner_[std::size_t(n)];
        // A cell's own centroid is not among the others, so the cell uses the largest move of any
        // other centroid.
        const double drop = win == top ? second : first;
        double lower = (Lower_[std::size_t(n)] - drop) * (1.0 - MARGIN);
        double distance = Own_[std::size_t(n)];
        // A cell keeps its centroid only when its own distance clears the shrunken bound with a
        // further margin and is inside the limit. A NaN fails both comparisons and forces a full
        // scan.
        if (!(distance < lower * (1.0 - MARGIN) && distance < Limit_)) {
            CellDistances(n, d);
            ++FullCellScans;
            // The nearest (the first of equals) and the next nearest in one pass; the nearest
            // wins only inside the limit, as when the search starts from the limit.
            double best = std::numeric_limits<double>::infinity();
            double next = best;
            win = -1;
            for (int j = 0; j < K_; ++j) {
                // A distance equal to best falls to the else branch, so next may equal best. The
                // bound then lets a tied cell be rescanned next time.
                if (d[j] < best) {
                    next = best;
                    best = d[j];
                    win = j;
                } else if (d[j] < next) {
                    next = d[j];
                }
            }
            // Unlike AssignEvery, the nearest centroid is found first and then tested against the
            // limit. The winner is the same either way.
            if (win < 0 || !(best < Limit_))
                Fatal(1, "Negative winning index\n");
            // The new bound comes from the fresh next-nearest distance, not from the decayed old
            // bound.
            lower = next * (1.0 - MARGIN);
            distance = best;
        }
        Winner_[std::size_t(n)] = win;
        Lower_[std::size_t(n)] = lower;
        ++Members_[std::size_t(win)];
        Accumulate(centroids[std::size_t(win)], n, distance);
    }
    // Centroids that won at least one cell already have a cell inside the limit, so only the
    // others are checked.
    CheckClosest(centroids, Members_);
}

// Uses a strict comparison against a search that starts at the limit, so ties go to the lower cell
// and -1 means no cell is inside the limit.
std::vector<int> KMeansKernel::ClosestCells(const std::vector<Centroid>& centroids) const {
    std::vector<int> cells(centroids.size(), -1);
    for (std::size_t j = 0; j < centroids.size(); ++j) {
        double best = Limit_;
        for (int n = 0; n < CellCount_; ++n) {
            const double d = Distance(n, centroids[j].Values.data());
            if (d < best) {
                best = d;
                cells[j] = n;
            }
        }
    }
    return cells;
}

// On the first call the seeds are spread evenly. For cellCount 100 and target 4, step is 25,
// giving 0, 25, 50, 75. Each later call adds 1 to every seed, giving 1, 26, 51, 76. If target
// exceeds cellCount, step is 0 and every seed starts at cell 0.
bool KMeansKernel::SelectCenters(int target, int cellCount, CenterListArray& list) {
    if (list[0] == -1) {
        const int step = cellCount / target;
        for (int i = 0; i < target; ++i)
            list[std::size_t(i)] = i * step;
    } else {
        // The list is kept sorted, so only the last seed can reach the last cell.
        if (list[std::size_t(target - 1)] == cellCount - 1)
            return false;
        for (int i = 0; i < target; ++i) {
            list[std::size_t(i)] += 1;
            if (list[std::size_t(i)] == cellCount)
                list[std::size_t(i)] -= 1;
        }
    }
    std::sort(list.begin(), list.begin() + target);
    return true;
}

// When a restart is being recorded, each line is also saved so a replay can write it again.
void KMeansKernel::Log(const std::string& line) {
    if (Capture_)
        Capture_->push_back(line);
    WriteLog(line);
}

double KMeansKernel::Iterate(std::vector<Centroid>& centroids, const AssignHook& hook) {
    std::vector<int> winner;
    std::vector<double> moves(centroids.size(), 0.0);
    const int k = static_cast<int>(centroids.size());
    for (int iteration = 0; iteration < KMEANS_ITERATION_LIMIT; ++iteration) {
        if (iteration == 0) {
            // Only the first iteration scans everything; it sets up the Winner_ and Lower_ arrays
            // that AssignBounded reads.
            AssignAll(centroids, winner, nullptr);
        } else {
            AssignBounded(centroids, moves);
            // The hook receives a copy of the winners, because AssignBounded updates only Winner_.
            winner = Winner_;
        }
        if (hook)
            hook(winner, centroids);

        for (int j = 0; j < k; ++j) {
            Centroid& c = centroids[std::size_t(j)];
            // A centroid whose count-weighted membership is zero keeps its values. Its move of 0
            // then lowers no cell's bound next time.
            if (c.MemberWeight == 0) {
                char line[128];
                std::snprintf(line, sizeof line,
                              "DispClusters::IterateKCenters: Centroid # %d has zero members\n", j);
                Log(line);
                moves[std::size_t(j)] = 0.0;
                continue;
            }
            for (int i = 0; i < ValueCount_; ++i) {
                c.OldValues[std::size_t(i)] = c.Values[std::size_t(i)];
                // The new value is the count-weighted mean of the member cells' weights.
                c.Values[std::size_t(i)] = c.Sums[std::size_t(i)] / c.MemberWeight;
            }
            moves[std::size_t(j)] = OneDistance(c.OldValues.data(), c.Values.data(), ValueCount_);
        }
        double shift = 0.0;
        for (const Centroid& c : centroids) {
            for (int i = 0; i < ValueCount_; ++i) {
                const double d = c.OldValues[std::size_t(i)] - c.Values[std::size_t(i)];
                shift += d * d;
            }
        }
        // shift is the sum of squared changes over all centroids and values. Its OldValues include
        // those a zero-weight centroid kept from before.
        if (shift < KMEANS_SHIFT_LIMIT)
            break;
        if (iteration == KMEANS_ITERATION_LIMIT - 1) {
            Log("DispClusters::IterateKCenters - No Convergence\n");
        }
    }
    // The error comes from the last assignment, made before the final update of the values.
    double total = 0.0;
    for (const Centroid& c : centroids)
        total += std::sqrt(c.ErrorSum);
    return total;
}

bool KMeansKernel::Run(int requested, CenterListArray& list, std::vector<Centroid>& current,
                       std::vector<Centroid>& best, Progress* progress, const AssignHook& hook) {
    // Setting entry 0 to -1 makes the first SelectCenters call seed evenly.
    list[0] = -1;
    bool haveBest = false;
    double bestError = 0.0;

    // The previous restart, for replaying one that starts from the same state.
    bool memoValid = false;
    std::vector<int> memoSeeds;
    std::vector<std::vector<double>> memoOld;
    std::vector<Centroid> memoResult;
    std::vector<std::string> memoLog;
    double memoError = 0.0;

    std::vector<int> winner;
    for (int restart = 0; restart < KMEANS_RESTARTS; ++restart) {
        if (progress) {
            char text[64];
            std::snprintf(text, sizeof text, "Restart %d of %d", restart + 1, KMEANS_RESTARTS);
            if (progress->SetItemText(text))
                return false;
        }
        SelectCenters(requested, CellCount_, list);
        // The display assignment uses the centroids as they stand before the seeds are copied in,
        // which is what the hook shows.
        AssignForDisplay(current, winner);
        if (hook)
            hook(winner, current);
        // The seed cells' plain weights become the starting Values of the first `requested`
        // centroids.
        for (int j = 0; j < requested; ++j) {
            const double* seed = CellWeights(list[std::size_t(j)]);
            std::copy(seed, seed + ValueCount_, current[std::size_t(j)].Values.begin());
        }

        std::vector<int> seeds(list.begin(), list.begin() + requested);
        // The result also depends on OldValues, because a centroid that never gains weight keeps
        // its OldValues into the shift. memcmp compares bit patterns, so 0.0 and -0.0 count as
        // different.
        bool same = memoValid && seeds == memoSeeds;
        for (int j = 0; same && j < requested; ++j) {
            const std::vector<double>& a = current[std::size_t(j)].OldValues;
            const std::vector<double>& b = memoOld[std::size_t(j)];
            same = std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
        }
        double error = 0.0;
        // A replay writes the saved log lines but does not call the hook for the iterations.
        if (same) {
            for (const std::string& line : memoLog)
                WriteLog(line);
            current = memoResult;
            error = memoError;
        } else {
            memoSeeds = std::move(seeds);
            memoOld.clear();
            for (const Centroid& c : current)
                memoOld.push_back(c.OldValues);
            memoLog.clear();
            Capture_ = &memoLog;
            error = Iterate(current, hook);
            Capture_ = nullptr;
            memoResult = current;
            memoError = error;
            memoValid = true;
        }
        // The comparison is strict, so the earlier restart wins a tie.
        if (!haveBest || error < bestError) {
            best = current;
            bestError = error;
            haveBest = true;
        }
    }
    current = best;
    return true;
}
