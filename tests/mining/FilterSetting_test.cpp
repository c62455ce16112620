/*
 * Checks FilterSetting against a profile that MakeProfile builds from an integer, a real and an
 * 8-character text variable plus its added Cluster column. The first test pairs a variable index
 * and a setting, written as {Below, Above, BelowOn, AboveOn, Action}, with the Problem that Check
 * must report first. The second test stores a setting in entry 1 and reads it back through Stored.
 */
#include "classlib/mining/FilterSetting.h"

#include <gtest/gtest.h>

#include <limits>

#include "classlib/mining/Profile.h"
#include "tests/mining/MiningFixtures.h"

namespace {

using Problem = FilterSetting::Problem;

TEST(FilterSetting, CheckFindsTheFirstProblemOfASetting) {
    Profile p;
    MakeProfile(p, {{"n", 'I'}, {"x", 'R'}, {"name", 'C', 8}});
    // A NaN limit shows the rule: with its switch off it passes, and with its switch on it is
    // LimitNotFinite.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Index 3 is the Cluster column that MakeProfile adds, yet the table expects NoVariable for
    // it. Equal limits count as crossed, so both switched on need Below strictly under Above,
    // while "crossed but one off" passes because AboveOn is 0.
    const struct {
        const char* Case;
        int Index;
        FilterSetting Setting;
        Problem Expected;
    } cases[] = {
        {"both limits in order", 0, {1.0, 2.0, 1, 1, 'D'}, Problem::None},
        {"a switched-off limit is not looked at", 1, {nan, 5.0, 0, 1, 'M'}, Problem::None},
        {"no such variable", 3, {}, Problem::NoVariable},
        {"negative index", -1, {}, Problem::NoVariable},
        {"text variable", 2, {}, Problem::NotNumeric},
        {"limit below no number", 1, {nan, 5.0, 1, 0, 'M'}, Problem::LimitNotFinite},
        {"limit above infinite",
         1,
         {0.0, std::numeric_limits<double>::infinity(), 0, 1, 'M'},
         Problem::LimitNotFinite},
        {"unknown action", 0, {0.0, 0.0, 0, 0, 'X'}, Problem::BadAction},
        {"equal limits", 0, {3.0, 3.0, 1, 1, 'M'}, Problem::LimitsCrossed},
        {"crossed limits", 1, {5.0, 1.0, 1, 1, 'M'}, Problem::LimitsCrossed},
        {"crossed but one off", 1, {5.0, 1.0, 1, 0, 'M'}, Problem::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        // SCOPED_TRACE names the case, since every case shares this one check.
        EXPECT_EQ(c.Setting.Check(p, c.Index), c.Expected);
    }
}

TEST(FilterSetting, StoredAndStoreRoundTripThroughTheProfile) {
    Profile p;
    MakeProfile(p, {{"n", 'I'}, {"x", 'R'}});
    const FilterSetting set{-1.5, 7.25, 1, 1, 'D'};
    set.Store(p, 1);
    const FilterSetting got = FilterSetting::Stored(p, 1);
    EXPECT_EQ(got.Below, -1.5);
    EXPECT_EQ(got.Above, 7.25);
    EXPECT_EQ(got.BelowOn, 1);
    EXPECT_EQ(got.AboveOn, 1);
    EXPECT_EQ(got.Action, 'D');
    // Entry 0 was never stored into, so its below switch reads 0.
    EXPECT_EQ(FilterSetting::Stored(p, 0).BelowOn, 0);
}

}  // namespace
