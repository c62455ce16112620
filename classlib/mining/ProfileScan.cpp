#include "classlib/mining/ProfileScan.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "classlib/base/Progress.h"
#include "classlib/base/Routines.h"
#include "classlib/base/VectorClones.h"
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
KOLVANE_VECTOR_CLONES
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

// Per column b of the block, over its records in order: sum += x, squares += x * x, and the
// strict extremes updates (lo = x < lo ? x : lo keeps lo on a tie or a NaN, as the
// one-at-a-time rule does). Columns go CROSS_COLUMNS at a time with their figures in registers.
KOLVANE_VECTOR_CLONES
void AddColumns(double* __restrict sum, double* __restrict squares, double* __restrict low,
                double* __restrict high, const double* __restrict block, std::size_t records,
                std::size_t stride) {
    constexpr std::size_t C = CROSS_COLUMNS;
    for (std::size_t b = 0; b < stride; b += C) {
        double s[C], q[C], lo[C], hi[C];
        for (std::size_t k = 0; k < C; ++k) {
            s[k] = sum[b + k];
            q[k] = squares[b + k];
            lo[k] = low[b + k];
            hi[k] = high[b + k];
        }
        for (std::size_t r = 0; r < records; ++r) {
            const double* x = block + r * stride + b;
            for (std::size_t k = 0; k < C; ++k) {
                s[k] += x[k];
                q[k] += x[k] * x[k];
                lo[k] = x[k] < lo[k] ? x[k] : lo[k];
                hi[k] = x[k] > hi[k] ? x[k] : hi[k];
            }
        }
        for (std::size_t k = 0; k < C; ++k) {
            sum[b + k] = s[k];
            squares[b + k] = q[k];
            low[b + k] = lo[k];
            high[b + k] = hi[k];
        }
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
    Block_.assign(CROSS_BLOCK * Stride_, 0.0);
}

int ProfileScan::CountRecord() {
    const int lines = ++Profile_.LinesProcessed_;
    if (lines % PROGRESS_EVERY != 0 || !Progress_)
        return 0;
    return Progress_->SetItemText(std::to_string(lines)) != 0 ? 1 : 0;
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
    ClearSums();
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
// byte, or its truncated base mean with the status left blank.
void ProfileScan::ReadPass1Direct(double* row) {
    const std::uint8_t* record = File_.CurrentRecord().data();
    const bool base = Mode_ == 'B';
    for (int j : Reals_) {
        Numeric& v = Numerics_[std::size_t(j)];
        const std::uint8_t* p = record + v.Offset;
        row[j] = p[9] == 'M' ? v.Substitute : LoadReal(p);
        if (base && p[8] != 'G') {
            v.Missing += p[8] == 'M';
            v.Invalid += p[8] == 'I';
        }
    }
    for (int j : Ints_) {
        Numeric& v = Numerics_[std::size_t(j)];
        const std::uint8_t* p = record + v.Offset;
        if (p[5] == 'M') {
            row[j] = v.SubstituteInt;
            continue;
        }
        row[j] = LoadInt(p);
        if (base && p[4] != 'G') {
            v.Missing += p[4] == 'M';
            v.Invalid += p[4] == 'I';
        }
    }
}

void ProfileScan::ReadPass1Checked(double* row) {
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
        }
    }
}

