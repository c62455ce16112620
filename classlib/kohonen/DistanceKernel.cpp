#include "classlib/kohonen/DistanceKernel.h"

#include <cstring>

namespace {

// Hardware-sized vectors of doubles; a block of cells is CELL_BLOCK / width of them. Every lane
// is computed on its own, so the width changes the speed, never a result.
typedef double Pair __attribute__((vector_size(16)));
typedef double Quad __attribute__((vector_size(32)));
typedef double Octet __attribute__((vector_size(64)));

// Group blocks at a time keep enough independent sums in flight to cover the add latency.
// Loads and stores go by copy: the stores are only as aligned as their vector<double>.
template <typename V, int Group>
[[gnu::always_inline]] inline void DistancesBody(const double* weights, double* differences,
                                                 int capacity, int cellCount, const double* inputs,
                                                 int inputCount, double* nets) {
    constexpr int Width = sizeof(V) / sizeof(double);
    constexpr int Parts = CELL_BLOCK / Width;
    const long blockStride = static_cast<long>(capacity) * CELL_BLOCK;
    const int blocks = (cellCount + CELL_BLOCK - 1) / CELL_BLOCK;
    int block = 0;
    auto run = [&]<int Blocks>() {
        V sums[Blocks * Parts] = {};
        const double* w = weights + block * blockStride;
        double* d = differences + block * blockStride;
        for (int i = 0; i < inputCount; ++i) {
            const double x = inputs[i];
            for (int p = 0; p < Blocks * Parts; ++p) {
                const long at = (p / Parts) * blockStride + static_cast<long>(i) * CELL_BLOCK +
                                (p % Parts) * Width;
                V difference;
                std::memcpy(&difference, w + at, sizeof difference);
                difference -= x;
                std::memcpy(d + at, &difference, sizeof difference);
                sums[p] += difference * difference;
            }
        }
        double out[Blocks * CELL_BLOCK];
        std::memcpy(out, sums, sizeof out);
        const int first = block * CELL_BLOCK;
        const int count =
            cellCount - first < Blocks * CELL_BLOCK ? cellCount - first : Blocks * CELL_BLOCK;
        for (int c = 0; c < count; ++c)
            nets[first + c] = out[c];
        block += Blocks;
    };
    while (block + Group <= blocks)
        run.template operator()<Group>();
    while (block < blocks)
        run.template operator()<1>();
}

// Only vector widths are switched on here, never FMA: a fused multiply-add would round once
// where the plain loop rounds twice.
__attribute__((target("avx2"))) void DistancesAvx2(const double* weights, double* differences,
                                                   int capacity, int cellCount,
                                                   const double* inputs, int inputCount,
                                                   double* nets) {
    DistancesBody<Quad, 4>(weights, differences, capacity, cellCount, inputs, inputCount, nets);
}

__attribute__((target("avx512f"))) void DistancesAvx512(const double* weights, double* differences,
                                                        int capacity, int cellCount,
                                                        const double* inputs, int inputCount,
                                                        double* nets) {
    DistancesBody<Octet, 4>(weights, differences, capacity, cellCount, inputs, inputCount, nets);
}

using Kernel = void (*)(const double*, double*, int, int, const double*, int, double*);

struct Choice {
    Kernel Run;
    const char* Name;
};

Choice Choose() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f"))
        return {DistancesAvx512, "avx512"};
    if (__builtin_cpu_supports("avx2"))
        return {DistancesAvx2, "avx2"};
    return {BlockedSquaredDistancesPortable, "portable"};
}

const Choice& Chosen() {
    static const Choice choice = Choose();
    return choice;
}

}  // namespace

void BlockedSquaredDistancesPortable(const double* weights, double* differences, int capacity,
                                     int cellCount, const double* inputs, int inputCount,
                                     double* nets) {
    DistancesBody<Pair, 2>(weights, differences, capacity, cellCount, inputs, inputCount, nets);
}

void BlockedSquaredDistances(const double* weights, double* differences, int capacity,
                             int cellCount, const double* inputs, int inputCount, double* nets) {
    Chosen().Run(weights, differences, capacity, cellCount, inputs, inputCount, nets);
}

const char* BlockedSquaredDistancesVariant() {
    return Chosen().Name;
}
