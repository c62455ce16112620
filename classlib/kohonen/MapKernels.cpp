/*
 * Computes three kernels over the cell-blocked storage of a Kohonen map: each cell's squared
 * distance to an input vector, a learning-rate move of a run of cells that first writes out any
 * differences still pending, and the first index holding the smallest value of a matrix. Within a
 * block of CELL_BLOCK cells, input i of all the block's cells lies contiguous, so (cell c, input
 * i) sits at (c / CELL_BLOCK) x capacity x CELL_BLOCK + i x CELL_BLOCK + c % CELL_BLOCK. Each body
 * is a template over vector width, instantiated for AVX-512, AVX2 and a portable pair width.
 * FindVariants lists the ones the running CPU supports, Chosen keeps the first, and the public
 * entry points forward through it.
 */
#include "classlib/kohonen/MapKernels.h"

#include <cstring>

namespace {

// Hardware-sized vectors of doubles (and lane masks of the same shape); a block of cells is
// CELL_BLOCK / width of them. Every lane is computed on its own.
typedef double Pair __attribute__((vector_size(16)));
typedef double Quad __attribute__((vector_size(32)));
typedef double Octet __attribute__((vector_size(64)));
// Lane masks hold -1 (all bits set) for true and 0 for false, the form vector comparisons give and
// vector ?: selects on.
typedef long long PairMask __attribute__((vector_size(16)));
typedef long long QuadMask __attribute__((vector_size(32)));
typedef long long OctetMask __attribute__((vector_size(64)));

// Loads and stores go by copy: the stores are only as aligned as their vector<double>.
template <typename V>
[[gnu::always_inline]] inline void Load(V& v, const double* p) {
    std::memcpy(&v, p, sizeof v);
}

template <typename V>
[[gnu::always_inline]] inline void Store(double* p, const V& v) {
    std::memcpy(p, &v, sizeof v);
}

// Group blocks at a time keep enough independent sums in flight to cover the add latency.
template <typename V, int Group>
[[gnu::always_inline]] inline void DistancesBody(const double* weights, int capacity, int cellCount,
                                                 const double* inputs, int inputCount,
                                                 double* nets) {
    // With CELL_BLOCK 8 and Quad, Width is 4 and Parts 2. With capacity 3, blockStride is 24
    // doubles per block.
    constexpr int Width = sizeof(V) / sizeof(double);
    constexpr int Parts = CELL_BLOCK / Width;
    const long blockStride = static_cast<long>(capacity) * CELL_BLOCK;
    // Rounds up, so 21 cells make 3 blocks, the last holding 5 real cells and 3 padding lanes.
    const int blocks = (cellCount + CELL_BLOCK - 1) / CELL_BLOCK;
    int block = 0;
    // Handles Blocks consecutive blocks from block. It accumulates, per cell, the sum over inputs
    // of (weight - input)^2, stores the real cells' sums, then advances block.
    auto run = [&]<int Blocks>() {
        V sums[Blocks * Parts] = {};
        const double* w = weights + block * blockStride;
        for (int i = 0; i < inputCount; ++i) {
            const double x = inputs[i];
            for (int p = 0; p < Blocks * Parts; ++p) {
                V difference;
                // p / Parts picks the block within the group and p % Parts the vector within that
                // block's row of CELL_BLOCK cells for input i.
                Load(difference, w + (p / Parts) * blockStride + static_cast<long>(i) * CELL_BLOCK +
                                     (p % Parts) * Width);
                difference -= x;
                sums[p] += difference * difference;
            }
        }
        // Sums go through a scalar array so only count cells reach nets. For 21 cells the last
        // block has first 16 and count 5, so padding lanes are never written.
        double out[Blocks * CELL_BLOCK];
        std::memcpy(out, sums, sizeof out);
        const int first = block * CELL_BLOCK;
        const int count =
            cellCount - first < Blocks * CELL_BLOCK ? cellCount - first : Blocks * CELL_BLOCK;
        for (int c = 0; c < count; ++c)
            nets[first + c] = out[c];
        block += Blocks;
    };
    // Groups of Group blocks run while enough remain, then single blocks take the rest. For
    // example, 6 blocks with Group 4 give one group and two singles.
    while (block + Group <= blocks)
        run.template operator()<Group>();
    while (block < blocks)
        run.template operator()<1>();
}

template <typename V, typename M>
[[gnu::always_inline]] inline void AdjustBody(double* weights, double* differences, int capacity,
                                              int first, int last, const double* inputs,
                                              int inputCount, double rate,
                                              const double* pendingInputs, int pendingCount,
                                              std::uint8_t* pending) {
    constexpr int Width = sizeof(V) / sizeof(double);
    constexpr int Parts = CELL_BLOCK / Width;
    const long blockStride = static_cast<long>(capacity) * CELL_BLOCK;
    // Each cell has one flag byte, so a block's eight flags can be read as one 64-bit word.
    static_assert(CELL_BLOCK == sizeof(std::uint64_t), "one pending flag a byte, a block a word");
    // Visits only the blocks that overlap first..last.
    for (int block = first / CELL_BLOCK; block <= last / CELL_BLOCK; ++block) {
        const int base = block * CELL_BLOCK;
        // A block inside the run whose every flag is set -- each block of a training step's
        // square but those at its ends -- needs no lane masks.
        bool allOwed = false;
        // The flags-word test is made only for blocks lying wholly inside first..last. Blocks at
        // the run's ends always take the masked path.
        if (base >= first && base + CELL_BLOCK - 1 <= last) {
            std::uint64_t flags = 0;
            std::memcpy(&flags, pending + base, sizeof flags);
            constexpr std::uint64_t Ones = 0x0101010101010101ULL;
            // Subtracting 1 from a zero byte borrows and sets its high bit, which ~flags keeps.
            // Flags of 0x0101010101010101 therefore give 0, and any zero byte gives nonzero.
            allOwed = ((flags - Ones) & ~flags & (Ones << 7)) == 0;  // no flag byte is zero
        }
        M inRange[Parts] = {};
        M owesDifference[Parts] = {};
        bool anyOwed = allOwed;
        // Masks are built only for blocks not known to be all owed. A lane is in range when its
        // cell lies in first..last, and it owes only when also flagged.
        for (int p = 0; p < Parts && !allOwed; ++p) {
            for (int lane = 0; lane < Width; ++lane) {
                const int cell = base + p * Width + lane;
                const bool in = cell >= first && cell <= last;
                const bool owed = in && pending[cell] != 0;
                inRange[p][lane] = in ? -1 : 0;
                owesDifference[p][lane] = owed ? -1 : 0;
                anyOwed = anyOwed || owed;
            }
        }
        double* w = weights + block * blockStride;
        double* d = differences + block * blockStride;
        // One pass over the inputs: a weight's difference is taken before it moves.
        const int owedCount = anyOwed ? pendingCount : 0;
        // One loop to the larger count serves both jobs: differences up to pendingCount and weight
        // moves up to inputCount.
        const int count = inputCount > owedCount ? inputCount : owedCount;
        for (int i = 0; allOwed && i < count; ++i) {
            for (int p = 0; p < Parts; ++p) {
                const long at = static_cast<long>(i) * CELL_BLOCK + p * Width;
                V weight;
                Load(weight, w + at);
                if (i < owedCount)
                    Store(d + at, weight - pendingInputs[i]);
                if (i < inputCount)
                    Store(w + at, weight + rate * (inputs[i] - weight));
            }
        }
        // In the masked path, lanes outside first..last keep their weights, and lanes that owe
        // nothing keep their stored differences.
        for (int i = 0; !allOwed && i < count; ++i) {
            for (int p = 0; p < Parts; ++p) {
                const long at = static_cast<long>(i) * CELL_BLOCK + p * Width;
                V weight;
                Load(weight, w + at);
                if (i < owedCount) {
                    V difference;
                    Load(difference, d + at);
                    difference = owesDifference[p] ? weight - pendingInputs[i] : difference;
                    Store(d + at, difference);
                }
                if (i < inputCount) {
                    const V moved = weight + rate * (inputs[i] - weight);
                    weight = inRange[p] ? moved : weight;
                    Store(w + at, weight);
                }
            }
        }
        // Flags are cleared only for in-range cells whose differences have just been written.
        // Cells of the block outside the run keep theirs.
        if (allOwed) {
            std::memset(pending + base, 0, CELL_BLOCK);
        } else if (anyOwed) {
            // Runs from the later of base and first to the earlier of last and the block's final
            // cell.
            for (int cell = base < first ? first : base; cell <= last && cell < base + CELL_BLOCK;
                 ++cell) {
                pending[cell] = 0;
            }
        }
    }
}

// Finds the smallest value first (NaNs never count, so the lanes may take the values in any
// order), then the first cell holding it; that is the cell the sequential scan ends on.
template <typename V>
[[gnu::always_inline]] inline int FirstSmallestBody(const double* values, int rows, int cols,
                                                    int stride) {
    constexpr int Width = sizeof(V) / sizeof(double);
    // values[0] is the starting candidate. An empty matrix or a NaN there gives 0.
    const double first = values[0];
    if (rows <= 0 || cols <= 0 || first != first)
        return 0;
    // Whole rows lie end to end: one long row.
    if (cols == stride) {
        cols *= rows;
        rows = 1;
    }
    double smallest = first;
    // Two running minimums, kept in registers (a pair indexed by position would live in
    // memory); which values each takes does not matter.
    V low;
    for (int lane = 0; lane < Width; ++lane)
        low[lane] = first;
    V high = low;
    for (int row = 0; row < rows; ++row) {
        const double* rowValues = values + static_cast<long>(row) * stride;
        int col = 0;
        for (; col + 2 * Width <= cols; col += 2 * Width) {
            V v;
            V w;
            Load(v, rowValues + col);
            Load(w, rowValues + col + Width);
            // A NaN in v compares false, so the running minimum keeps its lane.
            low = v < low ? v : low;
            high = w < high ? w : high;
        }
        for (; col + Width <= cols; col += Width) {
            V v;
            Load(v, rowValues + col);
            low = v < low ? v : low;
        }
        // Tail values that fill no whole vector fold straight into smallest.
        for (; col < cols; ++col) {
            smallest = rowValues[col] < smallest ? rowValues[col] : smallest;
        }
    }
    for (int lane = 0; lane < Width; ++lane) {
        smallest = low[lane] < smallest ? low[lane] : smallest;
        smallest = high[lane] < smallest ? high[lane] : smallest;
    }
    // When nothing is below values[0], index 0 is the first cell holding the smallest, which
    // matches a tie going to the earlier cell.
    if (!(smallest < first))
        return 0;
    // The second pass skips whole vectors with no lane equal to smallest. The scalar loop then
    // resumes at the first matching vector and returns the exact column.
    for (int row = 0; row < rows; ++row) {
        const double* rowValues = values + static_cast<long>(row) * stride;
        int col = 0;
        for (; col + Width <= cols; col += Width) {
            V v;
            Load(v, rowValues + col);
            const auto equal = v == smallest;
            bool any = false;
            for (int lane = 0; lane < Width; ++lane)
                any = any || equal[lane] != 0;
            if (any)
                break;
        }
        for (; col < cols; ++col) {
            if (rowValues[col] == smallest)
                return row * stride + col;
        }
    }
    return 0;
}

// Compiled for AVX-512 and reached only through FindVariants, which lists it only when the CPU
// reports avx512f.
__attribute__((target("avx512f"))) int FirstSmallestAvx512(const double* values, int rows, int cols,
                                                           int stride) {
    return FirstSmallestBody<Octet>(values, rows, cols, stride);
}

__attribute__((target("avx2"))) int FirstSmallestAvx2(const double* values, int rows, int cols,
                                                      int stride) {
    return FirstSmallestBody<Quad>(values, rows, cols, stride);
}

int FirstSmallestPortable(const double* values, int rows, int cols, int stride) {
    return FirstSmallestBody<Pair>(values, rows, cols, stride);
}

__attribute__((target("avx512f"))) void DistancesAvx512(const double* weights, int capacity,
                                                        int cellCount, const double* inputs,
                                                        int inputCount, double* nets) {
    DistancesBody<Octet, 4>(weights, capacity, cellCount, inputs, inputCount, nets);
}

__attribute__((target("avx512f"))) void AdjustAvx512(double* weights, double* differences,
                                                     int capacity, int first, int last,
                                                     const double* inputs, int inputCount,
                                                     double rate, const double* pendingInputs,
                                                     int pendingCount, std::uint8_t* pending) {
    AdjustBody<Octet, OctetMask>(weights, differences, capacity, first, last, inputs, inputCount,
                                 rate, pendingInputs, pendingCount, pending);
}

__attribute__((target("avx2"))) void DistancesAvx2(const double* weights, int capacity,
                                                   int cellCount, const double* inputs,
                                                   int inputCount, double* nets) {
    DistancesBody<Quad, 4>(weights, capacity, cellCount, inputs, inputCount, nets);
}

__attribute__((target("avx2"))) void AdjustAvx2(double* weights, double* differences, int capacity,
                                                int first, int last, const double* inputs,
                                                int inputCount, double rate,
                                                const double* pendingInputs, int pendingCount,
                                                std::uint8_t* pending) {
    AdjustBody<Quad, QuadMask>(weights, differences, capacity, first, last, inputs, inputCount,
                               rate, pendingInputs, pendingCount, pending);
}

void DistancesPortable(const double* weights, int capacity, int cellCount, const double* inputs,
                       int inputCount, double* nets) {
    DistancesBody<Pair, 2>(weights, capacity, cellCount, inputs, inputCount, nets);
}

void AdjustPortable(double* weights, double* differences, int capacity, int first, int last,
                    const double* inputs, int inputCount, double rate, const double* pendingInputs,
                    int pendingCount, std::uint8_t* pending) {
    AdjustBody<Pair, PairMask>(weights, differences, capacity, first, last, inputs, inputCount,
                               rate, pendingInputs, pendingCount, pending);
}

// Most capable first, because Chosen takes the front entry. The portable variant is always pushed
// last, so the list is never empty.
std::vector<MapKernelVariant> FindVariants() {
    std::vector<MapKernelVariant> variants;
    // Fills in the CPU feature data that __builtin_cpu_supports reads.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) {
        variants.push_back({"avx512", DistancesAvx512, AdjustAvx512, FirstSmallestAvx512});
    }
    if (__builtin_cpu_supports("avx2"))
        variants.push_back({"avx2", DistancesAvx2, AdjustAvx2, FirstSmallestAvx2});
    variants.push_back({"portable", DistancesPortable, AdjustPortable, FirstSmallestPortable});
    return variants;
}

const MapKernelVariant& Chosen() {
    // Picked on first use, once per process. The static's initialization is thread-safe in C++11
    // and later.
    static const MapKernelVariant chosen = SupportedMapKernels().front();
    return chosen;
}

}  // namespace

const std::vector<MapKernelVariant>& SupportedMapKernels() {
    // Detection runs once. Every later call returns the same list.
    static const std::vector<MapKernelVariant> variants = FindVariants();
    return variants;
}

// Each entry point forwards to the one variant Chosen fixed, so every call in a run uses the same
// arithmetic.
void BlockedSquaredDistances(const double* weights, int capacity, int cellCount,
                             const double* inputs, int inputCount, double* nets) {
    Chosen().Distances(weights, capacity, cellCount, inputs, inputCount, nets);
}

void BlockedAdjust(double* weights, double* differences, int capacity, int first, int last,
                   const double* inputs, int inputCount, double rate, const double* pendingInputs,
                   int pendingCount, std::uint8_t* pending) {
    Chosen().Adjust(weights, differences, capacity, first, last, inputs, inputCount, rate,
                    pendingInputs, pendingCount, pending);
}

int FirstSmallest(const double* values, int rows, int cols, int stride) {
    return Chosen().FirstSmallest(values, rows, cols, stride);
}
