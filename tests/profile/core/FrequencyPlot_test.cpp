/*
 * Checks how FrequencyPlot bins a variable's values and lays out its bars, axes and labels, and
 * how PlotDefinition vets what the user types before a plot. Most tests write a small three-column
 * mining file, base-scan it and open it through Write, and then pass both the profile and the file
 * path to CalcBins. CalcBins returns 0 on success and -1 on refusal or a failed read, with
 * FromFile telling whether the counts came from reading records or from the profile. Compute then
 * turns the bins into pixel rectangles, ticks and texts for a window size, with no widgets
 * involved.
 */
#include "ClassProfile/core/FrequencyPlot.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ClassProfile/core/PlotDefinition.h"
#include "tests/profile/core/ProfileFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

// Value runs 0..9 (record r holds r % 10, one record of each deleted when deleted is set);
// Name is text, so the numeric variables start at index 1.
const std::vector<Column>& PlotColumns() {
    static const std::vector<Column> columns = {{"Name", 'C', 6}, {"Value", 'R'}, {"Count", 'I'}};
    return columns;
}

class FrequencyPlotTest : public ::testing::Test {
  protected:
    // Count holds 250 - r, so 100 records span 151 to 250. With deleteNines, records whose r % 10
    // is 9 are marked deleted, ten of them in 100 records.
    void Write(int records, bool deleteNines = false) {
        Path = Box.Work().File("plot.ydf");
        auto row = [](int r) {
            return std::vector<Value>{Value(0, "n"), Value(r % 10), Value(250 - r)};
        };
        auto status = [deleteNines](int r) { return deleteNines && r % 10 == 9 ? 'D' : ' '; };
        ASSERT_EQ(WriteMiningFile(Path, PlotColumns(), records, row, status), 0);
        ASSERT_EQ(BaseScan(Path), 0);
        File = std::make_unique<BdfFile>(Path);
        ASSERT_EQ(File->Open(), 0);
    }
    // Dereferences File, so Write, or an explicit open as in the limits test, must come first.
    const Profile& Prof() { return *File->GetProfile(); }

    Sandbox Box;
    std::string Path;
    std::unique_ptr<BdfFile> File;
};

}  // namespace

TEST_F(FrequencyPlotTest, CountedBinsPutAValueOnAnEdgeInTheLowerBin) {
    Write(100);
    FrequencyPlot::Bins bins;
    ASSERT_EQ(FrequencyPlot::CalcBins(Prof(), Path, 1, 10, {}, {}, bins), 0);
    // Ten bins are not the profile's stored twenty, so even without limits the counts come from
    // reading the file.
    EXPECT_TRUE(bins.FromFile);
    ASSERT_EQ(bins.Edges.size(), 11u);
    EXPECT_DOUBLE_EQ(bins.Edges[0], 0);
    EXPECT_DOUBLE_EQ(bins.Edges[1], 0.9);
    EXPECT_EQ(bins.Edges[10], 9);
    // Ten bins from 0 to 9, step 0.9: each value its own bin, the last holding the nines.
    EXPECT_EQ(bins.Counts, std::vector<int>(10, 10));
    // On an inner edge the lower bin takes the value.
    EXPECT_EQ(FrequencyPlot::BinOf(bins.Edges, 0.9), 0);
    // The maximum 9.0 is the last edge and still belongs to bin 9; 9.01 lies past every edge and
    // gets -1.
    EXPECT_EQ(FrequencyPlot::BinOf(bins.Edges, 9.0), 9);
    EXPECT_EQ(FrequencyPlot::BinOf(bins.Edges, 9.01), -1);
}

