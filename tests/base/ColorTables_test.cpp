/*
 * Checks MakeColorRamp's packed colours, which start at pure blue, for small and large counts, its
 * 1..1000 range and its clamp when green runs below zero. It also checks the global cluster and
 * hit tables built from that ramp. Each test opens a Sandbox and compares its LogText exactly, so
 * every logged line counts. Lookups outside a table log the index and return FALLBACK_COLOR. A bad
 * count keeps the old cluster table but makes CreateHitColors end the process, so those cases run
 * as death tests.
 */
#include "classlib/base/ColorTables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

using Rgb = std::tuple<int, int, int>;

// Red sits in the low byte, green in the next and blue in the third, so 0xFF0000 splits to (0, 0,
// 255).
Rgb Split(std::uint32_t color) {
    return {int(color & 0xFF), int(color >> 8 & 0xFF), int(color >> 16 & 0xFF)};
}

std::vector<Rgb> SplitAll(const std::vector<std::uint32_t>& colors) {
    std::vector<Rgb> out;
    for (std::uint32_t c : colors)
        out.push_back(Split(c));
    return out;
}

// The expected entries are exact byte values, so any change to the ramp's step or rounding shows
// here.
TEST(MakeColorRamp, SmallCountsFollowTheRamp) {
    Sandbox box;
    struct Case {
        int Count;
        std::vector<Rgb> Expected;
    };
    const Case cases[] = {
        {1, {{0, 0, 255}}},
        {3, {{0, 0, 255}, {0, 255, 142}, {226, 255, 0}}},
        {5, {{0, 0, 255}, {0, 219, 255}, {0, 255, 72}, {147, 255, 0}, {255, 144, 0}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitAll(MakeColorRamp(c.Count)), c.Expected) << "count " << c.Count;
    }
}

TEST(MakeColorRamp, HundredAndThousandColours) {
    Sandbox box;
    std::vector<Rgb> hundred = SplitAll(MakeColorRamp(100));
    ASSERT_EQ(hundred.size(), 100u);
    // With 100 colours green climbs 10 per entry from pure blue, reaching 250 at entry 25.
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(hundred[i], Rgb(0, 10 * i, 255)) << i;
    EXPECT_EQ(hundred.back(), Rgb(255, 30, 0));

    // Step 1: green climbs one per entry over the first 256 colours.
    std::vector<Rgb> thousand = SplitAll(MakeColorRamp(1000));
    ASSERT_EQ(thousand.size(), 1000u);
    for (int i = 0; i <= 255; ++i)
        EXPECT_EQ(thousand[i], Rgb(0, i, 255)) << i;
    // Once green has reached 255 at entry 255, blue starts to fall by one per entry.
    EXPECT_EQ(thousand[256], Rgb(0, 255, 254));
}

TEST(MakeColorRamp, EveryCountStartsBlueAndStaysInTheByte) {
    Sandbox box;
    for (int n = 1; n <= 1000; ++n) {
        std::vector<std::uint32_t> colors = MakeColorRamp(n);
        ASSERT_EQ(colors.size(), std::size_t(n));
        // Whatever the count, entry 0 is pure blue in this packing.
        EXPECT_EQ(colors[0], 0xFF0000u) << n;
        // A component leaving 0..255 would spill into its neighbour or the top byte, so each
        // colour must rebuild from its three bytes alone.
        for (std::uint32_t c : colors) {
            ASSERT_EQ(c >> 24, 0u) << n;
        }
    }
    // Counts of 0 and 1001 lie outside 1..1000 and give an empty ramp rather than a clamped one.
    EXPECT_TRUE(MakeColorRamp(0).empty());
    EXPECT_TRUE(MakeColorRamp(1001).empty());
}

TEST(MakeColorRamp, UnderflowIsLoggedAndHeldAtZero) {
    Sandbox box;
    // 55 classes (step 19) run green below 0 once on the last colour.
    std::vector<Rgb> colors = SplitAll(MakeColorRamp(55));
    // Green is held at 0 instead of wrapping, so the last colour is pure red and one underflow is
    // logged.
    EXPECT_EQ(colors.back(), Rgb(255, 0, 0));
    EXPECT_EQ(box.LogText(), "Color Underflow\n");
}

// An out-of-range count is logged and ignored, so the three-colour table built first still answers
// with its middle entry.
TEST(ClusterColors, OutOfRangeCountLeavesTheOldTable) {
    Sandbox box;
    CreateClusterColors(3);
    for (int bad : {0, 1001}) {
        CreateClusterColors(bad);
        EXPECT_EQ(GetClusterColorCount(), 3);
        EXPECT_EQ(Split(GetClusterColor(1)), Rgb(0, 255, 142));
    }
    EXPECT_EQ(box.LogText(),
              "Routines:CreateClusterColors() - Requested count out of range: 0\n"
              "Routines:CreateClusterColors() - Requested count out of range: 1001\n");
}

TEST(ClusterColors, IndexOutsideTheTableGivesFallback) {
    Sandbox box;
    CreateClusterColors(5);
    // A five-entry table takes indices 0..4, so 5 is one past the end and -1 is before the start.
    EXPECT_EQ(GetClusterColor(5), FALLBACK_COLOR);
    EXPECT_EQ(GetClusterColor(-1), FALLBACK_COLOR);
    EXPECT_EQ(Split(GetClusterColor(4)), Rgb(255, 144, 0));
    EXPECT_EQ(box.LogText(),
              "Routines:GetClusterColor() - Error: Invalid Index: 5\n"
              "Routines:GetClusterColor() - Error: Invalid Index: -1\n");
}

TEST(HitColors, ReplacesTheTableAndChecksIndices) {
    Sandbox box;
    // The second call replaces the 1000-entry table, and index 99 gives the 100-colour ramp's last
    // entry.
    CreateHitColors(1000);
    CreateHitColors(100);
    EXPECT_EQ(GetHitColorCount(), 100);
    EXPECT_EQ(Split(GetHitColor(99)), Rgb(255, 30, 0));
    EXPECT_EQ(GetHitColor(100), FALLBACK_COLOR);
    EXPECT_EQ(box.LogText(), "Routines:GetHitColor() - Error: Invalid Index: 100\n");
}

TEST(ColorTablesDeathTest, HitCountOutOfRangeEndsTheProcess) {
    Sandbox box;
    // Unlike CreateClusterColors, which logs and keeps the old table, an out-of-range hit count
    // exits with status 1.
    EXPECT_EXIT(CreateHitColors(0), testing::ExitedWithCode(1), "");
    EXPECT_EXIT(CreateHitColors(1001), testing::ExitedWithCode(1), "");
}

TEST(ColorTablesDeathTest, LookupWithoutTableGivesFallback) {
    // Re-executed in a fresh process so that no earlier test has built a table yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Sandbox box;
    // The child reports through its exit status: 0 only when both lookups return the fallback and
    // both errors are logged in order.
    auto lookups = [&box] {
        bool ok = GetHitColor(0) == FALLBACK_COLOR && GetClusterColor(0) == FALLBACK_COLOR &&
                  box.LogText() ==
                      "Routines:GetHitColor() - Error: Colors not allocated\n"
                      "Routines:GetClusterColor() - Error: Colors not allocated\n";
        std::exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(lookups(), testing::ExitedWithCode(0), "");
}

}  // namespace
