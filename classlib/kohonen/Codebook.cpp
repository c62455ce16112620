/*
 * Holds a square map's weights in blocks of CELL_BLOCK cells: within a block, the weights of one
 * input for all its cells are adjacent, so the vector kernels move a whole block's lanes together.
 * Best fills nets through BlockedSquaredDistances and returns the winner. Pull moves the weights
 * near a winner toward an input, and Smooth replaces each weight with a neighbourhood-weighted
 * mean of given sums. Both build the axis weights with FillAxis first. Strength_ is scratch space
 * that Pull leaves all zero between calls. ReadFrom and WriteTo copy the weights from and to a
 * Layer.
 */
#include "classlib/kohonen/Codebook.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "classlib/kohonen/Layer.h"
#include "classlib/kohonen/MapKernels.h"

namespace {

// These are GCC vector types of 2, 4 and 8 doubles, and arithmetic on them runs lane by lane.
typedef double Pair __attribute__((vector_size(16)));
typedef double Quad __attribute__((vector_size(32)));
typedef double Octet __attribute__((vector_size(64)));

// weight += strength x (x - weight) for the cells of blocks first..last, every lane on its own.
// A lane of strength 0 keeps its weight exactly (w + 0 x (x - w) is w for weights in range).
template <typename V>
[[gnu::always_inline]] inline void PullBody(double* store, int inputs, int firstBlock,
                                            int lastBlock, const double* strength,
                                            const double* x) {
    // Width is the number of lanes in one vector; Parts is the number of vectors that cover a
    // block's CELL_BLOCK cells.
    constexpr int Width = sizeof(V) / sizeof(double);
    constexpr int Parts = CELL_BLOCK / Width;
    for (int block = firstBlock; block <= lastBlock; ++block) {
        V rates[Parts];
        // memcpy loads the block's strengths with no alignment assumed, and the same holds for the
        // weight loads and stores below.
        std::memcpy(rates, strength + block * CELL_BLOCK, sizeof rates);
        // Each block holds inputs rows of CELL_BLOCK lanes, one row per input.
        double* w = store + static_cast<long>(block) * inputs * CELL_BLOCK;
        for (int i = 0; i < inputs; ++i) {
            for (int p = 0; p < Parts; ++p) {
                V weight;
                std::memcpy(&weight, w + p * Width, sizeof weight);
                weight += rates[p] * (x[i] - weight);
                std::memcpy(w + p * Width, &weight, sizeof weight);
            }
            w += CELL_BLOCK;
        }
    }
}

// This is compiled for AVX-512 whatever the build's baseline; ChosenPull returns it only after the
// CPU check passes.
__attribute__((target("avx512f"))) void PullAvx512(double* store, int inputs, int firstBlock,
                                                   int lastBlock, const double* strength,
                                                   const double* x) {
    PullBody<Octet>(store, inputs, firstBlock, lastBlock, strength, x);
}

__attribute__((target("avx2"))) void PullAvx2(double* store, int inputs, int firstBlock,
                                              int lastBlock, const double* strength,
                                              const double* x) {
    PullBody<Quad>(store, inputs, firstBlock, lastBlock, strength, x);
}

void PullPortable(double* store, int inputs, int firstBlock, int lastBlock, const double* strength,
                  const double* x) {
    PullBody<Pair>(store, inputs, firstBlock, lastBlock, strength, x);
}

using PullKernel = void (*)(double*, int, int, int, const double*, const double*);

PullKernel ChosenPull() {
    // A static local is initialised once, on the first call, and C++ makes that initialisation
    // thread-safe.
    static const PullKernel chosen = [] {
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512f"))
            return PullAvx512;
        return __builtin_cpu_supports("avx2") ? PullAvx2 : PullPortable;
    }();
    return chosen;
}

// out[r][c][k] = sum over c' of axis[|c - c'|] x in[r][c'][k] (rows of side cells of width
// values each); with transposed, the same along the columns. Sums run in a fixed order.
void SmoothAxis(const std::vector<double>& in, std::vector<double>& out, int side, int width,
                const std::vector<double>& axis, bool alongColumns) {
    out.assign(in.size(), 0.0);
    for (int line = 0; line < side; ++line) {
        for (int to = 0; to < side; ++to) {
            const int toCell = alongColumns ? to * side + line : line * side + to;
            double* target = &out[static_cast<std::size_t>(toCell) * width];
            for (int from = 0; from < side; ++from) {
                const double h = axis[static_cast<std::size_t>(std::abs(to - from))];
                // Offsets that FillAxis zeroed add nothing, so they are skipped.
                if (h == 0.0)
                    continue;
                const int fromCell = alongColumns ? from * side + line : line * side + from;
                const double* source = &in[static_cast<std::size_t>(fromCell) * width];
                for (int k = 0; k < width; ++k)
                    target[k] += h * source[k];
            }
        }
    }
}

}  // namespace