TEST_F(FrequencyPlotTest, BarsSitOverTheAxisValuesTheyCount) {
    Write(100);
    for (const int n : {10, 20, 7}) {
        FrequencyPlot::Bins bins;
        ASSERT_EQ(FrequencyPlot::CalcBins(Prof(), Path, 1, n, {}, {}, bins), 0);
        const auto p = FrequencyPlot::Compute(bins, "Value", 600, 320);
        const PlotRect& plot = p.Plot;
        // The value the axis shows at a pixel, by the rule its labels follow.
        auto axisValue = [&](int x) {
            // The axis maps pixels linearly: plot.X shows Lo, and plot.X + Width shows Hi.
            return bins.Lo + double(x - plot.X) / plot.Width * (bins.Hi - bins.Lo);
        };
        // The value one pixel spans, used as the tolerance when pixel edges are read back as
        // values.
        const double pixel = (bins.Hi - bins.Lo) / plot.Width;
        // A bar for every bin that counted something, in bin order.
        std::vector<int> counted;
        for (int k = 0; k < n; ++k) {
            if (bins.Counts[std::size_t(k)] > 0)
                counted.push_back(k);
        }
        ASSERT_EQ(p.Bars.size(), counted.size()) << n;
        // The last bin always holds the maximum, here the nines, so there is always a last bar to
        // check.
        EXPECT_EQ(counted.back(), n - 1) << n;
        for (std::size_t b = 0; b < counted.size(); ++b) {
            const int k = counted[b];
            SCOPED_TRACE(testing::Message() << n << " bins, bar " << k);
            const PlotRect& bar = p.Bars[b].Rect;
            const double from = std::max(bins.Edges[std::size_t(k)], bins.Lo);
            const double to = std::min(bins.Edges[std::size_t(k) + 1], bins.Hi);
            // Bars are drawn one pixel inside their bin's boundaries, hence reading the axis one
            // pixel outside each side.
            EXPECT_NEAR(axisValue(bar.X - 1), from, pixel);
            EXPECT_NEAR(axisValue(bar.X + bar.Width + 1), to, pixel);
        }
        // The last bar ends at the right edge over the maximum, and it is not empty.
        const PlotRect& last = p.Bars.back().Rect;
        // The last bar's right side plus the one-pixel inset meets the plot's right edge exactly.
        EXPECT_EQ(last.X + last.Width + 1, plot.X + plot.Width);
    }
}

TEST_F(FrequencyPlotTest, ProposedLimitsKeepTheExactExtremes) {
    Path = Box.Work().File("fine.ydf");
    const std::vector<Column> columns = {{"Fine", 'R'}};
    auto row = [](int r) {
        return std::vector<Value>{Value(r < 3 ? 0.1234567 : r < 5 ? 0.9876543 : 0.5)};
    };
    ASSERT_EQ(WriteMiningFile(Path, columns, 10, row, [](int) { return ' '; }), 0);
    ASSERT_EQ(BaseScan(Path), 0);
    File = std::make_unique<BdfFile>(Path);
    ASSERT_EQ(File->Open(), 0);
    // The proposed texts are rounded to six decimals, as "0.123457" shows, while the extremes
    // themselves have seven.
    const std::string minText = PlotDefinition::MinText(Prof(), 0);
    const std::string maxText = PlotDefinition::MaxText(Prof(), 0);
    EXPECT_EQ(minText, "0.123457");
    EXPECT_EQ(maxText, "0.987654");
    PlotDefinition::Request request;
    ASSERT_EQ(PlotDefinition::Check(Prof(), minText, maxText, "4", std::string("Fine"), request),
              "");
    // Check hands back the exact extremes rather than the rounded texts, so the records sitting on
    // them stay inside the limits.
    EXPECT_EQ(request.MinValue, 0.1234567);
    EXPECT_EQ(request.MaxValue, 0.9876543);
    FrequencyPlot::Bins bins;
    // Step 0.8641976 / 4 is about 0.216: three records of 0.1234567 fall in bin 0, five of 0.5 in
    // bin 1, and two of 0.9876543 on the top edge in bin 3.
    ASSERT_EQ(FrequencyPlot::CalcBins(Prof(), Path, 0, 4, request.MinValue, request.MaxValue, bins),
              0);
    // Every record in a bin: those at both extremes too.
    EXPECT_EQ(bins.Counts, std::vector<int>({3, 5, 0, 2}));
    // A limit the user typed is taken as typed.
    ASSERT_EQ(PlotDefinition::Check(Prof(), "0.2", maxText, "4", std::string("Fine"), request), "");
    // A typed limit differs from the proposed text, so it is used as typed and not swapped for the
    // exact extreme.
    EXPECT_EQ(request.MinValue, 0.2);
}

TEST_F(FrequencyPlotTest, DeletedRecordsAndValuesOutsideNarrowedLimitsCountNowhere) {
    Write(100, true);
    const struct {
        std::optional<double> min, max;
        double lo, hi;
        std::vector<int> counts;
    } cases[] = {
        // A minimum below the variable's own changes nothing, but any limit reads the file;
        // the deleted nines would fall in bin 9.
        {-5.0, {}, 0, 9, {10, 10, 10, 10, 10, 0, 10, 10, 10, 10, 0}},
        // Step 4/11 from 2: the sixes fill the last bin; 0, 1, 7, 8 fall outside.
        {2.0, 6.0, 2, 6, {10, 0, 10, 0, 0, 10, 0, 0, 10, 0, 10}},
    };
    for (const auto& c : cases) {
        FrequencyPlot::Bins bins;
        ASSERT_EQ(FrequencyPlot::CalcBins(Prof(), Path, 1, 11, c.min, c.max, bins), 0);
        EXPECT_TRUE(bins.FromFile);
        EXPECT_DOUBLE_EQ(bins.Lo, c.lo);
        EXPECT_DOUBLE_EQ(bins.Hi, c.hi);
        EXPECT_EQ(bins.Counts, c.counts) << c.lo << " " << c.hi;
    }
}

