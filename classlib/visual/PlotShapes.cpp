/*
 * Hands out the segment and variable windows' palette colours by item index, cycling through nine.
 */
#include "classlib/visual/PlotShapes.h"

#include <cstdio>

namespace {
constexpr PlotColor PALETTE[] = {{0, 0, 255},   {0, 255, 0},   {255, 255, 0},
                                 {255, 0, 0},   {255, 0, 255}, {165, 140, 0},
                                 {0, 255, 255}, {126, 126, 0}, {0, 126, 126}};
constexpr int PALETTE_SIZE = sizeof PALETTE / sizeof PALETTE[0];
}  // namespace

PlotColor PaletteColor(int i) {
    // C++ % keeps the sign, so -1 gives -1, which is shifted to 8.
    const int k = i % PALETTE_SIZE;
    return PALETTE[k < 0 ? k + PALETTE_SIZE : k];
}
