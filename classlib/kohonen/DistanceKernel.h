#pragma once

// The best-fit search's distance computation over a map stored cell-blocked: the weight of
// cell c for input i sits at ((c / CELL_BLOCK) x capacity + i) x CELL_BLOCK + c % CELL_BLOCK,
// so the cells of a block lie side by side for every input and a search streams through the
// store once.
constexpr int CELL_BLOCK = 8;

inline long BlockedOffset(int cell, int input, int capacity) {
    return (static_cast<long>(cell / CELL_BLOCK) * capacity + input) * CELL_BLOCK +
           cell % CELL_BLOCK;
}

// For every cell c in 0..cellCount-1: differences[c][i] = weights[c][i] - inputs[i], and
// nets[c] = the sum of their squares, added in input order starting from 0.0. Each cell
// performs exactly the operations of a cell computed alone, in the same order, so every net is
// bit-identical to the plain loop whichever variant runs. The stores hold whole blocks
// (cellCount rounded up to CELL_BLOCK); nets holds cellCount values.
void BlockedSquaredDistances(const double* weights, double* differences, int capacity,
                             int cellCount, const double* inputs, int inputCount, double* nets);

// The same with the processor's widest vectors left aside; what the dispatch falls back to.
void BlockedSquaredDistancesPortable(const double* weights, double* differences, int capacity,
                                     int cellCount, const double* inputs, int inputCount,
                                     double* nets);

// The variant BlockedSquaredDistances runs on this processor: "avx512", "avx2" or "portable".
const char* BlockedSquaredDistancesVariant();