TEST_F(FrequencyPlotTest, TwentyBinsWithoutLimitsAreTheProfilesAsKvmineReportsThem) {
    Write(100);
    // The file is gone: the standard plot must not read it.
    const std::string path = Path + ".gone";
    int status = 0;
    // RunCommand fills status with the command's exit status, and the JSON's "variables" array is
    // indexed like the profile's variables.
    const std::string text =
        RunCommand(std::string(KVMINE_PROGRAM) + " info --json " + Path, status);
    ASSERT_EQ(status, 0) << text;
    const auto info = nlohmann::json::parse(text);
    for (int v : {1, 2}) {
        FrequencyPlot::Bins bins;
        ASSERT_EQ(FrequencyPlot::CalcBins(Prof(), path, v, 20, {}, {}, bins), 0);
        EXPECT_FALSE(bins.FromFile);
        EXPECT_EQ(bins.Counts, info["variables"][v]["bins"].get<std::vector<int>>()) << v;
    }
    // Any limit reads the file, which is not there: logged, the counts stay 0.
    FrequencyPlot::Bins bins;
    // A limit forces a read of the missing path, which returns -1 and leaves all twenty counts at
    // 0.
    EXPECT_EQ(FrequencyPlot::CalcBins(Prof(), path, 1, 20, 1.0, {}, bins), -1);
    EXPECT_EQ(bins.Counts, std::vector<int>(20, 0));
}

TEST_F(FrequencyPlotTest, RefusesTextVariablesAndTwoBins) {
    Write(10);
    FrequencyPlot::Bins bins;
    // Variable 0 is the text column Name, and two bins is below the minimum of three.
    EXPECT_EQ(FrequencyPlot::CalcBins(Prof(), Path, 0, 10, {}, {}, bins), -1);
    EXPECT_EQ(FrequencyPlot::CalcBins(Prof(), Path, 1, 2, {}, {}, bins), -1);
}

TEST(FrequencyPlotAxis, ScaleIsThePowerOfTenThatBringsTheLargerEndToTenOrLess) {
    const struct {
        double m;
        int scale;
    } cases[] = {{0, 1},    {9.5, 1},   {10, 1},     {10.5, 10},
                 {100, 10}, {250, 100}, {-250, 100}, {1e6, 100000}};
    for (const auto& c : cases)
        EXPECT_EQ(FrequencyPlot::AxisScale(c.m), c.scale) << c.m;
}

TEST(FrequencyPlotPicture, LaysOutAxesAndBarsInTheDefaultWindow) {
    FrequencyPlot::Bins bins;
    bins.Lo = 0;
    bins.Hi = 250;
    bins.Counts = {5, 10, 0, 2};
    const auto p = FrequencyPlot::Compute(bins, "Value", 600, 320);
    // The plot's bottom is at 30 + 230 = 260, the base of every bar.
    EXPECT_EQ(p.Plot, (PlotRect{65, 30, 515, 230}));
    EXPECT_EQ(p.Scale, 100);
    // Bars: the 515 pixels cut in four (at 193, 322, 451); heights 230 * count / 10; the
    // empty bin has none.
    ASSERT_EQ(p.Bars.size(), 3u);
    // The largest count, 10, fills all 230 pixels, so count 5 is 115 tall. The bin is cut at 193,
    // 128 pixels wide, and the bar is inset a pixel on each side: 126 by 113, from 66 and 146.
    EXPECT_EQ(p.Bars[0].Rect, (PlotRect{66, 260 - 115 + 1, 126, 113}));
    EXPECT_EQ(p.Bars[0].Fill, (PlotColor{255, 0, 0}));
    // Bin 1 runs from 193 to 322, 129 pixels, so its bar is 127 wide; count 10 gives 230 - 2 = 228
    // from 31.
    EXPECT_EQ(p.Bars[1].Rect, (PlotRect{65 + 128 + 1, 31, 127, 228}));
    EXPECT_EQ(p.Bars[1].Fill, (PlotColor{0, 255, 0}));
    // Count 2 gives 230 * 2 / 10 = 46 pixels above the base.
    EXPECT_EQ(p.Bars[2].Rect.Y, 260 - 46 + 1);
    EXPECT_EQ(p.Bars[2].Fill, (PlotColor{255, 0, 255}));
    // 12 ticks of 40 pixels under the plot.
    ASSERT_EQ(p.Ticks.size(), 12u);
    // Ticks go every 40 pixels from 65, so the twelfth stands at 65 + 440 = 505, inside the
    // 515-pixel width.
    EXPECT_EQ(p.Ticks[11].X1, 65 + 440);
    auto has = [&p](int x, int y, const std::string& text) {
        for (const auto& t : p.Texts)
            if (t.X == x && t.Y == y && t.Text == text)
                return true;
        return false;
    };
    EXPECT_TRUE(has(65 + 257 - 40, 10, "Value"));
    EXPECT_TRUE(has(20, 253, "0"));
    EXPECT_TRUE(has(20, 260 - 220 - 7, "9"));  // 220 / 230 * 10, truncated
    EXPECT_TRUE(has(15, 260 - 240 - 7, "Counts"));
    EXPECT_TRUE(has(48, 265, " 0.00"));
    EXPECT_TRUE(has(65 + 40 - 17, 265, " 0.19"));  // 40 / 515 * 250 / 100
    EXPECT_TRUE(has(65 + 257 - 70, 285, "Value (X 100)"));
}

