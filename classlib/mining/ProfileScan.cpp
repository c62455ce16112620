#include "classlib/mining/ProfileScan.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <system_error>
#include <thread>

#include "classlib/base/Progress.h"
#include "classlib/base/Routines.h"
#include "classlib/base/ThreadsFor.h"
#include "classlib/base/VectorClones.h"
#include "classlib/mining/BdfFile.h"
#include "classlib/mining/Profile.h"

namespace {

constexpr int PROGRESS_EVERY = 100;
// Below this a correlation's denominator counts as zero.
constexpr double CORRELATION_GUARD = 1e-14;
constexpr int SKIPPED = -1;
constexpr int CHARACTER = -2;
// What FillBlock and RunPass return.
constexpr int BLOCK_FULL = 0;
constexpr int DATA_ENDED = 1;
constexpr int CANCELLED = -1;
// The mark of a good value in a block table: all bits set (see AddDeviationTile).
constexpr std::uint64_t GOOD = ~std::uint64_t(0);

// n * Q - S^2 of a variable, never below zero: rounding can leave a constant variable's term a
// hair below zero (whose root is NaN) or above it, and a constant variable varies by nothing.
double SpreadTerm(const ProfileEntry& e, double n) {
    if (e.BaseMinReal == e.BaseMaxReal)
        return 0;
    const double term = n * e.SumOfSquares - e.BaseSum * e.BaseSum;
    return term > 0 ? term : 0;
}

// Values a block holds (2048 records of 32 variables): one thread's share of work between two
// hand-overs, which are few (each may wake the other thread), and half a megabyte or less
// whatever the number of variables. A block holds no more than BLOCK_RECORDS records.
constexpr std::size_t BLOCK_VALUES = 1 << 16;
constexpr std::size_t BLOCK_RECORDS = 2048;
// Blocks a pass cycles through: one being read while others wait or are summed, so that the
// reading thread goes on when the summing one is held up for a moment (a busy machine).
constexpr std::size_t BLOCKS = 4;
// Variables (columns of the block table) updated together: a whole number of vector
// registers, kept in registers over a part of a block.
constexpr std::size_t CROSS_COLUMNS = 4;
// Rows of the cross-product matrix updated together, sharing their loads of the values.
constexpr std::size_t CROSS_ROWS = 4;
// Records taken from the file together, a variable at a time.
constexpr std::size_t TAKE_RECORDS = 64;
// Records a block holds when the thread that reads it also sums it: read, taken and summed while
// they stay in the first-level cache.
constexpr std::size_t TILE_RECORDS = 128;
// Records summed together, a few columns at a time: they stay in the first-level cache while
// every column is done.
constexpr std::size_t CROSS_RECORDS = 128;

// cross[a + i][b + k] += x[r][a + i] * x[r][b + k] for the records r of the block in order,
// for CROSS_ROWS rows and Width columns, the sums in registers over the whole block.
template <std::size_t Width>
[[gnu::always_inline]] inline void AddCrossTile(double* __restrict cross,
                                                const double* __restrict block, std::size_t records,
                                                std::size_t a, std::size_t b, std::size_t stride) {
    double sum[CROSS_ROWS][Width];
    for (std::size_t i = 0; i < CROSS_ROWS; ++i)
        for (std::size_t k = 0; k < Width; ++k)
            sum[i][k] = cross[(a + i) * stride + b + k];
    for (std::size_t r = 0; r < records; ++r) {
        const double* x = block + r * stride;
        for (std::size_t i = 0; i < CROSS_ROWS; ++i) {
            const double xa = x[a + i];
            for (std::size_t k = 0; k < Width; ++k)
                sum[i][k] += xa * x[b + k];
        }
    }
    for (std::size_t i = 0; i < CROSS_ROWS; ++i)
        for (std::size_t k = 0; k < Width; ++k)
            cross[(a + i) * stride + b + k] = sum[i][k];
}

// The cross-products of a part of a block over the stride x stride matrix (stride a multiple of
// CROSS_ROWS and CROSS_COLUMNS), from column 0 or (upper triangle) from the diagonal of each
// group of rows, in tiles of two column groups and a last one of one. Every sum adds its
// products in record order.
KOLVANE_VECTOR_CLONES
void AddCrossProducts(double* __restrict cross, const double* __restrict block, std::size_t records,
                      std::size_t stride, bool triangle) {
    constexpr std::size_t C = CROSS_COLUMNS;
    for (std::size_t a = 0; a < stride; a += CROSS_ROWS) {
        std::size_t b = triangle ? a / C * C : 0;
        for (; b + 2 * C <= stride; b += 2 * C)
            AddCrossTile<2 * C>(cross, block, records, a, b, stride);
        if (b < stride)
            AddCrossTile<C>(cross, block, records, a, b, stride);
    }
}

// Four doubles, each lane computed on its own (written out: the compiler does not keep arrays of
// sums in vector registers by itself).
typedef double Quad __attribute__((vector_size(32)));

[[gnu::always_inline]] inline void LoadQuad(Quad& v, const double* p) {
    std::memcpy(&v, p, sizeof v);
}

[[gnu::always_inline]] inline void StoreQuad(double* p, const Quad& v) {
    std::memcpy(p, &v, sizeof v);
}

// The masks of four values (all bits set: the value counts).
typedef std::uint64_t QuadMask __attribute__((vector_size(32)));

[[gnu::always_inline]] inline void LoadMask(QuadMask& v, const std::uint64_t* p) {
    std::memcpy(&v, p, sizeof v);
}

// The running figures of the columns of a pass 1.
struct ColumnFigures {
    double* Sum;
    double* Squares;
    double* Low;
    double* High;
    double* Count;
};

// Per column b..b+Width-1 of the block, over its records in order: sum += x, squares += x * x
// and the strict extremes updates (lo = x < lo ? x : lo keeps lo on a tie or a NaN, as the
// one-at-a-time rule does), the figures in registers over the whole block. Masked, only the
// values whose mask is set count (count += 1 for each): a value that does not count is 0 in
// the table, which adds nothing, and its extremes take lo and hi themselves; unmasked, every
// value counts and the counts are the caller's.
template <std::size_t Width, bool Masked>
[[gnu::always_inline]] inline void AddColumnTile(const ColumnFigures& f,
                                                 const double* __restrict block,
                                                 const std::uint64_t* __restrict good,
                                                 std::size_t records, std::size_t b,
                                                 std::size_t stride) {
    constexpr std::size_t Q = Width / 4;
    Quad s[Q], q[Q], lo[Q], hi[Q], n[Q];
    for (std::size_t k = 0; k < Q; ++k) {
        LoadQuad(s[k], f.Sum + b + 4 * k);
        LoadQuad(q[k], f.Squares + b + 4 * k);
        LoadQuad(lo[k], f.Low + b + 4 * k);
        LoadQuad(hi[k], f.High + b + 4 * k);
        if constexpr (Masked)
            LoadQuad(n[k], f.Count + b + 4 * k);
    }
    const QuadMask one = {std::bit_cast<std::uint64_t>(1.0), std::bit_cast<std::uint64_t>(1.0),
                          std::bit_cast<std::uint64_t>(1.0), std::bit_cast<std::uint64_t>(1.0)};
    for (std::size_t r = 0; r < records; ++r) {
        const double* row = block + r * stride + b;
        for (std::size_t k = 0; k < Q; ++k) {
            Quad x;
            LoadQuad(x, row + 4 * k);
            s[k] += x;
            q[k] += x * x;
            Quad xl = x, xh = x;
            if constexpr (Masked) {
                QuadMask g;
                LoadMask(g, good + r * stride + b + 4 * k);
                n[k] += (Quad)(one & g);
                xl = (Quad)(((QuadMask)x & g) | ((QuadMask)lo[k] & ~g));
                xh = (Quad)(((QuadMask)x & g) | ((QuadMask)hi[k] & ~g));
            }
            lo[k] = xl < lo[k] ? xl : lo[k];
            hi[k] = xh > hi[k] ? xh : hi[k];
        }
    }
    for (std::size_t k = 0; k < Q; ++k) {
        StoreQuad(f.Sum + b + 4 * k, s[k]);
        StoreQuad(f.Squares + b + 4 * k, q[k]);
        StoreQuad(f.Low + b + 4 * k, lo[k]);
        StoreQuad(f.High + b + 4 * k, hi[k]);
        if constexpr (Masked)
            StoreQuad(f.Count + b + 4 * k, n[k]);
    }
}

// AddColumnTile over every column: two groups at a time, so that more sums are under way.
// good null: every value counts.
KOLVANE_VECTOR_CLONES
void AddColumns(const ColumnFigures& f, const double* __restrict block,
                const std::uint64_t* __restrict good, std::size_t records, std::size_t stride) {
    constexpr std::size_t C = CROSS_COLUMNS;
    static_assert(C % 4 == 0);
    std::size_t b = 0;
    if (good) {
        for (; b + 2 * C <= stride; b += 2 * C)
            AddColumnTile<2 * C, true>(f, block, good, records, b, stride);
        if (b < stride)
            AddColumnTile<C, true>(f, block, good, records, b, stride);
        return;
    }
    for (; b + 2 * C <= stride; b += 2 * C)
        AddColumnTile<2 * C, false>(f, block, good, records, b, stride);
    if (b < stride)
        AddColumnTile<C, false>(f, block, good, records, b, stride);
}

// Per column b..b+Width-1 over the records in order: squared += (x - mean)^2 where the value
// is good (its mask all ones), else += +0 (mask 0), which changes no sum: a sum starts at +0 and
// gains squares, so it is never -0. Masks rather than a choice, so that the loop is vectorised.
template <std::size_t Width>
[[gnu::always_inline]] inline void AddDeviationTile(
    double* __restrict squared, const double* __restrict mean, const double* __restrict block,
    const std::uint64_t* __restrict good, std::size_t records, std::size_t b, std::size_t stride) {
    double s[Width], mu[Width];
    for (std::size_t k = 0; k < Width; ++k) {
        s[k] = squared[b + k];
        mu[k] = mean[b + k];
    }
    for (std::size_t r = 0; r < records; ++r) {
        const double* x = block + r * stride + b;
        const std::uint64_t* g = good + r * stride + b;
        for (std::size_t k = 0; k < Width; ++k) {
            const double d = x[k] - mu[k];
            s[k] += std::bit_cast<double>(std::bit_cast<std::uint64_t>(d * d) & g[k]);
        }
    }
    for (std::size_t k = 0; k < Width; ++k)
        squared[b + k] = s[k];
}

KOLVANE_VECTOR_CLONES
void AddSquaredDeviations(double* __restrict squared, const double* __restrict mean,
                          const double* __restrict block, const std::uint64_t* __restrict good,
                          std::size_t records, std::size_t stride) {
    constexpr std::size_t C = CROSS_COLUMNS;
    std::size_t b = 0;
    for (; b + 2 * C <= stride; b += 2 * C)
        AddDeviationTile<2 * C>(squared, mean, block, good, records, b, stride);
    if (b < stride)
        AddDeviationTile<C>(squared, mean, block, good, records, b, stride);
}

// The histogram's cells: equal parts of the range between a variable's outer edges, one below
// it (NaN and the values that do not count too) and one above it.
constexpr std::int32_t BIN_CELLS = 4096;
constexpr std::size_t CELL_CODES = BIN_CELLS + 2;
// A cell's code besides a bin number: its values lie in no bin, or one of them may lie on an
// edge and each is tested against every bin.
constexpr std::uint8_t NO_BIN = PROFILE_BIN_COUNT;
constexpr std::uint8_t ON_EDGE = PROFILE_BIN_COUNT + 1;

// The cell of x: a non-decreasing function of x (each operation rounds monotonically), NaN in
// cell 0.
inline double CellOf(double x, double origin, double scale) {
    double u = (x - origin) * scale + 1;
    u = u >= 0 ? u : 0;
    return u <= BIN_CELLS + 1 ? u : BIN_CELLS + 1;
}

// Bin k holds the values with edge k <= value <= edge k+1, so a value on an inner edge counts
// in both bins that share it, and a NaN in none. CellOf never decreases, so a value in a cell
// that holds no edge lies strictly above every edge in the cells before it and strictly below
// every other: inside one bin or outside them all, the same for the whole cell. No edge lies in
// cell 0, which so takes the values that do not count. Edges that do not ascend (a NaN or
// infinite extreme) or span no range leave every cell ON_EDGE.
void BuildCells(const double* edges, double& origin, double& scale, std::uint8_t* codes) {
    constexpr int bins = PROFILE_BIN_COUNT;
    origin = 0;
    scale = 0;
    std::fill(codes, codes + CELL_CODES, ON_EDGE);
    for (int k = 0; k <= bins; ++k)
        if (std::isnan(edges[k]) || (k > 0 && edges[k] < edges[k - 1]))
            return;
    const double cellScale = BIN_CELLS / (edges[bins] - edges[0]);
    if (!std::isfinite(cellScale) || !(cellScale > 0))
        return;
    origin = edges[0];
    scale = cellScale;
    std::int32_t edgeCell[bins + 1];
    for (int k = 0; k <= bins; ++k)
        edgeCell[k] = std::int32_t(CellOf(edges[k], origin, scale));
    // below: the edges in the cells before c.
    int below = 0;
    for (std::int32_t c = 0; c < std::int32_t(CELL_CODES); ++c) {
        while (below <= bins && edgeCell[below] < c)
            ++below;
        if (below <= bins && edgeCell[below] == c)
            codes[c] = ON_EDGE;
        else
            codes[c] = below >= 1 && below <= bins ? std::uint8_t(below - 1) : NO_BIN;
    }
}

// The cells of a part of a block table (stride values a record), cell 0 where a value is not
// good (its mask 0), a register of variables at a time.
KOLVANE_VECTOR_CLONES
void FindCells(std::int32_t* __restrict cells, const double* __restrict values,
               const std::uint64_t* __restrict good, const double* __restrict origin,
               const double* __restrict scale, std::size_t records, std::size_t stride) {
    constexpr std::size_t C = CROSS_COLUMNS;
    for (std::size_t r = 0; r < records; ++r) {
        const double* x = values + r * stride;
        const std::uint64_t* g = good + r * stride;
        std::int32_t* cell = cells + r * stride;
        for (std::size_t b = 0; b < stride; b += C) {
            for (std::size_t k = 0; k < C; ++k) {
                const double u = CellOf(x[b + k], origin[b + k], scale[b + k]);
                const std::uint64_t kept = std::bit_cast<std::uint64_t>(u) & g[b + k];
                cell[b + k] = std::int32_t(std::bit_cast<double>(kept));
            }
        }
    }
}

// Every bin k with edge k <= value <= edge k+1.
inline void CountInEveryBin(const double* edge, double value, std::int32_t* counts) {
    for (int k = 0; k < PROFILE_BIN_COUNT; ++k)
        counts[k] += edge[k] <= value && value <= edge[k + 1];
}

// The good values of a column (stride apart) into counts (PROFILE_BIN_COUNT + 1 wide, the last
// for the values in no bin) through their cells.
void CountCells(const std::int32_t* cells, const std::uint8_t* codes, const double* edges,
                const double* values, const std::uint64_t* good, std::size_t records,
                std::size_t stride, std::int32_t* counts) {
    for (std::size_t at = 0; at < records * stride; at += stride) {
        const std::uint8_t code = codes[cells[at]];
        if (code != ON_EDGE) [[likely]]
            ++counts[code];
        else if (good[at] != 0)
            CountInEveryBin(edges, values[at], counts);
    }
}

double LoadReal(const std::uint8_t* p) {
    double x;
    std::memcpy(&x, p, sizeof x);
    return x;
}

std::int32_t LoadInt(const std::uint8_t* p) {
    std::int32_t x;
    std::memcpy(&x, p, sizeof x);
    return x;
}

// Whether the category list of e takes no more texts.
bool CategoriesFull(const ProfileEntry& e) {
    return e.CategoryCount >= std::min(e.MaxCategories, PROFILE_MAX_CATEGORIES);
}

// Missing ('M') and invalid ('I') status bytes of the values taken.
struct StatusCounts {
    std::int32_t Missing = 0;
    std::int32_t Invalid = 0;
};

// One numeric variable of count records (Width 8: 'R', 4: 'I') into values[r * step], and
// when good is given whether each is good into good[r * step], as GetReal and GetInt read
// them: a real's switch 'M' reads the substitute and keeps its status; an integer's reads the
// substitute with no status at all, so never counts. Nearly every value is good without a
// switch, which one comparison of both bytes finds.
//
// A base pass 1 (leftOut given) puts 0 in the table for every value that is not good, so that
// it adds nothing to the sums, and notes where it lies (its place in values) in leftOut.

template <int Width>
[[gnu::always_inline]] inline void TakeColumn(const std::uint8_t* records, std::size_t length,
                                              std::size_t count, std::size_t offset,
                                              double substitute, double* values,
                                              std::uint64_t* good, std::size_t step,
                                              StatusCounts& counts,
                                              std::vector<std::size_t>* leftOut) {
    constexpr std::uint16_t usual = 'G' | ' ' << 8;
    for (std::size_t r = 0; r < count; ++r) {
        const std::uint8_t* p = records + r * length + offset;
        std::uint16_t flags;
        std::memcpy(&flags, p + Width, sizeof flags);
        double x;
        if constexpr (Width == 8)
            x = LoadReal(p);
        else
            x = LoadInt(p);
        bool isGood = true;
        if (flags != usual) [[unlikely]] {
            const std::uint8_t status = p[Width];
            const bool switched = p[Width + 1] == 'M';
            if (switched)
                x = substitute;
            const bool seen = !switched || Width == 8;
            counts.Missing += seen && status == 'M';
            counts.Invalid += seen && status == 'I';
            isGood = seen && status == 'G';
            if (!isGood && leftOut) {
                x = 0.0;
                leftOut->push_back(r * step);
            }
        }
        values[r * step] = x;
        if (good)
            good[r * step] = isGood ? GOOD : 0;
    }
}

}  // namespace

