#include "classlib/visual/PlotShapes.h"

#include <cstdarg>
#include <cstdio>

namespace {
constexpr PlotColor PALETTE[] = {{0, 0, 255},   {0, 255, 0},   {255, 255, 0},
                                 {255, 0, 0},   {255, 0, 255}, {165, 140, 0},
                                 {0, 255, 255}, {126, 126, 0}, {0, 126, 126}};
constexpr int PALETTE_SIZE = sizeof PALETTE / sizeof PALETTE[0];
}  // namespace

PlotColor PaletteColor(int i) {
    const int k = i % PALETTE_SIZE;
    return PALETTE[k < 0 ? k + PALETTE_SIZE : k];
}

std::string FormatText(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}