TEST(FrequencyPlotPicture, AllZeroBinsDrawNoBarsAndATinyWindowNothing) {
    FrequencyPlot::Bins bins;
    bins.Counts = {0, 0, 0};
    // With every count zero there are no bars, and an 80 by 80 window leaves too little room for
    // any text.
    EXPECT_TRUE(FrequencyPlot::Compute(bins, "V", 600, 320).Bars.empty());
    bins.Counts = {1, 2, 3};
    EXPECT_TRUE(FrequencyPlot::Compute(bins, "V", 80, 80).Texts.empty());
    // Colours repeat from bin 9, the same as bin 0.
    EXPECT_EQ(FrequencyPlot::BarColor(9), FrequencyPlot::BarColor(0));
    EXPECT_EQ(FrequencyPlot::BarColor(8), (PlotColor{0, 255, 255}));
}

TEST_F(FrequencyPlotTest, DefinitionListsNumericVariablesAndProposesTheirLimits) {
    Write(100);
    // The text column at index 0 is left out; the proposed limits come from the profile, Count
    // running 151 to 250.
    EXPECT_EQ(PlotDefinition::NumericVariables(Prof()), std::vector<int>({1, 2}));
    EXPECT_EQ(PlotDefinition::MinText(Prof(), 1), "0.000000");
    EXPECT_EQ(PlotDefinition::MaxText(Prof(), 1), "9.000000");
    EXPECT_EQ(PlotDefinition::MinText(Prof(), 2), "151.000000");
    EXPECT_EQ(PlotDefinition::MaxText(Prof(), 2), "250.000000");
    // A step moves the bin count by one but stops at 100 going up and at 3 going down.
    EXPECT_EQ(PlotDefinition::StepBinCount(100, 1), 100);
    EXPECT_EQ(PlotDefinition::StepBinCount(3, -1), 3);
    EXPECT_EQ(PlotDefinition::StepBinCount(20, 1), 21);
}

TEST_F(FrequencyPlotTest, PlotPressChecksLimitsBinCountAndSelection) {
    Write(10);
    const std::optional<std::string> value = "Value";
    const struct {
        const char *min, *max, *bins;
        std::optional<std::string> selected;
        std::string message;
    } cases[] = {
        {"-5", "5", "20", value, ""},
        {"  -5.5 junk", "", "20", value, ""},
        {"5", "5", "20", value, "Minimum plot value cannot be greater than Maximum plot value"},
        {"1e3", "", "20", value, "Invalid X Min value"},
        {"", "1.2.3", "20", value, "Invalid X Max value"},
        {"", "-", "20", value, "Invalid X Max value"},
        {"", "", "2", value, "Valid bin counts are 3 - 100"},
        {"", "", "101", value, "Valid bin counts are 3 - 100"},
        {"", "", "x", value, "Valid bin counts are 3 - 100"},
        {"", "", "100", std::nullopt, "Please select a variable"},
        {"", "", "3", std::string("Nothing"), "System error 25"},
    };
    // A number may lead with spaces and end in words after a space, yet "1e3", "1.2.3" and a bare
    // "-" are refused. Equal limits are refused, empty boxes mean no limit, a missing selection
    // asks for one, and an unlisted name gives "System error 25".
    for (const auto& c : cases) {
        PlotDefinition::Request request;
        EXPECT_EQ(PlotDefinition::Check(Prof(), c.min, c.max, c.bins, c.selected, request),
                  c.message)
            << c.min << "|" << c.max << "|" << c.bins;
    }
    PlotDefinition::Request request;
    ASSERT_EQ(PlotDefinition::Check(Prof(), " -5.5 x", "", "7", value, request), "");
    EXPECT_EQ(request.Variable, 1);
    EXPECT_EQ(request.BinCount, 7);
    EXPECT_EQ(request.MinValue, -5.5);
    // An empty maximum box leaves MaxValue unset, so CalcBins uses the variable's own maximum.
    EXPECT_FALSE(request.MaxValue);
}
