#include "classlib/mining/ProfileScan.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>

#include "classlib/base/Progress.h"
#include "classlib/base/Routines.h"
#include "classlib/mining/BdfFile.h"
#include "classlib/mining/Profile.h"

namespace {

constexpr int PROGRESS_EVERY = 100;
// Below this a correlation's denominator counts as zero.
constexpr double CORRELATION_GUARD = 1e-14;
constexpr int SKIPPED = -1;
constexpr int CHARACTER = -2;

// n * Q - S^2 of a variable, never below zero: rounding can leave a constant variable's term a
// hair below zero (whose root is NaN) or above it, and a constant variable varies by nothing.
double SpreadTerm(const ProfileEntry& e, double n) {
    if (e.BaseMinReal == e.BaseMaxReal)
        return 0;
    const double term = n * e.SumOfSquares - e.BaseSum * e.BaseSum;
    return term > 0 ? term : 0;
}

// Columns updated together: a whole number of vector registers, kept in registers over a block.
constexpr std::size_t CROSS_COLUMNS = 4;
// Records gathered before their cross-products are added.
constexpr std::size_t CROSS_BLOCK = 64;

// cross[a][b] += x[r][a] * x[r][b] for the records r of the block in order, over the rows a < m
// and the columns from 0 or (upper triangle) from the multiple of CROSS_COLUMNS at or left of
// the diagonal. Rows go in pairs (the matrix has an even number of rows, the last one padding
// when m is odd) that share their loads of x[r][b]; each group of sums stays in registers for
// the whole block, and every sum still adds its products in record order.
void AddCrossProducts(double* __restrict cross, const double* __restrict block, std::size_t records,
                      std::size_t m, std::size_t stride, bool triangle) {
    constexpr std::size_t C = CROSS_COLUMNS;
    for (std::size_t a = 0; a < m; a += 2) {
        double* __restrict row0 = cross + a * stride;
        double* __restrict row1 = row0 + stride;
        for (std::size_t b = triangle ? a / C * C : 0; b < stride; b += C) {
            double sum0[C], sum1[C];
            for (std::size_t k = 0; k < C; ++k) {
                sum0[k] = row0[b + k];
                sum1[k] = row1[b + k];
            }
            for (std::size_t r = 0; r < records; ++r) {
                const double* x = block + r * stride;
                const double x0 = x[a];
                const double x1 = x[a + 1];
                for (std::size_t k = 0; k < C; ++k) {
                    sum0[k] += x0 * x[b + k];
                    sum1[k] += x1 * x[b + k];
                }
            }
            for (std::size_t k = 0; k < C; ++k) {
                row0[b + k] = sum0[k];
                row1[b + k] = sum1[k];
            }
        }
    }
}

}  // namespace

ProfileScan::ProfileScan(Profile& profile, BdfFile& file, char mode, Progress* progress)
    : Profile_(profile),
      File_(file),
      Mode_(mode == 'B' ? 'B' : 'A'),
      Progress_(progress),
      Entries_(profile.Entries_.data()),
      VariableCount_(profile.GetVariableCount()),
      Slot_(std::size_t(VariableCount_), SKIPPED) {
    for (int i = 0; i < VariableCount_; ++i) {
        const int type = Entries_[i].Type;
        if (type == BdfFile::TYPE_INT || type == BdfFile::TYPE_REAL) {
            Slot_[std::size_t(i)] = int(Numerics_.size());
            Numeric v;
            v.Index = i;
            v.Type = type;
            Numerics_.push_back(v);
        } else if (type == BdfFile::TYPE_CHAR) {
            Slot_[std::size_t(i)] = CHARACTER;
            Character_.push_back(i);
        }
    }
    Stride_ = (Numerics_.size() + CROSS_COLUMNS - 1) / CROSS_COLUMNS * CROSS_COLUMNS;
    Block_.assign(CROSS_BLOCK * Stride_, 0.0);
}

int ProfileScan::CountRecord() {
    const int lines = ++Profile_.LinesProcessed_;
    if (lines % PROGRESS_EVERY != 0 || !Progress_)
        return 0;
    if (Progress_->SetItemText(std::to_string(lines)) != 0)
        return 1;
    if (Progress_->PauseMilliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(Progress_->PauseMilliseconds));
    return 0;
}