// Both buffers are rounded up to whole blocks, so the kernels never read past them. For example,
// side 10 gives 100 cells, which a CELL_BLOCK of 8 pads to 13 blocks, or 104 lanes. The vectors
// start zeroed, which Pull relies on for Strength_.
Codebook::Codebook(int side, int inputs)
    : Side_(side),
      Inputs_(inputs),
      Store_(static_cast<std::size_t>((side * side + CELL_BLOCK - 1) / CELL_BLOCK) * inputs *
             CELL_BLOCK),
      Axis_(static_cast<std::size_t>(side)),
      Strength_(static_cast<std::size_t>((side * side + CELL_BLOCK - 1) / CELL_BLOCK) *
                CELL_BLOCK) {}

long Codebook::Offset(int cell, int input) const {
    return BlockedOffset(cell, input, Inputs_);
}

double Codebook::GetWeight(int cell, int input) const {
    return Store_[static_cast<std::size_t>(Offset(cell, input))];
}

void Codebook::SetWeight(int cell, int input, double value) {
    Store_[static_cast<std::size_t>(Offset(cell, input))] = value;
}

void Codebook::ReadFrom(const Layer& map) {
    // Each cell's neuron is read input by input into its blocked position.
    for (int c = 0; c < GetCells(); ++c) {
        const Neuron* cell = map.GetNeuron(c);
        for (int i = 0; i < Inputs_; ++i)
            SetWeight(c, i, cell->GetWeight(i));
    }
}

void Codebook::WriteTo(Layer& map) const {
    for (int c = 0; c < GetCells(); ++c) {
        Neuron* cell = map.GetNeuron(c);
        for (int i = 0; i < Inputs_; ++i)
            cell->SetWeight(i, GetWeight(c, i));
    }
}

int Codebook::Best(const double* x, std::vector<double>& nets, double& distance) const {
    const int cells = GetCells();
    nets.resize(static_cast<std::size_t>(cells));
    // nets gets one entry per cell, and the winner's entry is returned through distance.
    BlockedSquaredDistances(Store_.data(), Inputs_, cells, x, Inputs_, nets.data());
    const int best = FirstSmallest(nets.data(), Side_, Side_, Side_);
    distance = nets[static_cast<std::size_t>(best)];
    return best;
}

// exp(-d^2 / (2 r^2)) = q^(d^2) with q = exp(-1 / (2 r^2)), built up as q^((d-1)^2) x q^(2d-1):
// one exponential a step instead of one per offset. Values that would only be denormal (and
// slow every product they enter) are 0.
void Codebook::FillAxis(double radius) {
    // For example, radius 1 gives q = exp(-0.5). Then d = 2 gives value q x q^3 = q^4 = exp(-2),
    // which matches exp(-4 / 2).
    const double q = std::exp(-1.0 / (2.0 * radius * radius));
    const double q2 = q * q;
    double value = 1.0;
    double factor = q;
    for (int d = 0; d < Side_; ++d) {
        Axis_[static_cast<std::size_t>(d)] = value;
        // Once value drops to 0, it stays 0 for every larger offset.
        if (value > 1e-200 && factor > 1e-200) {
            value *= factor;
            factor *= q2;
        } else {
            value = 0.0;
        }
    }
}

