#pragma once
#include <cstdint>
#include <vector>

// The two loops a training step spends its time in -- the distance of every map cell to the
// record and the neighbourhood update -- over a map stored cell-blocked: the weight of cell c
// for input i sits at ((c / CELL_BLOCK) x capacity + i) x CELL_BLOCK + c % CELL_BLOCK, so the
// cells of a block lie side by side for every input and a search streams through the store.
//
// Each cell performs exactly the operations of a neuron computing alone, in the same order;
// only how many cells run side by side changes with the variant, so every result is
// bit-identical to the plain loops whichever variant runs. No variant uses FMA.
constexpr int CELL_BLOCK = 8;

inline long BlockedOffset(int cell, int input, int capacity) {
    return (static_cast<long>(cell / CELL_BLOCK) * capacity + input) * CELL_BLOCK +
           cell % CELL_BLOCK;
}

// nets[c] = the sum over i of (weight[c][i] - inputs[i])^2, added in input order from 0.0,
// for c in 0..cellCount-1. The store holds whole blocks.
using DistanceKernel = void (*)(const double* weights, int capacity, int cellCount,
                                const double* inputs, int inputCount, double* nets);

// For the consecutive cells first..last: weight[c][i] += rate x (inputs[i] - weight[c][i]).
// Before a cell's weights move, a cell whose pending flag is set gets its differences
// written out -- difference[c][i] = weight[c][i] - pendingInputs[i] for i < pendingCount,
// what the last distance computation found -- and its flag cleared.
using AdjustKernel = void (*)(double* weights, double* differences, int capacity, int first,
                              int last, const double* inputs, int inputCount, double rate,
                              const double* pendingInputs, int pendingCount, std::uint8_t* pending);

// The best-fit scan over a rows x cols window of a row-major array whose rows lie stride
// apart: starting from cell 0, a cell whose value is strictly smaller than the best so far
// becomes the best. Returns the best cell's offset (row x stride + col) -- the first cell in
// row-major order holding the smallest value, or 0 when nothing is smaller than cell 0
// (nothing is smaller than a NaN, and a NaN is smaller than nothing).
using FirstSmallestKernel = int (*)(const double* values, int rows, int cols, int stride);

struct MapKernelVariant {
    const char* Name;  // "avx512", "avx2" or "portable"
    DistanceKernel Distances;
    AdjustKernel Adjust;
    FirstSmallestKernel FirstSmallest;
};

// The variants this processor can run, widest first; "portable" (SSE2, which every x86-64
// processor has) is always there. The dispatching functions below run the first.
const std::vector<MapKernelVariant>& SupportedMapKernels();

void BlockedSquaredDistances(const double* weights, int capacity, int cellCount,
                             const double* inputs, int inputCount, double* nets);
int FirstSmallest(const double* values, int rows, int cols, int stride);
void BlockedAdjust(double* weights, double* differences, int capacity, int first, int last,
                   const double* inputs, int inputCount, double rate, const double* pendingInputs,
                   int pendingCount, std::uint8_t* pending);
