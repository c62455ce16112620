// The mining-variable choice: names resolved as the explorer reads them back, and a choice
// that does not fit the option block refused with the file and the options left alone.
#include "classlib/mining/MiningVariables.h"

#include <gtest/gtest.h>

#include "classlib/mining/BdfFile.h"
#include "tests/mining/MiningFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

// One character longer than the 31 that Resolve accepts for a mining-variable name.
const std::string LONG_NAME(32, 'w');

// The columns are, by index, x 0, X 1, s 2 (text), the long name 3 and y 4. Here x and X differ
// only in letter case.
int WriteChoiceFile(const std::string& path, const Options& options = Options()) {
    return WriteMiningFile(
        path, {{"x", 'R'}, {"X", 'I'}, {"s", 'C', 3}, {LONG_NAME, 'R'}, {"y", 'I'}}, 2,
        [](int r) {
            return std::vector<Value>{{r * 1.0}, {r * 2.0}, {0, "t"}, {r * 3.0}, {r * 4.0}};
        },
        nullptr, options);
}

TEST(MiningVariables, ResolveTakesWhatTheExplorerCanReadBack) {
    struct Case {
        std::vector<std::string> Names;
        int Max;
        std::vector<int> Chosen;
        std::string Problem;
    };
    // "Y" resolves to y only because no name matches it exactly. "X" does match column 1 exactly,
    // but is refused because it clashes with the earlier x.
    const std::vector<Case> cases = {
        {{"y", "x", "x"}, 50, {0, 4}, ""},  // variable order, duplicates dropped
        {{"Y"}, 50, {4}, ""},               // letter case ignored when no name is exact
        {{"X"},
         50,
         {},
         "\"X\" differs only in letter case from an earlier variable and cannot "
         "be told apart from it"},
        {{"s"}, 50, {}, "\"s\" is not numeric; mining variables must be numbers"},
        {{"z"}, 50, {}, "no variable named \"z\""},
        {{LONG_NAME},
         50,
         {},
         "\"" + LONG_NAME +
             "\" is longer than 31 characters and cannot be "
             "stored as a mining variable"},
        {{"x", "y"}, 1, {}, "2 mining variables chosen; a map takes at most 1"},
    };
    Sandbox box;
    ASSERT_EQ(WriteChoiceFile("choice.ydf"), 0);
    BdfFile file("choice.ydf");
    ASSERT_EQ(file.Open(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Names.front());
        std::string problem;
        // On success the problem text is left empty.
        EXPECT_EQ(MiningVariables::Resolve(*file.GetProfile(), c.Names, c.Max, problem), c.Chosen);
        EXPECT_EQ(problem, c.Problem);
    }
}

TEST(MiningVariables, SelectWritesTheChoiceOrNothing) {
    Sandbox box;
    // One free slot left: room for one mining variable, not two.
    Options crowded;
    // Options "Other" 0 to OPTION_SLOTS-2 leave exactly one free slot in the option block.
    for (int k = 0; k < Options::OPTION_SLOTS - 1; ++k)
        ASSERT_EQ(crowded.SetOption("Other", k, "v"), 0);
    ASSERT_EQ(WriteChoiceFile("choice.ydf", crowded), 0);
    // The bytes are kept so the test can show that the refused Select leaves the file unchanged.
    const std::vector<std::uint8_t> before = ReadFileBytes("choice.ydf");

    BdfFile file("choice.ydf");
    ASSERT_EQ(file.Open(), 0);
    const Profile& profile = *file.GetProfile();
    EXPECT_FALSE(MiningVariables::Fits(file, profile, {0, 4}));
    EXPECT_EQ(MiningVariables::Select(file, {0, 4}), -1);
    EXPECT_EQ(ReadFileBytes("choice.ydf"), before);
    // The refused choice stored nothing, so reading it back gives no variables.
    EXPECT_TRUE(MiningVariables::Read(file, profile).empty());
    EXPECT_NE(box.LogText().find("MiningVariables::Store() - No room for the mining variables\n"),
              std::string::npos);

    ASSERT_EQ(MiningVariables::Select(file, {4}), 0);
    // A fresh BdfFile reads the choice as it was written to disk.
    BdfFile again("choice.ydf");
    ASSERT_EQ(again.Open(), 0);
    EXPECT_EQ(MiningVariables::Read(again, *again.GetProfile()), std::vector<int>{4});
    // The choice is stored by name, so option KohSel 0 holds "y" for variable 4.
    EXPECT_EQ(again.GetOption("KohSel", 0), "y");
    // The other options written with the file survive the new choice.
    EXPECT_EQ(again.GetOption("Other", 98), "v");
}

}  // namespace
