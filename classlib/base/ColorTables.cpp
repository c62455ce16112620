/*
 * Builds a blue-to-red colour ramp of a given length and keeps two process-wide tables of it, for
 * hit and cluster colours. One mutex guards both tables. A ramp is built outside the lock and
 * moved in under it, so readers wait only for the swap. Lookups log and return FALLBACK_COLOR
 * rather than fail.
 */
#include "classlib/base/ColorTables.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "classlib/base/DiagnosticLog.h"
#include "classlib/base/Fatal.h"

namespace {

constexpr int MAX_COLORS = 1000;

// The painting thread reads while a worker may rebuild a table, so both sit behind one lock.
std::mutex TableMutex;
std::vector<std::uint32_t> HitColors;
std::vector<std::uint32_t> ClusterColors;

// Gives the step per colour: 1045.5 / count plus a bonus for small counts, capped at 450. Count 4
// gives 261 + 20 = 281; count 100 gives 10.
int RampStep(int count) {
    int step = static_cast<int>(1045.5 / count);
    if (count < 5) {
        step += 20;
    } else if (count < 10) {
        step += 10;
    } else if (count < 14) {
        step += 5;
    }
    return std::min(step, 450);
}

// name is the public function's name, and it appears only in the log line.
std::uint32_t Lookup(const std::vector<std::uint32_t>& table, int index, const char* name) {
    if (table.empty()) {
        LogF("Routines:%s() - Error: Colors not allocated\n", name);
        return FALLBACK_COLOR;
    }
    if (index < 0 || index >= static_cast<int>(table.size())) {
        LogF("Routines:%s() - Error: Invalid Index: %d\n", name, index);
        return FALLBACK_COLOR;
    }
    return table[static_cast<std::size_t>(index)];
}

}  // namespace

std::vector<std::uint32_t> MakeColorRamp(int count) {
    std::vector<std::uint32_t> colors;
    if (count < 1 || count > MAX_COLORS)
        return colors;
    colors.reserve(static_cast<std::size_t>(count));
    const int step = RampStep(count);
    int red = 0;
    // Starting green at -step makes the first iteration land on exactly 0, so the first colour is
    // pure blue.
    int green = -step;
    int blue = 255;
    // Four stretches in turn: green rises, blue falls, red rises, green falls, with any overshoot
    // carried into the next channel. Count 4, step 281: (0,0,255), then green overshoots to give
    // (0,255,229), blue goes below zero to give (52,255,0), and red overshoots to give
    // (255,177,0).
    for (int i = 0; i < count; ++i) {
        if (red == 0 && green != 255) {
            green += step;
            if (green > 255) {
                blue -= green - 255;
                green = 255;
            }
        } else if (red == 0) {
            blue -= step;
            if (blue < 0) {
                red = -blue;
                blue = 0;
            }
        } else if (red != 255) {
            red += step;
            if (red > 255) {
                green -= red - 255;
                red = 255;
            }
            green = std::max(green, 0);
        } else {
            green -= step;
            if (green < 0) {
                WriteLog("Color Underflow\n");
                green = 0;
            }
        }
        // Red sits in the low byte, green in bits 8-15 and blue in bits 16-23.
        colors.push_back(static_cast<std::uint32_t>(red) | static_cast<std::uint32_t>(green) << 8 |
                         static_cast<std::uint32_t>(blue) << 16);
    }
    return colors;
}

void CreateHitColors(int count) {
    if (count < 1 || count > MAX_COLORS) {
        // Fatal logs the line and ends the process, or throws inside a FatalThrows scope, so no
        // table is built.
        Fatal(1, "Routines:CreateHitColors() - Requested count out of range: " +
                     std::to_string(count) + "\n");
    }
    std::vector<std::uint32_t> colors = MakeColorRamp(count);
    std::lock_guard lock(TableMutex);
    HitColors = std::move(colors);
}

std::uint32_t GetHitColor(int index) {
    std::lock_guard lock(TableMutex);
    return Lookup(HitColors, index, "GetHitColor");
}

int GetHitColorCount() {
    std::lock_guard lock(TableMutex);
    return static_cast<int>(HitColors.size());
}

void CreateClusterColors(int count) {
    if (count < 1 || count > MAX_COLORS) {
        // Unlike hit colours, a bad count here is only logged and the old table stays.
        LogF("Routines:CreateClusterColors() - Requested count out of range: %d\n", count);
        return;
    }
    std::vector<std::uint32_t> colors = MakeColorRamp(count);
    std::lock_guard lock(TableMutex);
    ClusterColors = std::move(colors);
}

std::uint32_t GetClusterColor(int index) {
    std::lock_guard lock(TableMutex);
    return Lookup(ClusterColors, index, "GetClusterColor");
}

int GetClusterColorCount() {
    std::lock_guard lock(TableMutex);
    return static_cast<int>(ClusterColors.size());
}