void ProfileScan::ReadCharacters() {
    const std::uint8_t* record = File_.CurrentRecord().data();
    for (const CharacterField& c : CharacterFields_) {
        if (!Direct_) {
            CountCategory(c.Index, File_.GetChar(c.Index));
            continue;
        }
        // The text up to its first zero byte, as GetChar gives it.
        const char* p = reinterpret_cast<const char*>(record) + c.Offset;
        std::size_t length = 0;
        if (c.Width > 32) {
            const void* zero = std::memchr(p, 0, std::size_t(c.Width));
            length = zero ? std::size_t(static_cast<const char*>(zero) - p) : std::size_t(c.Width);
        } else {
            while (length < std::size_t(c.Width) && p[length] != 0)
                ++length;
        }
        CountCategory(c.Index, std::string_view(p, length));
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

void ProfileScan::CountCategory(int index, std::string_view text) {
    ProfileEntry& e = Entries_[index];
    if (Mode_ == 'B')
        ++e.BaseCount;
    else
        ++e.AdjCount;
    if (e.CategoryCount >= std::min(e.MaxCategories, PROFILE_MAX_CATEGORIES))
        return;
    // What AddCategorical does, with the lookup through the index.
    CategoryTable& table = CategoryIndex_[std::size_t(index)];
    const std::int32_t* slot = FindSlot(table, e, text);
    if (*slot >= 0) {
        ++e.Categories[std::size_t(*slot)].Count;
        return;
    }
    Profile_.AddCategorical(index, text);
    AddToTable(table, e, std::int32_t(e.Categories.size() - 1));
}

// ---------------------------------------------------------------------------------------------
// Pass 1

void ProfileScan::BeginPass1() {
    const bool base = Mode_ == 'B';
    const std::size_t m = Numerics_.size();
    Direct_ = CanReadDirect();
    const std::span<const BdfFile::Field> fields = File_.GetFields();
    Sum_.assign(Stride_, 0.0);
    Squares_.assign(Stride_, 0.0);
    MinReal_.assign(Stride_, 0.0);
    MaxReal_.assign(Stride_, 0.0);
    Reals_.clear();
    Ints_.clear();
    for (std::size_t j = 0; j < m; ++j) {
        Numeric& v = Numerics_[j];
        const ProfileEntry& e = Entries_[v.Index];
        Sum_[j] = base ? e.BaseSum : e.AdjSum;
        v.Count = base ? e.BaseCount : e.AdjCount;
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
    CharacterFields_.clear();
    CategoryIndex_.assign(std::size_t(VariableCount_), {});
    for (int i : Character_) {
        CharacterFields_.push_back({i, Direct_ ? fields[std::size_t(i)].StartCol : 0,
                                    Direct_ ? fields[std::size_t(i)].Width : 0});
        const ProfileEntry& e = Entries_[i];
        CategoryTable& table = CategoryIndex_[std::size_t(i)];
        for (std::size_t n = 0; n < e.Categories.size(); ++n)
            AddToTable(table, e, std::int32_t(n));
        if (table.Slots.empty())
            table.Slots.assign(128, -1);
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
    // Every value read counts, whatever its status: a missing or invalid value contributes the
    // number its record holds. The sums wait in the block with the cross-products.
    double* row = Block_.data() + BlockFill_ * Stride_;
    if (Direct_)
        ReadPass1Direct(row);
    else
        ReadPass1Checked(row);
    ReadCharacters();
    // Every numeric variable was read above, so all of them are line-valid here.
    if (++BlockFill_ == CROSS_BLOCK)
        FlushBlock();
    return 0;
}

// Adds the block's records to the pass figures, every sum still in record order.
void ProfileScan::FlushBlock() {
    const std::size_t records = BlockFill_;
    if (records == 0)
        return;
    BlockFill_ = 0;
    const std::size_t m = Numerics_.size();
    AddCrossProducts(Cross_.data(), Block_.data(), records, m, Stride_, CrossSymmetric_);
    const double* first = Block_.data();
    const double* last = first + (records - 1) * Stride_;
    for (std::size_t j = 0; j < m; ++j) {
        Numeric& v = Numerics_[j];
        const bool integer = v.Type == BdfFile::TYPE_INT;
        // The first value seen sets the extremes; taking it again below changes nothing.
        if (!v.Seen) {
            v.Seen = 1;
            MinReal_[j] = MaxReal_[j] = first[j];
            v.MinInt = v.MaxInt = integer ? std::int32_t(first[j]) : 0;
        }
        if (integer) {
            // Every value of an 'I' variable is an int32 held exactly as a double.
            for (std::size_t r = 0; r < records; ++r) {
                const auto x = std::int32_t(first[r * Stride_ + j]);
                if (x > v.MaxInt)
                    v.MaxInt = x;
                if (x < v.MinInt)
                    v.MinInt = x;
            }
        } else {
            // A real's integer value is 0 in every record.
            if (0 > v.MaxInt)
                v.MaxInt = 0;
            if (0 < v.MinInt)
                v.MinInt = 0;
        }
        v.Count += std::int32_t(records);
        v.Current = last[j];
        v.CurrentInt = integer ? std::int32_t(last[j]) : 0;
    }
    AddColumns(Sum_.data(), Squares_.data(), MinReal_.data(), MaxReal_.data(), first, records,
               Stride_);
}

void ProfileScan::StorePass1() {
    FlushBlock();
    const bool base = Mode_ == 'B';
    const std::size_t m = Numerics_.size();
    for (std::size_t j = 0; j < m; ++j) {
        const Numeric& v = Numerics_[j];
        ProfileEntry& e = Entries_[v.Index];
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
    // The pass reads the variables that have base observations, with the base means pass 1
    // has just set as their substitutes.
    Direct_ = CanReadDirect();
    const std::span<const BdfFile::Field> fields = File_.GetFields();
    Reals_.clear();
    Ints_.clear();
    for (std::size_t j = 0; j < Numerics_.size(); ++j) {
        Numeric& v = Numerics_[j];
        if (v.BaseCount <= 0)
            continue;
        if (Direct_) {
            v.Offset = fields[std::size_t(v.Index)].StartCol;
            v.Substitute = v.Mean;
            v.SubstituteInt = BdfFile::SubstitutedInt(v.Mean);
        }
        (v.Type == BdfFile::TYPE_REAL ? Reals_ : Ints_).push_back(int(j));
    }
    BlockFill_ = 0;
    if (Direct_)
        Good_.assign(CROSS_BLOCK * Stride_, 0);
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
    // Only good values count: an integer read through its substitute switch keeps the blank
    // status and is left out. Each variable's figures are its own, so the 'R' variables go
    // before the 'I' ones.
    if (!Direct_) {
        for (const std::vector<int>* kind : {&Reals_, &Ints_}) {
            for (int j : *kind) {
                Numeric& v = Numerics_[std::size_t(j)];
                char status;
                const double x = ReadNumber(v, status);
                if (status == 'G')
                    Pass2Value(v, x);
            }
        }
        return 0;
    }
    // The values wait in the block, each with its good flag, and go in a column at a time.
    const std::uint8_t* record = File_.CurrentRecord().data();
    double* row = Block_.data() + BlockFill_ * Stride_;
    std::uint8_t* good = Good_.data() + BlockFill_ * Stride_;
    for (int j : Reals_) {
        const Numeric& v = Numerics_[std::size_t(j)];
        const std::uint8_t* p = record + v.Offset;
        row[j] = p[9] == 'M' ? v.Substitute : LoadReal(p);
        good[j] = p[8] == 'G';
    }
    for (int j : Ints_) {
        const Numeric& v = Numerics_[std::size_t(j)];
        const std::uint8_t* p = record + v.Offset;
        if (p[5] == 'M') {
            row[j] = v.SubstituteInt;
            good[j] = 0;
        } else {
            row[j] = LoadInt(p);
            good[j] = p[4] == 'G';
        }
    }
    if (++BlockFill_ == CROSS_BLOCK)
        FlushPass2();
    return 0;
}

// Each variable's deviations are summed over the block's records in record order.
void ProfileScan::FlushPass2() {
    const std::size_t records = BlockFill_;
    if (records == 0)
        return;
    BlockFill_ = 0;
    for (const std::vector<int>* kind : {&Reals_, &Ints_}) {
        for (int j : *kind) {
            Numeric& v = Numerics_[std::size_t(j)];
            const double* x = Block_.data() + j;
            const std::uint8_t* good = Good_.data() + j;
            const double mean = v.Mean;
            double squared = v.ErrorSquared;
            for (std::size_t r = 0; r < records; ++r) {
                if (!good[r * Stride_])
                    continue;
                const double value = x[r * Stride_];
                const double d = value - mean;
                squared += d * d;
                CountInBins(v, value);
            }
            v.ErrorSquared = squared;
            const double last = x[(records - 1) * Stride_];
            v.Current = last;
            v.CurrentInt = v.Type == BdfFile::TYPE_INT ? std::int32_t(last) : 0;
        }
    }
}

// Deviations are always from the base mean.
inline void ProfileScan::Pass2Value(Numeric& v, double x) {
    const double d = x - v.Mean;
    v.ErrorSquared += d * d;
    CountInBins(v, x);
}

void ProfileScan::StorePass2() {
    FlushPass2();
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
