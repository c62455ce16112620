#pragma once

// Marks a hot loop to be built twice where the compiler can: once for the baseline and once
// for AVX2, the faster one picked when the program starts. Only for loops whose wider vectors
// give the same bits: no contraction into fused operations (-ffp-contract=off, and AVX2 alone
// brings no FMA) and every lane keeping its own sums in the same order.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define KOLVANE_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define KOLVANE_VECTOR_CLONES
#endif
