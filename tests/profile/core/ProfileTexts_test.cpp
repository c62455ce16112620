/*
 * Pins the exact strings the profile screen shows: type names, padded counts and statistics, and
 * percentages. It also pins list items with their mining mark and correlation, the quoted and
 * sorted string list, and which texts the limit boxes accept. FitNumber cases show how a number
 * too wide for its box is shortened.
 */
#include "ClassProfile/core/ProfileTexts.h"

#include <gtest/gtest.h>

TEST(ProfileTexts, FormatsOfTheScreen) {
    EXPECT_EQ(ProfileTexts::TypeName('I'), "Integer");
    EXPECT_EQ(ProfileTexts::TypeName('R'), "Real");
    EXPECT_EQ(ProfileTexts::TypeName('C'), "Char");
    EXPECT_EQ(ProfileTexts::TypeName('X'), "?");
    // Each formatter pads to its own fixed width: Count to 6 characters, WideCount to 5, Statistic
    // and IntExtreme to 12.
    EXPECT_EQ(ProfileTexts::Count(5000), "  5000");
    EXPECT_EQ(ProfileTexts::WideCount(3), "    3");
    EXPECT_EQ(ProfileTexts::Statistic(2.5), "       2.500");
    EXPECT_EQ(ProfileTexts::IntExtreme(-7), "          -7");
    EXPECT_EQ(ProfileTexts::RealExtreme(-2.5), "  -2.500000");
    EXPECT_EQ(ProfileTexts::Variations(4), "  4");
}

TEST(ProfileTexts, PercentsAreZeroWithoutLines) {
    // A zero total gives 0.00% whatever the count, rather than dividing by zero.
    EXPECT_EQ(ProfileTexts::Percent(0, 0), "   0.00%");
    EXPECT_EQ(ProfileTexts::Percent(5, 0), "   0.00%");
    EXPECT_EQ(ProfileTexts::Percent(1, 3), "  33.33%");
    // The two leading spaces stay, so 100% comes out one character wider than the smaller
    // percentages.
    EXPECT_EQ(ProfileTexts::Percent(3, 3), "  100.00%");
}

// A mining variable is marked with "* ", any other with two spaces. With the mark, a name of up to
// 15 characters is followed by two tabs and one of 16 by a single tab. The correlation keeps a
// sign column: a space for positives, "-" for negatives.
TEST(ProfileTexts, ListItemsCarryMarkNameAndCorrelation) {
    struct Case {
        bool mining;
        const char* name;
        bool withCorrelation;
        double correlation;
        const char* item;
    } cases[] = {
        {true, "Income", true, 0.25, "* Income\t\t 0.25"},
        {false, "Visits", true, -0.5, "  Visits\t\t-0.50"},
        {false, "ThirteenChars", true, 1.0, "  ThirteenChars\t\t 1.00"},  // 15 with the mark
        {false, "FourteenCharsX", true, 1.0, "  FourteenCharsX\t 1.00"},  // 16
        {true, "Region", false, 0.9, "* Region"},
        {false, "Region", false, 0.9, "  Region"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProfileTexts::ListItem(c.mining, c.name, c.withCorrelation, c.correlation),
                  c.item)
            << c.name;
}

// The order ignores case ("north" before "South", "west" before "Zed"), and the empty string sorts
// first, as "\"\"".
TEST(ProfileTexts, StringsAreQuotedInTheListsOrder) {
    EXPECT_EQ(ProfileTexts::QuotedSorted({"north", "South", "east", "west", "", "Zed", "ant"}),
              (std::vector<std::string>{"\"\"", "\"ant\"", "\"east\"", "\"north\"", "\"South\"",
                                        "\"west\"", "\"Zed\""}));
}

// A box may be empty or hold a lone sign while it is being typed. A sign is allowed only first,
// with at most one point and no exponent or inner space. ReadLimit reads a lone "-" as 0.
TEST(ProfileTexts, LimitBoxesTakeASignAndOnePoint) {
    for (const char* ok : {"", "12", "-2.5", "+3", ".5", "-", "  7.", "-.25"})
        EXPECT_TRUE(ProfileTexts::AcceptLimitText(ok)) << ok;
    for (const char* bad : {"1.2.3", "--1", "1-", "1e5", "abc", "1 2"})
        EXPECT_FALSE(ProfileTexts::AcceptLimitText(bad)) << bad;
    EXPECT_DOUBLE_EQ(ProfileTexts::ReadLimit("  -2.5"), -2.5);
    EXPECT_DOUBLE_EQ(ProfileTexts::ReadLimit("-"), 0.0);
}

// The padding is dropped first. If the number still does not fit, it drops its fraction, then
// switches to an exponent form with as many digits as the box holds. A text with no number in it
// is left as it is. When not even an exponent fits, the text is cut to the capacity, so "123456"
// in 2 becomes "12".
TEST(ProfileTexts, NumbersTooWideForTheirBoxKeepTheirSignificantDigits) {
    const struct {
        const char* text;
        int capacity;
        const char* shown;
    } cases[] = {
        {"  2942111904160047104.000", 12, "2.942112e+18"},
        {"  -2965745223.300", 11, "-2965745223"},
        {"  -2965745223.300", 8, "-3e+09"},
        {"      12.500", 12, "      12.500"},  // fits: as it is
        {"      12.500", 8, "12.500"},         // the padding goes first
        {"  1000000.000", 6, "1e+06"},
        {"  0.000123", 5, "1e-04"},
        {"  12.34%", 3, "  12.34%"},  // no number: as it is
        {"  /data/file.ydf", 4, "  /data/file.ydf"},
        {"  123456", 2, "12"},  // not even an exponent fits
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProfileTexts::FitNumber(c.text, c.capacity), c.shown)
            << c.text << " in " << c.capacity;
}