ProfileScan::ProfileScan(Profile& profile, BdfFile& file, char mode, Progress* progress,
                         int threads)
    : Profile_(profile),
      File_(file),
      Mode_(mode == 'B' ? 'B' : 'A'),
      Progress_(progress),
      Entries_(profile.Entries_.data()),
      VariableCount_(profile.GetVariableCount()),
      Threads_(ThreadsFor(threads)),
      Slot_(std::size_t(VariableCount_), SKIPPED) {
    for (int i = 0; i < VariableCount_; ++i) {
        const int type = Entries_[i].Type;
        if (Profile::IsNumeric(type)) {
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
    BlockRecords_ = std::clamp<std::size_t>(BLOCK_VALUES / std::max<std::size_t>(Stride_, 1),
                                            CROSS_RECORDS, BLOCK_RECORDS);
    static_assert(CROSS_COLUMNS % CROSS_ROWS == 0);
}

// Two threads at most: one reads, the other sums.
int ProfileScan::ThreadsFor(int threads) {
    return std::min(::ThreadsFor(threads), 2);
}

bool ProfileScan::HandsOver(int pass) const {
    return Threads_ > 1 && pass == 1;
}

int ProfileScan::CountRecord() {
    const int lines = ++Profile_.LinesProcessed_;
    if (lines % PROGRESS_EVERY != 0 || !Progress_)
        return 0;
    return Progress_->SetItemText(std::to_string(lines)) != 0 ? 1 : 0;
}

std::size_t ProfileScan::CountRecords(std::size_t count, bool& cancelled) {
    int& lines = Profile_.LinesProcessed_;
    std::size_t counted = 0;
    while (counted < count) {
        const int next = (lines / PROGRESS_EVERY + 1) * PROGRESS_EVERY;
        const std::size_t step = std::min(count - counted, std::size_t(next - lines));
        lines += int(step);
        counted += step;
        if (lines == next && Progress_ && Progress_->SetItemText(std::to_string(lines)) != 0) {
            cancelled = true;
            return counted - 1;
        }
    }
    return counted;
}

// An 'I' value through GetInt with a blank status first (a substituted integer keeps it), an
// 'R' value through GetReal.
inline double ProfileScan::ReadNumber(Numeric& v, char& status) {
    status = ' ';
    if (v.Type == BdfFile::TYPE_INT)
        return File_.GetInt(v.Index, status);
    return File_.GetReal(v.Index, status);
}

int ProfileScan::CreateProfile() {
    if (File_.Rewind() != 0)
        return -1;
    ClearSums();
    Profile_.InitSelectionData();
    Profile_.LinesProcessed_ = 0;
    if (Progress_) {
        Progress_->SetTitle("Scanning: Pass 1 of 2");
        Progress_->SetItemLabel("Lines Processed");
    }
    BeginPass1();
    int result = RunPass(1);
    StorePass1();
    if (result == CANCELLED)
        WriteLog("Profile::DoPass1() - Failure updating ProgressPtr\n");
    else
        EndPass1();
    if (Mode_ == 'B')
        Profile_.SetLineCount(Profile_.LinesProcessed_);
    if (File_.Rewind() != 0)
        return -1;
    if (result == CANCELLED) {
        WriteLog("SKIPPING PASS 2\n");
        return -1;
    }

    Profile_.LinesProcessed_ = 0;
    if (Progress_) {
        Progress_->SetTitle("Scanning: Pass 2 of 2");
        Progress_->SetItemLabel("Lines Processed");
    }
    BeginPass2();
    result = RunPass(2);
    StorePass2();
    if (result == CANCELLED)
        return -1;
    EndPass2();
    if (File_.Rewind() != 0)
        return -1;
    Profile_.SetValidProfile(1);
    return 0;
}

// Everything a scan adds into starts at 0, so that the figures are those of the records this
// scan read: after an adjusted scan, the records not deleted. Category nodes keep their
// numbers and texts (the screens and the segment study refer to them by number).
void ProfileScan::ClearSums() {
    const bool base = Mode_ == 'B';
    for (int i = 0; i < VariableCount_; ++i) {
        ProfileEntry& e = Entries_[i];
        e.MinMaxSeen = 0;
        e.ErrorSquaredCumulative = 0;
        e.SumOfSquares = 0;
        std::fill(e.CrossProducts.begin(), e.CrossProducts.end(), 0.0);
        for (CategoryNode& c : e.Categories)
            c.Count = 0;
        if (base) {
            e.BaseCount = 0;
            e.BaseSum = 0;
            e.MissingCount = 0;
            e.InvalidCount = 0;
        } else {
            e.AdjCount = 0;
            e.AdjSum = 0;
        }
    }
}

// A variable without an observation left has nothing to describe: rather than keep the base
// range as its adjusted one, every adjusted figure is 0.
void ProfileScan::ClearAdjusted(ProfileEntry& e) {
    e.AdjSum = 0;
    e.AdjMean = 0;
    e.AdjStdDev = 0;
    e.AdjVariance = 0;
    e.AdjMinReal = 0;
    e.AdjMaxReal = 0;
    e.AdjMinInt = 0;
    e.AdjMaxInt = 0;
}

// ---------------------------------------------------------------------------------------------
// Reading the values of a record

bool ProfileScan::CanReadDirect() const {
    if constexpr (std::endian::native != std::endian::little)
        return false;
    if (!File_.HoldsProfile(Profile_))
        return false;
    const std::span<const BdfFile::Field> fields = File_.GetFields();
    if (fields.size() < std::size_t(VariableCount_))
        return false;
    for (int i = 0; i < VariableCount_; ++i) {
        const BdfFile::Field& f = fields[std::size_t(i)];
        const int slot = Slot_[std::size_t(i)];
        if (slot >= 0 && (f.Type != Entries_[i].Type || f.Width != (f.Type == 'R' ? 8 : 4)))
            return false;
        // Too wide a text ends the process in GetChar: such a file takes the checked reads.
        if (slot == CHARACTER && f.Width >= 999)
            return false;
    }
    return true;
}

// The reads of GetInt and GetReal on a layout CanReadDirect accepted: an 'R' value or the
// base mean when its switch is 'M', its status byte either way; an 'I' value with its status

// The reads of GetInt and GetReal on a layout CanReadDirect accepted: an 'R' value or the
// base mean when its switch is 'M', its status byte either way; an 'I' value with its status
// byte, or its truncated base mean with the status left blank. Pass 1 counts a base scan's
// missing and invalid values and the categories; pass 2 notes which values are good.
void ProfileScan::TakeDirect(int pass, const std::uint8_t* records, std::size_t count, double* rows,
                             std::uint64_t* good) {
    // A variable at a time over a few records, whose bytes stay in the first-level cache.
    const std::size_t length = std::size_t(File_.GetRecordLength());
    for (std::size_t at = 0; at < count; at += TAKE_RECORDS) {
        const std::size_t offset = at * Stride_;
        TakeTile(pass, records + at * length, length, std::min(TAKE_RECORDS, count - at),
                 rows + offset, good ? good + offset : nullptr);
    }
}

void ProfileScan::TakeTile(int pass, const std::uint8_t* records, std::size_t recordLength,
                           std::size_t count, double* rows, std::uint64_t* good) {
    const std::size_t stride = Stride_;
    const bool statuses = pass == 1 && Mode_ == 'B';
    // The places of the values left out, noted relative to each column's first value, become
    // places in the block.
    std::size_t firstLeftOut = LeftOut_.size();
    for (const std::vector<int>* kind : {&Reals_, &Ints_}) {
        for (int j : *kind) {
            Numeric& v = Numerics_[std::size_t(j)];
            const std::size_t offset = std::size_t(v.Offset);
            double* values = rows + j;
            std::uint64_t* goods = good ? good + j : nullptr;
            StatusCounts counts;
            if (v.Type == BdfFile::TYPE_REAL)
                TakeColumn<8>(records, recordLength, count, offset, v.Substitute, values, goods,
                              stride, counts, statuses ? &LeftOut_ : nullptr);
            else
                TakeColumn<4>(records, recordLength, count, offset, v.SubstituteInt, values, goods,
                              stride, counts, statuses ? &LeftOut_ : nullptr);
            if (statuses) {
                v.Missing += counts.Missing;
                v.Invalid += counts.Invalid;
            }
            for (std::size_t k = firstLeftOut; k < LeftOut_.size(); ++k)
                LeftOut_[k] += std::size_t(values - BlockValues_);
            firstLeftOut = LeftOut_.size();
        }
    }
    if (pass != 1)
        return;
    for (CharacterField& c : CharacterFields_) {
        ProfileEntry& e = Entries_[c.Index];
        for (std::size_t r = 0; r < count; ++r) {
            // The text up to its first zero byte, as GetChar gives it.
            const char* p = reinterpret_cast<const char*>(records + r * recordLength) + c.Offset;
            if (p[c.Width] == 'M') [[unlikely]] {
                CountMissingText(e);
                continue;
            }
            // Once the list is full the other records count as observations only.
            if (CategoriesFull(e)) {
                ++(Mode_ == 'B' ? e.BaseCount : e.AdjCount);
                continue;
            }
            if (c.Words) {
                CountShortText(c, p);
                continue;
            }
            std::size_t length = 0;
            if (c.Width > 32) {
                const void* zero = std::memchr(p, 0, std::size_t(c.Width));
                length =
                    zero ? std::size_t(static_cast<const char*>(zero) - p) : std::size_t(c.Width);
            } else {
                while (length < std::size_t(c.Width) && p[length] != 0)
                    ++length;
            }
            CountCategory(c.Index, std::string_view(p, length));
        }
    }
}

// A text of at most 8 bytes is its bytes up to the first zero as one word (the bytes after it
// cleared), which tells it from every other such text: a word seen before finds its node
// without hashing or comparing texts; another goes through CountCategory.
void ProfileScan::CountShortText(CharacterField& c, const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    // The lowest marked byte is the first zero byte (marks above it may be false).
    const std::uint64_t zeros = (word - ones) & ~word & highs;
    const std::size_t length =
        std::min<std::size_t>(std::size_t(std::countr_zero(zeros)) / 8, std::size_t(c.Width));
    if (length < 8)
        word &= (std::uint64_t(1) << (8 * length)) - 1;
    const std::size_t at = std::size_t((word * 0x9E3779B97F4A7C15ull) >> 58);
    WordSlot& slot = c.Words->Slots[at];
    if (slot.Node >= 0 && slot.Word == word) {
        ProfileEntry& e = Entries_[c.Index];
        ++(Mode_ == 'B' ? e.BaseCount : e.AdjCount);
        ++e.Categories[std::size_t(slot.Node)].Count;
        return;
    }
    const std::int32_t node = CountCategory(c.Index, std::string_view(p, length));
    if (node >= 0)
        slot = {word, node};
}

void ProfileScan::TakePass1Checked(double* row) {
    const bool base = Mode_ == 'B';
    for (std::size_t j = 0; j < Numerics_.size(); ++j) {
        Numeric& v = Numerics_[j];
        char status;
        row[j] = ReadNumber(v, status);
        if (base) {
            if (status == 'M')
                ++v.Missing;
            if (status == 'I')
                ++v.Invalid;
            // A base scan's figures are those of the good values.
            if (status != 'G') {
                row[j] = 0.0;
                LeftOut_.push_back(std::size_t(row + j - BlockValues_));
            }
        }
    }
    for (const CharacterField& c : CharacterFields_) {
        if (File_.GetVariableStatus(c.Index) == 'M')
            CountMissingText(Entries_[c.Index]);
        else
            CountCategory(c.Index, File_.GetChar(c.Index));
    }
}

// Only good values count: an integer read through its substitute switch keeps the blank
// status and is left out.
void ProfileScan::TakePass2Checked(double* row, std::uint64_t* good) {
    for (const std::vector<int>* kind : {&Reals_, &Ints_}) {
        for (int j : *kind) {
            char status;
            row[j] = ReadNumber(Numerics_[std::size_t(j)], status);
            good[j] = status == 'G' ? GOOD : 0;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Categories

// Eight bytes at a time; any mix does, the table compares the texts themselves.
std::uint64_t ProfileScan::HashText(std::string_view text) {
    constexpr std::uint64_t K = 0x9E3779B97F4A7C15ull;
    std::uint64_t hash = text.size() * K;
    const char* p = text.data();
    std::size_t left = text.size();
    for (; left >= 8; left -= 8, p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        hash = (hash ^ word) * K;
        hash ^= hash >> 32;
    }
    if (left > 0) {
        std::uint64_t word = 0;
        for (std::size_t k = 0; k < left; ++k)
            word |= std::uint64_t(std::uint8_t(p[k])) << (8 * k);
        hash = (hash ^ word) * K;
        hash ^= hash >> 32;
    }
    return hash;
}

// The slot holding text, or the free slot where it belongs.
std::int32_t* ProfileScan::FindSlot(CategoryTable& table, const ProfileEntry& e,
                                    std::string_view text) {
    const std::size_t mask = table.Slots.size() - 1;
    for (std::size_t at = HashText(text) & mask;; at = (at + 1) & mask) {
        std::int32_t& slot = table.Slots[at];
        if (slot < 0 || e.Categories[std::size_t(slot)].Text == text)
            return &slot;
    }
}

// A text held by more than one node maps to the newest of them (the list's head is the
// vector's back), the one a walk from the head meets first.
void ProfileScan::AddToTable(CategoryTable& table, const ProfileEntry& e, std::int32_t node) {
    if ((table.Used + 1) * 2 > table.Slots.size()) {
        table.Slots.assign(std::max<std::size_t>(128, table.Slots.size() * 2), -1);
        table.Used = 0;
        for (std::int32_t n = 0; n < node; ++n)
            AddToTable(table, e, n);
    }
    std::int32_t* slot = FindSlot(table, e, e.Categories[std::size_t(node)].Text);
    if (*slot < 0)
        ++table.Used;
    *slot = node;
}

// A missing text (nothing, or a marker the import read as missing) is no category: a base scan
// counts it as missing.
void ProfileScan::CountMissingText(ProfileEntry& e) const {
    if (Mode_ == 'B')
        ++e.MissingCount;
}

std::int32_t ProfileScan::CountCategory(int index, std::string_view text) {
    ProfileEntry& e = Entries_[index];
    if (Mode_ == 'B')
        ++e.BaseCount;
    else
        ++e.AdjCount;
    // A text too long for a category is stored, but counted in none.
    if (CategoriesFull(e) || text.size() >= CATEGORY_TEXT_SIZE)
        return -1;
    // What AddCategorical does, with the lookup through the index.
    CategoryTable& table = CategoryIndex_[std::size_t(index)];
    const std::int32_t* slot = FindSlot(table, e, text);
    if (*slot >= 0) {
        const std::int32_t node = *slot;
        ++e.Categories[std::size_t(node)].Count;
        return node;
    }
    Profile_.AddCategorical(index, text);
    const std::int32_t node = std::int32_t(e.Categories.size() - 1);
    AddToTable(table, e, node);
    return node;
}

// ---------------------------------------------------------------------------------------------
// Reading and summing the blocks of a pass

int ProfileScan::RunPass(int pass) {
    {
        std::lock_guard lock(Mutex_);
        Filled_ = Summed_ = 0;
        Ended_ = false;
    }
    std::thread summing;
    if (HandsOver(pass)) {
        try {
            summing = std::thread([this, pass] { SumBlocks(pass); });
        } catch (const std::system_error&) {
            // No thread to be had: this one sums too.
        }
    }
    // Whatever way this pass ends, even through a fatal condition thrown as an exception, the
    // summing thread is told and waited for.
    struct Joiner {
        ProfileScan& Scan;
        std::thread& Thread;
        ~Joiner() {
            if (!Thread.joinable())
                return;
            {
                std::lock_guard lock(Scan.Mutex_);
                Scan.Ended_ = true;
            }
            Scan.Changed_.notify_all();
            Thread.join();
        }
    } joiner{*this, summing};

    int result = BLOCK_FULL;
    for (std::size_t n = 0; result == BLOCK_FULL; ++n) {
        Block& block = Blocks_[n % Blocks_.size()];
        if (!summing.joinable()) {
            result = FillBlock(block, pass);
            SumBlock(block, pass);
            continue;
        }
        {
            std::unique_lock lock(Mutex_);
            Changed_.wait(lock, [&] { return Summed_ + BLOCKS > n; });
        }
        result = FillBlock(block, pass);
        {
            std::lock_guard lock(Mutex_);
            ++Filled_;
        }
        Changed_.notify_all();
    }
    return result;
}

int ProfileScan::FillBlock(Block& block, int pass) {
    LeftOut_.clear();
    BlockValues_ = block.Values.data();
    const int filled = FillRecords(block, pass);
    block.LeftOut.assign(LeftOut_.begin(), LeftOut_.end());
    return filled;
}

int ProfileScan::FillRecords(Block& block, int pass) {
    block.Records = 0;
    const std::size_t stride = Stride_;
    const std::size_t capacity = block.Capacity;
    while (block.Records < capacity) {
        double* rows = block.Values.data() + block.Records * stride;
        std::uint64_t* good = pass == 2 ? block.Good.data() + block.Records * stride : nullptr;
        if (!ReadsBlocks_) {
            if (File_.ReadNextLine(Mode_ == 'A' ? 1 : 0) < 0)
                return DATA_ENDED;
            if (CountRecord() != 0)
                return CANCELLED;
            const std::uint8_t* record = File_.CurrentRecord().data();
            if (Direct_)
                TakeDirect(pass, record, 1, rows, good);
            else if (pass == 1)
                TakePass1Checked(rows);
            else
                TakePass2Checked(rows, good);
            ++block.Records;
            continue;
        }
        const std::span<const std::uint8_t> bytes =
            File_.ReadRecords(int(capacity - block.Records));
        if (bytes.empty())
            return DATA_ENDED;
        const std::size_t length = std::size_t(File_.GetRecordLength());
        bool cancelled = false;
        const std::size_t taken = CountRecords(bytes.size() / length, cancelled);
        TakeDirect(pass, bytes.data(), taken, rows, good);
        block.Records += taken;
        if (cancelled)
            return CANCELLED;
    }
    return BLOCK_FULL;
}

void ProfileScan::SumBlocks(int pass) {
    for (;;) {
        std::unique_lock lock(Mutex_);
        Changed_.wait(lock, [&] { return Filled_ > Summed_ || Ended_; });
        if (Filled_ == Summed_)
            return;
        const Block& block = Blocks_[Summed_ % BLOCKS];
        lock.unlock();
        SumBlock(block, pass);
        lock.lock();
        ++Summed_;
        lock.unlock();
        Changed_.notify_all();
    }
}

void ProfileScan::SumBlock(const Block& block, int pass) {
    if (block.Records == 0)
        return;
    if (pass == 1)
        SumPass1(block);
    else
        SumPass2(block);
    RecordSeen_ = true;
}

// ---------------------------------------------------------------------------------------------
// Pass 1

void ProfileScan::BeginPass1() {
    const bool base = Mode_ == 'B';
    const std::size_t m = Numerics_.size();
    Direct_ = CanReadDirect();
    ReadsBlocks_ = Direct_ && base;
    const std::span<const BdfFile::Field> fields = File_.GetFields();
    Sum_.assign(Stride_, 0.0);
    Squares_.assign(Stride_, 0.0);
    Counted_.assign(Stride_, 0.0);
    MinReal_.assign(Stride_, 0.0);
    MaxReal_.assign(Stride_, 0.0);
    Reals_.clear();
    Ints_.clear();
    for (std::size_t j = 0; j < m; ++j) {
        Numeric& v = Numerics_[j];
        const ProfileEntry& e = Entries_[v.Index];
        Sum_[j] = base ? e.BaseSum : e.AdjSum;
        v.Count = base ? e.BaseCount : e.AdjCount;
        Counted_[j] = v.Count;
        MinReal_[j] = base ? e.BaseMinReal : e.AdjMinReal;
        MaxReal_[j] = base ? e.BaseMaxReal : e.AdjMaxReal;
        v.MinInt = base ? e.BaseMinInt : e.AdjMinInt;
        v.MaxInt = base ? e.BaseMaxInt : e.AdjMaxInt;
        v.Missing = e.MissingCount;
        v.Invalid = e.InvalidCount;
        v.Seen = e.MinMaxSeen;
        Squares_[j] = e.SumOfSquares;
        if (Direct_) {
            // The base mean stays as it is until the pass ends.
            v.Offset = fields[std::size_t(v.Index)].StartCol;
            v.Substitute = e.BaseMean;
            v.SubstituteInt = BdfFile::SubstitutedInt(e.BaseMean);
        }
        (v.Type == BdfFile::TYPE_REAL ? Reals_ : Ints_).push_back(int(j));
    }
    // The cross-products go on from what the entries hold (0 when CreateProfile started the
    // scan).
    Cross_.assign(Stride_ * Stride_, 0.0);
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
    const std::size_t records = HandsOver(1) ? BlockRecords_ : TILE_RECORDS;
    Blocks_.assign(HandsOver(1) ? BLOCKS : 1,
                   Block{std::vector<double>(records * Stride_, 0.0), {}, 0, records, {}});
    CharacterFields_.clear();
    CategoryIndex_.assign(std::size_t(VariableCount_), {});
    for (int i : Character_) {
        CharacterField& c = CharacterFields_.emplace_back();
        c.Index = i;
        if (Direct_) {
            c.Offset = fields[std::size_t(i)].StartCol;
            c.Width = fields[std::size_t(i)].Width;
            // Eight bytes from the text's start must lie in the record.
            if (c.Width <= 8 && c.Offset + 8 <= File_.GetRecordLength())
                c.Words = std::make_unique<WordTable>();
        }
        const ProfileEntry& e = Entries_[i];
        CategoryTable& table = CategoryIndex_[std::size_t(i)];
        for (std::size_t n = 0; n < e.Categories.size(); ++n)
            AddToTable(table, e, std::int32_t(n));
        if (table.Slots.empty())
            table.Slots.assign(128, -1);
    }
    RecordSeen_ = false;
}

// Adds a block's records to the pass figures. A base scan's figures are those of the good
// values: every other value is 0 in the table and unmarked (TakeColumn), so it adds nothing
// to the sums, squares and cross-products and takes no part in the count and the extremes. An
// adjusted scan counts every value read.
void ProfileScan::SumPass1(const Block& block) {
    const std::size_t records = block.Records;
    const std::size_t stride = Stride_;
    const double* first = block.Values.data();
    const double* last = first + (records - 1) * stride;
    for (std::size_t j = 0; j < Numerics_.size(); ++j) {
        Numeric& v = Numerics_[j];
        const bool integer = v.Type == BdfFile::TYPE_INT;
        // Until a value is seen the extremes lie beyond every value, so the first one counted
        // sets them (StorePass1 puts back 0 when none was).
        if (!v.Seen) {
            v.Seen = 1;
            MinReal_[j] = std::numeric_limits<double>::infinity();
            MaxReal_[j] = -std::numeric_limits<double>::infinity();
            v.MinInt = integer ? std::numeric_limits<std::int32_t>::max() : 0;
            v.MaxInt = integer ? std::numeric_limits<std::int32_t>::min() : 0;
        }
        v.Current = last[j];
        v.CurrentInt = integer ? std::int32_t(last[j]) : 0;
    }
    const ColumnFigures figures{Sum_.data(), Squares_.data(), MinReal_.data(), MaxReal_.data(),
                                Counted_.data()};
    // The usual block, every value counted, needs no masks; otherwise the values left out
    // are unmarked.
    const bool every = block.LeftOut.empty();
    if (every) {
        for (std::size_t j = 0; j < Numerics_.size(); ++j)
            Counted_[j] += double(records);
    } else {
        Marks_.assign(records * stride, 0);
        for (std::size_t r = 0; r < records; ++r)
            std::fill_n(Marks_.begin() + std::ptrdiff_t(r * stride), Numerics_.size(), GOOD);
        for (const std::size_t at : block.LeftOut)
            Marks_[at] = 0;
    }
    for (std::size_t at = 0; at < records; at += CROSS_RECORDS) {
        const std::size_t part = std::min(CROSS_RECORDS, records - at);
        const double* values = first + at * stride;
        AddCrossProducts(Cross_.data(), values, part, stride, CrossSymmetric_);
        AddColumns(figures, values, every ? nullptr : Marks_.data() + at * stride, part, stride);
    }
}

void ProfileScan::StorePass1() {
    const bool base = Mode_ == 'B';
    const std::size_t m = Numerics_.size();
    for (std::size_t j = 0; j < m; ++j) {
        Numeric& v = Numerics_[j];
        ProfileEntry& e = Entries_[v.Index];
        // An 'I' variable holds int32 values exactly as doubles, so its integer extremes are
        // its real ones; a real's integer value is 0 in every record.
        v.Count = std::int32_t(Counted_[j]);
        if (v.Seen && !(MinReal_[j] <= MaxReal_[j])) {
            // No value counted: the extremes stay unset, at 0.
            v.Seen = 0;
            MinReal_[j] = MaxReal_[j] = 0.0;
            v.MinInt = v.MaxInt = 0;
        }
        if (v.Seen) {
            const bool integer = v.Type == BdfFile::TYPE_INT;
            v.MinInt = std::min(v.MinInt, integer ? std::int32_t(MinReal_[j]) : 0);
            v.MaxInt = std::max(v.MaxInt, integer ? std::int32_t(MaxReal_[j]) : 0);
        }
        (base ? e.BaseSum : e.AdjSum) = Sum_[j];
        (base ? e.BaseCount : e.AdjCount) = v.Count;
        (base ? e.BaseMinReal : e.AdjMinReal) = MinReal_[j];
        (base ? e.BaseMaxReal : e.AdjMaxReal) = MaxReal_[j];
        (base ? e.BaseMinInt : e.AdjMinInt) = v.MinInt;
        (base ? e.BaseMaxInt : e.AdjMaxInt) = v.MaxInt;
        e.MissingCount = v.Missing;
        e.InvalidCount = v.Invalid;
        e.MinMaxSeen = v.Seen;
        e.SumOfSquares = Squares_[j];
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
        else if (Mode_ == 'A')
            ClearAdjusted(e);
    }
}

// ---------------------------------------------------------------------------------------------
// Pass 2

void ProfileScan::BeginPass2() {
    Mean_.assign(Stride_, 0.0);
    ErrorSquared_.assign(Stride_, 0.0);
    // The padding columns are never good and so count nowhere.
    CellOrigin_.assign(Stride_, 0.0);
    CellScale_.assign(Stride_, 0.0);
    CellCodes_.assign(Stride_ * CELL_CODES, ON_EDGE);
    Cells_.assign(CROSS_RECORDS * Stride_, 0);
    BinCounts_.assign(Stride_ * (PROFILE_BIN_COUNT + 1), 0);
    for (std::size_t j = 0; j < Numerics_.size(); ++j) {
        Numeric& v = Numerics_[j];
        ProfileEntry& e = Entries_[v.Index];
        v.BaseCount = e.BaseCount;
        Mean_[j] = e.BaseMean;
        ErrorSquared_[j] = e.ErrorSquaredCumulative;
        v.Edges = e.BinEdges.data();
        BuildCells(v.Edges, CellOrigin_[j], CellScale_[j], CellCodes_.data() + j * CELL_CODES);
    }
    // The pass reads the variables that have base observations, with the base means pass 1
    // has just set as their substitutes.
    Direct_ = CanReadDirect();
    ReadsBlocks_ = Direct_ && Mode_ == 'B';
    const std::span<const BdfFile::Field> fields = File_.GetFields();
    Reals_.clear();
    Ints_.clear();
    for (std::size_t j = 0; j < Numerics_.size(); ++j) {
        Numeric& v = Numerics_[j];
        if (v.BaseCount <= 0)
            continue;
        if (Direct_) {
            v.Offset = fields[std::size_t(v.Index)].StartCol;
            v.Substitute = Mean_[j];
            v.SubstituteInt = BdfFile::SubstitutedInt(Mean_[j]);
        }
        (v.Type == BdfFile::TYPE_REAL ? Reals_ : Ints_).push_back(int(j));
    }
    // A base scan of a file with values that are not good correlates the deviations from the
    // good values' means, a value that is not good adding nothing (see EndPass2).
    Deviated_ = false;
    if (Mode_ == 'B') {
        for (const Numeric& v : Numerics_) {
            const ProfileEntry& e = Entries_[v.Index];
            Deviated_ = Deviated_ || e.MissingCount + e.InvalidCount > 0;
        }
    }
    CrossDeviations_.assign(Deviated_ ? Stride_ * Stride_ : 0, 0.0);
    Deviations_.assign(Deviated_ ? CROSS_RECORDS * Stride_ : 0, 0.0);
    // The variables the pass does not read keep 0 in the table, never good.
    Blocks_.assign(1, Block{std::vector<double>(TILE_RECORDS * Stride_, 0.0),
                            std::vector<std::uint64_t>(TILE_RECORDS * Stride_, 0),
                            0,
                            TILE_RECORDS,
                            {}});
    RecordSeen_ = false;
}

void ProfileScan::CountInBins(const double* edges, std::span<const double> values,
                              std::int32_t* counts) {
    // The values as a table of CROSS_COLUMNS columns with the same edges, the last row filled
    // with values that do not count.
    constexpr std::size_t C = CROSS_COLUMNS;
    const std::size_t rows = (values.size() + C - 1) / C;
    double origin[C], scale[C];
    std::vector<std::uint8_t> codes(CELL_CODES);
    BuildCells(edges, origin[0], scale[0], codes.data());
    std::fill(origin + 1, origin + C, origin[0]);
    std::fill(scale + 1, scale + C, scale[0]);
    std::vector<double> table(values.begin(), values.end());
    table.resize(rows * C, 0.0);
    std::vector<std::uint64_t> good(rows * C, 0);
    std::fill_n(good.begin(), values.size(), GOOD);
    std::vector<std::int32_t> cells(rows * C);
    FindCells(cells.data(), table.data(), good.data(), origin, scale, rows, C);
    std::int32_t local[PROFILE_BIN_COUNT + 1] = {};
    CountCells(cells.data(), codes.data(), edges, table.data(), good.data(), rows * C, 1, local);
    for (int k = 0; k < PROFILE_BIN_COUNT; ++k)
        counts[k] += local[k];
}

// Deviations from the base mean, always: each variable's are summed over the block's records
// in record order. The histogram counts do not depend on the order.
void ProfileScan::SumPass2(const Block& block) {
    const std::size_t records = block.Records;
    const std::size_t stride = Stride_;
    const double* values = block.Values.data();
    const std::uint64_t* good = block.Good.data();
    for (std::size_t at = 0; at < records; at += CROSS_RECORDS) {
        const std::size_t part = std::min(CROSS_RECORDS, records - at);
        const double* x = values + at * stride;
        const std::uint64_t* g = good + at * stride;
        AddSquaredDeviations(ErrorSquared_.data(), Mean_.data(), x, g, part, stride);
        if (Deviated_) {
            for (std::size_t i = 0; i < part * stride; ++i) {
                const double d = x[i] - Mean_[i % stride];
                Deviations_[i] = std::bit_cast<double>(std::bit_cast<std::uint64_t>(d) & g[i]);
            }
            AddCrossProducts(CrossDeviations_.data(), Deviations_.data(), part, stride, true);
        }
        FindCells(Cells_.data(), x, g, CellOrigin_.data(), CellScale_.data(), part, stride);
        for (const std::vector<int>* kind : {&Reals_, &Ints_})
            for (int j : *kind)
                CountCells(Cells_.data() + j, CellCodes_.data() + std::size_t(j) * CELL_CODES,
                           Numerics_[std::size_t(j)].Edges, x + j, g + j, part, stride,
                           BinCounts_.data() + std::size_t(j) * (PROFILE_BIN_COUNT + 1));
    }
    for (const std::vector<int>* kind : {&Reals_, &Ints_}) {
        for (int j : *kind) {
            Numeric& v = Numerics_[std::size_t(j)];
            const double last = values[(records - 1) * stride + std::size_t(j)];
            v.Current = last;
            v.CurrentInt = v.Type == BdfFile::TYPE_INT ? std::int32_t(last) : 0;
        }
    }
}

void ProfileScan::StorePass2() {
    for (std::size_t j = 0; j < Numerics_.size(); ++j) {
        const Numeric& v = Numerics_[j];
        ProfileEntry& e = Entries_[v.Index];
        e.ErrorSquaredCumulative = ErrorSquared_[j];
        for (std::size_t k = 0; k < PROFILE_BIN_COUNT; ++k)
            e.BinCounts[k] += BinCounts_[j * (PROFILE_BIN_COUNT + 1) + k];
        if (RecordSeen_ && v.BaseCount > 0) {
            e.CurrentValue = v.Current;
            e.CurrentIntValue = v.CurrentInt;
        }
    }
}

// The correlation of the numeric variables in slots j and k over their deviations from their
// good values' means, where a value that is not good deviates by nothing: symmetric, and within
// -1 and 1, as every sum covers the same values.
double ProfileScan::DeviationCorrelation(std::size_t j, std::size_t k) const {
    const double cross = CrossDeviations_[std::min(j, k) * Stride_ + std::max(j, k)];
    const double denominator = std::sqrt(Entries_[Numerics_[j].Index].ErrorSquaredCumulative) *
                               std::sqrt(Entries_[Numerics_[k].Index].ErrorSquaredCumulative);
    return denominator < CORRELATION_GUARD ? 0 : cross / denominator;
}

void ProfileScan::EndPass2() {
    for (std::size_t j = 0; j < Numerics_.size(); ++j) {
        const Numeric& v = Numerics_[j];
        ProfileEntry& e = Entries_[v.Index];
        if (Mode_ == 'B') {
            const int n = e.BaseCount;
            if (n <= 0) {
                WriteLog("Pass2 variable has zero observations\n");
                continue;
            }
            const double rootX = std::sqrt(SpreadTerm(e, n));
            const bool completeX = e.MissingCount + e.InvalidCount == 0;
            for (std::size_t k = 0; k < Numerics_.size(); ++k) {
                const Numeric& w = Numerics_[k];
                const ProfileEntry& y = Entries_[w.Index];
                if (Deviated_ && !(completeX && y.MissingCount + y.InvalidCount == 0)) {
                    e.Correlations[std::size_t(w.Index)] = DeviationCorrelation(j, k);
                    continue;
                }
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
                ClearAdjusted(e);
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
    // GetReal would end the process on a range limit over text (a damaged or foreign profile):
    // such a profile is refused before any record or figure changes.
    if (const int text = Profile_.FindNonNumericLimit(); text >= 0) {
        LogF("Profile::Rescan() - Range filter on variable %d, which is not numeric\n", text);
        return -1;
    }
    BdfFile::UpdateLock lock(File_);
    if (!lock.Held())
        return -1;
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