// An 'I' value through GetInt with a blank status first (a substituted integer keeps it), an
// 'R' value through GetReal.
inline double ProfileScan::ReadNumber(Numeric& v, char& status) {
    status = ' ';
    if (v.Type == BdfFile::TYPE_INT) {
        v.CurrentInt = File_.GetInt(v.Index, status);
        v.Current = v.CurrentInt;
    } else {
        v.Current = File_.GetReal(v.Index, status);
        v.CurrentInt = 0;
    }
    return v.Current;
}

int ProfileScan::CreateProfile() {
    if (File_.Rewind() != 0)
        return -1;
    for (int i = 0; i < VariableCount_; ++i) {
        ProfileEntry& e = Entries_[i];
        e.MinMaxSeen = 0;
        e.ErrorSquaredCumulative = 0;
        // A base scan runs on fresh entries: its counts and sums are not cleared.
        if (Mode_ == 'A') {
            e.AdjCount = 0;
            e.AdjSum = 0;
        }
    }
    Profile_.InitSelectionData();
    Profile_.LinesProcessed_ = 0;
    if (Progress_) {
        Progress_->SetTitle("Scanning: Pass 1 of 2");
        Progress_->SetItemLabel("Lines Processed");
    }
    BeginPass1();
    int result;
    while ((result = DoPass1()) == 0) {
    }
    if (Mode_ == 'B')
        Profile_.SetLineCount(Profile_.LinesProcessed_);
    if (File_.Rewind() != 0)
        return -1;
    if (result == -1) {
        WriteLog("SKIPPING PASS 2\n");
        return -1;
    }

    Profile_.LinesProcessed_ = 0;
    if (Progress_) {
        Progress_->SetTitle("Scanning: Pass 2 of 2");
        Progress_->SetItemLabel("Lines Processed");
    }
    BeginPass2();
    while ((result = DoPass2()) == 0) {
    }
    if (result == -1)
        return -1;
    if (File_.Rewind() != 0)
        return -1;
    Profile_.SetValidProfile(1);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Pass 1

void ProfileScan::BeginPass1() {
    const bool base = Mode_ == 'B';
    const std::size_t m = Numerics_.size();
    for (Numeric& v : Numerics_) {
        const ProfileEntry& e = Entries_[v.Index];
        v.Sum = base ? e.BaseSum : e.AdjSum;
        v.Count = base ? e.BaseCount : e.AdjCount;
        v.MinReal = base ? e.BaseMinReal : e.AdjMinReal;
        v.MaxReal = base ? e.BaseMaxReal : e.AdjMaxReal;
        v.MinInt = base ? e.BaseMinInt : e.AdjMinInt;
        v.MaxInt = base ? e.BaseMaxInt : e.AdjMaxInt;
        v.Missing = e.MissingCount;
        v.Invalid = e.InvalidCount;
        v.Seen = e.MinMaxSeen;
        v.Squares = e.SumOfSquares;
    }
    // The cross-products accumulate on what the entries hold (an adjusted scan adds to the base
    // scan's sums).
    Cross_.assign((m + 1) / 2 * 2 * Stride_, 0.0);
    CrossSymmetric_ = true;
    for (std::size_t j = 0; j < m; ++j) {
        for (std::size_t k = 0; k < m; ++k) {
            const double value =
                Entries_[Numerics_[j].Index].CrossProducts[std::size_t(Numerics_[k].Index)];
            const double mirror =
                Entries_[Numerics_[k].Index].CrossProducts[std::size_t(Numerics_[j].Index)];
            Cross_[j * Stride_ + k] = value;
            if (std::memcmp(&value, &mirror, sizeof value) != 0)
                CrossSymmetric_ = false;
        }
    }
    BlockFill_ = 0;
    CategoryIndex_.assign(std::size_t(VariableCount_), {});
    for (int i : Character_) {
        // The list's head (newest node) is the vector's back: a text held twice maps to the
        // node a walk from the head would meet first.
        const auto& nodes = Entries_[i].Categories;
        for (std::size_t n = 0; n < nodes.size(); ++n)
            CategoryIndex_[std::size_t(i)].insert_or_assign(nodes[n].Text, n);
    }
    RecordSeen_ = false;
}

int ProfileScan::DoPass1() {
    if (File_.ReadNextLine(Mode_ == 'A' ? 1 : 0) < 0) {
        StorePass1();
        EndPass1();
        return 1;
    }
    if (CountRecord() != 0) {
        WriteLog("Profile::DoPass1() - Failure updating ProgressPtr\n");
        StorePass1();
        return -1;
    }
    RecordSeen_ = true;
    const bool base = Mode_ == 'B';
    double* current = Block_.data() + BlockFill_ * Stride_;
    for (int i = 0; i < VariableCount_; ++i) {
        const int slot = Slot_[std::size_t(i)];
        if (slot >= 0) {
            Numeric& v = Numerics_[std::size_t(slot)];
            char status;
            const double x = ReadNumber(v, status);
            // Every value read counts, whatever its status: a missing or invalid value
            // contributes the number its record holds.
            if (base) {
                if (status == 'M')
                    ++v.Missing;
                if (status == 'I')
                    ++v.Invalid;
            }
            if (!v.Seen) {
                v.Seen = 1;
                v.MinInt = v.MaxInt = v.CurrentInt;
                v.MinReal = v.MaxReal = x;
            } else {
                if (v.CurrentInt > v.MaxInt)
                    v.MaxInt = v.CurrentInt;
                if (v.CurrentInt < v.MinInt)
                    v.MinInt = v.CurrentInt;
                if (x > v.MaxReal)
                    v.MaxReal = x;
                if (x < v.MinReal)
                    v.MinReal = x;
            }
            ++v.Count;
            v.Sum += x;
            v.Squares += x * x;
            current[slot] = x;
        } else if (slot == CHARACTER) {
            ProfileEntry& e = Entries_[i];
            const std::string& text = File_.GetChar(i);
            if (base)
                ++e.BaseCount;
            else
                ++e.AdjCount;
            if (e.CategoryCount < std::min(e.MaxCategories, PROFILE_MAX_CATEGORIES)) {
                // What AddCategorical does, with the lookup through the index.
                auto& index = CategoryIndex_[std::size_t(i)];
                auto known = index.find(std::string_view(text));
                if (known != index.end()) {
                    ++e.Categories[known->second].Count;
                } else {
                    Profile_.AddCategorical(i, text);
                    index.emplace(text, e.Categories.size() - 1);
                }
            }
        }
    }
    // Every numeric variable was read above, so all of them are line-valid here.
    if (++BlockFill_ == CROSS_BLOCK)
        FlushCrossProducts();
    return 0;
}

void ProfileScan::FlushCrossProducts() {
    AddCrossProducts(Cross_.data(), Block_.data(), BlockFill_, Numerics_.size(), Stride_,
                     CrossSymmetric_);
    BlockFill_ = 0;
}

void ProfileScan::StorePass1() {
    FlushCrossProducts();
    const bool base = Mode_ == 'B';
    const std::size_t m = Numerics_.size();
    for (std::size_t j = 0; j < m; ++j) {
        const Numeric& v = Numerics_[j];
        ProfileEntry& e = Entries_[v.Index];
        (base ? e.BaseSum : e.AdjSum) = v.Sum;
        (base ? e.BaseCount : e.AdjCount) = v.Count;
        (base ? e.BaseMinReal : e.AdjMinReal) = v.MinReal;
        (base ? e.BaseMaxReal : e.AdjMaxReal) = v.MaxReal;
        (base ? e.BaseMinInt : e.AdjMinInt) = v.MinInt;
        (base ? e.BaseMaxInt : e.AdjMaxInt) = v.MaxInt;
        e.MissingCount = v.Missing;
        e.InvalidCount = v.Invalid;
        e.MinMaxSeen = v.Seen;
        e.SumOfSquares = v.Squares;
        for (std::size_t k = 0; k < m; ++k) {
            const bool upper = k >= j || !CrossSymmetric_;
            e.CrossProducts[std::size_t(Numerics_[k].Index)] =
                upper ? Cross_[j * Stride_ + k] : Cross_[k * Stride_ + j];
        }
        if (RecordSeen_) {
            e.CurrentValue = v.Current;
            e.CurrentIntValue = v.CurrentInt;
            e.LineValid = 1;
        }
    }
    if (RecordSeen_)
        for (int i : Character_)
            Entries_[i].LineValid = 0;
}

void ProfileScan::EndPass1() {
    for (const Numeric& v : Numerics_) {
        ProfileEntry& e = Entries_[v.Index];
        // The bins follow the base range, in an adjusted scan too.
        e.BinLow = e.BaseMinReal - 0.001;
        e.BinHigh = e.BaseMaxReal + 0.001;
        for (int k = 0; k <= PROFILE_BIN_COUNT; ++k)
            e.BinEdges[std::size_t(k)] = e.BinLow + k * (e.BinHigh - e.BinLow) / PROFILE_BIN_COUNT;
        e.BinCounts.fill(0);
        if (e.BaseCount > 0)
            e.BaseMean = e.BaseSum / e.BaseCount;
        if (e.AdjCount > 0)
            e.AdjMean = e.AdjSum / e.AdjCount;
    }
}

// ---------------------------------------------------------------------------------------------
// Pass 2

void ProfileScan::BeginPass2() {
    for (Numeric& v : Numerics_) {
        ProfileEntry& e = Entries_[v.Index];
        v.BaseCount = e.BaseCount;
        v.Mean = e.BaseMean;
        v.ErrorSquared = e.ErrorSquaredCumulative;
        v.Edges = e.BinEdges.data();
        v.Bins = e.BinCounts.data();
        v.EdgesAscend = true;
        for (std::size_t k = 0; k <= PROFILE_BIN_COUNT; ++k) {
            if (std::isnan(e.BinEdges[k]) || (k > 0 && e.BinEdges[k] < e.BinEdges[k - 1]))
                v.EdgesAscend = false;
        }
        v.BinScale = PROFILE_BIN_COUNT / (e.BinEdges[PROFILE_BIN_COUNT] - e.BinEdges[0]);
    }
    RecordSeen_ = false;
}

// Bin k holds the values with edge k <= value <= edge k+1, so a value on an inner edge counts
// in both bins that share it. With ascending edges the bins holding a value are the run from
// the first bin whose upper edge reaches it to the last whose lower edge does not pass it;
// both ends are found by stepping from a computed guess, which lands on them or next to them.
// Edges that do not ascend (a NaN or infinite extreme) take the plain test of every bin.
inline void ProfileScan::CountInBins(Numeric& v, double value) {
    const double* edge = v.Edges;
    constexpr int bins = PROFILE_BIN_COUNT;
    if (!v.EdgesAscend) {
        for (int k = 0; k < bins; ++k)
            if (edge[k] <= value && value <= edge[k + 1])
                ++v.Bins[k];
        return;
    }
    double guess = (value - edge[0]) * v.BinScale;
    if (!(guess >= 0))
        guess = 0;  // also NaN
    if (guess > bins - 1)
        guess = bins - 1;
    const int start = int(guess);
    // Nearly every value lies strictly inside the bin of its guess.
    if (edge[start] < value && value < edge[start + 1]) {
        ++v.Bins[start];
        return;
    }
    // last: the number of bins whose lower edge is <= value.
    int last = start + 1;
    while (last > 0 && !(edge[last - 1] <= value))
        --last;
    while (last < bins && edge[last] <= value)
        ++last;
    // first: the first bin whose upper edge is >= value.
    int first = start;
    while (first > 0 && edge[first] >= value)
        --first;
    while (first < bins && !(edge[first + 1] >= value))
        ++first;
    for (int k = first; k < last; ++k)
        ++v.Bins[k];
}

int ProfileScan::DoPass2() {
    if (File_.ReadNextLine(Mode_ == 'A' ? 1 : 0) < 0) {
        StorePass2();
        EndPass2();
        return 1;
    }
    if (CountRecord() != 0) {
        StorePass2();
        return -1;
    }
    RecordSeen_ = true;
    for (Numeric& v : Numerics_) {
        if (v.BaseCount <= 0)
            continue;
        char status;
        const double x = ReadNumber(v, status);
        // Only good values: an integer read through its substitute switch keeps the blank
        // status and is left out; deviations are always from the base mean.
        if (status != 'G')
            continue;
        const double d = x - v.Mean;
        v.ErrorSquared += d * d;
        CountInBins(v, x);
    }
    return 0;
}

void ProfileScan::StorePass2() {
    for (const Numeric& v : Numerics_) {
        ProfileEntry& e = Entries_[v.Index];
        e.ErrorSquaredCumulative = v.ErrorSquared;
        if (RecordSeen_ && v.BaseCount > 0) {
            e.CurrentValue = v.Current;
            e.CurrentIntValue = v.CurrentInt;
        }
    }
}

void ProfileScan::EndPass2() {
    for (const Numeric& v : Numerics_) {
        ProfileEntry& e = Entries_[v.Index];
        if (Mode_ == 'B') {
            const int n = e.BaseCount;
            if (n <= 0) {
                WriteLog("Pass2 variable has zero observations\n");
                continue;
            }
            const double rootX = std::sqrt(SpreadTerm(e, n));
            for (const Numeric& w : Numerics_) {
                const ProfileEntry& y = Entries_[w.Index];
                const double numerator =
                    n * e.CrossProducts[std::size_t(w.Index)] - e.BaseSum * y.BaseSum;
                const double denominator = rootX * std::sqrt(SpreadTerm(y, n));
                e.Correlations[std::size_t(w.Index)] =
                    denominator < CORRELATION_GUARD ? 0 : numerator / denominator;
            }
            e.BaseStdDev = std::sqrt(e.ErrorSquaredCumulative / n);
            e.BaseVariance = e.BaseStdDev * e.BaseStdDev;
            e.AdjStdDev = e.BaseStdDev;
            e.AdjMinInt = e.BaseMinInt;
            e.AdjMaxInt = e.BaseMaxInt;
            e.AdjMean = e.BaseMean;
            e.AdjMinReal = e.BaseMinReal;
            e.AdjMaxReal = e.BaseMaxReal;
            e.AdjVariance = e.BaseVariance;
        } else {
            if (e.AdjCount <= 0) {
                // Every record holding this variable was deleted: nothing varies.
                LogF("Profile::DoPass2() - Type A variable %d has zero observations\n", v.Index);
                e.AdjStdDev = 0;
                e.AdjVariance = 0;
                continue;
            }
            e.AdjStdDev = std::sqrt(e.ErrorSquaredCumulative / e.AdjCount);
            LogF("Type A ErrorSquaredCumulative: %f\n", e.ErrorSquaredCumulative);
            e.AdjVariance = e.AdjStdDev * e.AdjStdDev;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Rescan

int ProfileScan::Rescan() {
    for (int i = 0; i < VariableCount_; ++i) {
        ProfileEntry& e = Entries_[i];
        e.MinMaxSeen = 0;
        e.AdjCount = 0;
        e.AdjSum = 0;
        e.AdjMean = 0;
        e.ErrorSquaredCumulative = 0;
        e.LinesSubstituted = 0;
    }
    if (File_.Rewind() != 0)
        return -1;
    Profile_.DeletedCount_ = 0;
    Profile_.LinesProcessed_ = 0;
    if (Progress_) {
        Progress_->SetTitle("Filtering Variables");
        Progress_->SetItemLabel("Lines Processed");
    }
    while (File_.ReadNextLine(0) >= 0) {
        if (CountRecord() != 0) {
            WriteLog("FUNNY EXIT\n");
            return -1;
        }
        // Undo the marks of the last rescan.
        bool changed = false;
        if (File_.GetLineStatus() == 'D') {
            File_.ClearLineStatus();
            changed = true;
        }
        for (int i = 0; i < VariableCount_; ++i) {
            if (File_.GetSubstituteSwitch(i) != ' ') {
                File_.SetSubstituteSwitch(i, ' ');
                changed = true;
            }
        }
        if (changed)
            File_.RewriteLine();

        bool deleted = false;
        bool substituted = false;
        auto apply = [&](int i) {
            if (Entries_[i].FilterAction == 'D') {
                File_.MarkLineDeleted();
                if (!deleted)
                    File_.RewriteLine();  // once per record, when first deleted
                deleted = true;
            } else if (Entries_[i].FilterAction == 'M') {
                File_.SetSubstituteSwitch(i, 'M');
                substituted = true;
            }
        };
        for (int i = 0; i < VariableCount_; ++i) {
            const char status = File_.GetVariableStatus(i);
            if (status == 'M' || status == 'I') {
                apply(i);
                ++Entries_[i].LinesSubstituted;
            }
        }
        for (int i = 0; i < VariableCount_; ++i) {
            ProfileEntry& e = Entries_[i];
            if (e.FilterBelowSwitch != 1 && e.FilterAboveSwitch != 1)
                continue;
            // Read through GetReal, so a value substituted above reads as the base mean.
            char status;
            const double value = File_.GetReal(i, status);
            bool hit = false;
            if (e.FilterBelowSwitch == 1 && value < e.FilterBelow) {
                apply(i);
                hit = true;
            }
            if (e.FilterAboveSwitch == 1 && value > e.FilterAbove) {
                apply(i);
                hit = true;
            }
            if (hit)
                ++e.LinesSubstituted;
        }
        if (substituted)
            File_.RewriteLine();
        if (deleted)
            ++Profile_.DeletedCount_;
    }
    return 0;
}