void Codebook::Pull(const double* x, int winner, double radius, double rate) {
    FillAxis(radius);
    // The window: the offsets along one axis whose h alone is not below the cut-off.
    int reach = 0;
    // reach stops at the first offset below CUTOFF, capped at Side_ - 1.
    while (reach + 1 < Side_ && Axis_[static_cast<std::size_t>(reach + 1)] >= CUTOFF)
        ++reach;
    // For example, winner 23 on side 10 with reach 2 gives row 2 and column 3, so rows 0 to 4 and
    // columns 1 to 5.
    const int row = winner / Side_;
    const int col = winner % Side_;
    const int top = std::max(0, row - reach);
    const int bottom = std::min(Side_ - 1, row + reach);
    const int left = std::max(0, col - reach);
    const int right = std::min(Side_ - 1, col + reach);
    for (int r = top; r <= bottom; ++r) {
        const double rowRate = rate * Axis_[static_cast<std::size_t>(std::abs(r - row))];
        for (int c = left; c <= right; ++c) {
            // Because the weight is the product of the two axis weights, a corner cell can fall
            // below rate x CUTOFF even when both factors pass; such a cell gets 0 and stays put.
            const double h = rowRate * Axis_[static_cast<std::size_t>(std::abs(c - col))];
            Strength_[static_cast<std::size_t>(r * Side_ + c)] = h >= rate * CUTOFF ? h : 0.0;
        }
    }
    // Row by row the blocks the window touches; a block two rows share is moved once.
    const PullKernel pull = ChosenPull();
    int done = -1;
    for (int r = top; r <= bottom; ++r) {
        // done skips blocks already moved. With a CELL_BLOCK of 8 in the example above, row 2
        // (cells 21 to 25) moves blocks 2 and 3, and row 3 (cells 31 to 35) starts at block 4
        // instead of 3. This works because every strength in the window was written before any
        // pull.
        const int first = std::max(done + 1, (r * Side_ + left) / CELL_BLOCK);
        const int last = (r * Side_ + right) / CELL_BLOCK;
        if (first <= last)
            pull(Store_.data(), Inputs_, first, last, Strength_.data(), x);
        done = std::max(done, last);
    }
    // The whole window is zeroed again, so lanes outside the next window read a strength of 0.
    for (int r = top; r <= bottom; ++r)
        std::fill_n(&Strength_[static_cast<std::size_t>(r * Side_ + left)], right - left + 1, 0.0);
}

void Codebook::Smooth(const std::vector<double>& sums, const std::vector<double>& counts,
                      double radius) {
    FillAxis(radius);
    // Sums and counts side by side, so both are smoothed by the same passes.
    const int width = Inputs_ + 1;
    const int cells = GetCells();
    std::vector<double> joined(static_cast<std::size_t>(cells) * width);
    for (int c = 0; c < cells; ++c) {
        double* to = &joined[static_cast<std::size_t>(c) * width];
        std::copy_n(&sums[static_cast<std::size_t>(c) * Inputs_], Inputs_, to);
        to[Inputs_] = counts[static_cast<std::size_t>(c)];
    }
    std::vector<double> alongRows;
    std::vector<double> smoothed;
    SmoothAxis(joined, alongRows, Side_, width, Axis_, false);
    // Two one-dimensional passes weight each pair of cells by Axis_[|row difference|] x
    // Axis_[|column difference|].
    SmoothAxis(alongRows, smoothed, Side_, width, Axis_, true);
    for (int c = 0; c < cells; ++c) {
        const double* s = &smoothed[static_cast<std::size_t>(c) * width];
        // A smoothed count that is 0 or NaN fails the test, and that cell keeps its weights.
        if (!(s[Inputs_] > 0.0))
            continue;
        for (int i = 0; i < Inputs_; ++i)
            SetWeight(c, i, s[i] / s[Inputs_]);
    }
}
