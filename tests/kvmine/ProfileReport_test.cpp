// kvmine info --json against numbers worked out here from the raw values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "classlib/base/CollectedMessages.h"
#include "tests/kvmine/KvMineFixtures.h"
#include "tests/support/TestSupport.h"
#include "tools/kvmine/MiningBuild.h"
#include "tools/kvmine/MiningSelection.h"
#include "tools/kvmine/ProfileFilters.h"
#include "tools/kvmine/ProfileReport.h"

namespace {

using namespace kvmine_test;
using Json = nlohmann::ordered_json;

const std::vector<Column> COLUMNS = {
    {"Id", 0, 0, 4}, {"X", 0, 4, 8}, {"Y", 2, 8, 16}, {"W", 2, 16, 24}, {"Kind", 1, 25, 31}};
// W: blank in record 3 (missing), "bad" in record 6 (invalid); the builder stores 0 for both,
// and the base figures leave both out.
const std::vector<std::string> W_TEXT = {"5.5", "2.25", "",  "7",    "1.5", "bad",
                                         "3",   "4.5",  "6", "8.25", "2",   "9"};
const std::vector<std::string> KINDS = {"red", "green", "red",  "blue",  "red", "green",
                                        "red", "red",   "blue", "green", "red", "red"};

class ProfileReportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::vector<std::vector<std::string>> rows;
        for (int i = 0; i < 12; ++i) {
            const int x = i + 1;
            rows.push_back({std::to_string(100 + i), std::to_string(x), Fixed(2.0 * x + 1, 1),
                            W_TEXT[static_cast<std::size_t>(i)],
                            KINDS[static_cast<std::size_t>(i)]});
        }
        WriteFixedFile(Raw, Mdf, COLUMNS, rows);
        MiningBuild::Settings s{Raw, Ydf, Mdf, 0, false};
        MiningBuild::Run(s, nullptr);
    }

    static const Json& Var(const Json& report, const std::string& name) {
        for (const Json& v : report["variables"])
            if (v["name"] == name)
                return v;
        throw std::runtime_error("no variable " + name);
    }

    Sandbox Box;
    CollectedMessages Messages;
    const std::string Raw = Box.Work().File("small.dat");
    const std::string Mdf = Box.Work().File("small.mdf");
    const std::string Ydf = Box.Work().File("small.ydf");
};

TEST_F(ProfileReportTest, BaseStatisticsAreThoseOfTheValuesRead) {
    const Json report = ProfileReport::Json(Ydf);
    EXPECT_EQ(report["line_count"], 12);
    EXPECT_EQ(report["deleted_count"], 0);
    ASSERT_EQ(report["variables"].size(), 5u);  // the Cluster column is not a variable
    EXPECT_EQ(report["mining_variables"], Json::array());

    const Json& x = Var(report, "X");
    EXPECT_EQ(x["type"], "I");
    EXPECT_EQ(x["count_base"], 12);
    EXPECT_DOUBLE_EQ(x["mean_base"].get<double>(), 6.5);
    EXPECT_NEAR(x["std_base"].get<double>(), std::sqrt(143.0 / 12), 1e-12);
    EXPECT_EQ(x["min_base"], 1);
    EXPECT_EQ(x["max_base"], 12);
    // Before any filter the adjusted statistics are the base ones.
    EXPECT_DOUBLE_EQ(x["mean_adjusted"].get<double>(), 6.5);
    EXPECT_EQ(x["max_adjusted"], 12);
    // Y = 2X + 1: correlation 1 with X and with itself; null for the character variable.
    const Json& y = Var(report, "Y");
    EXPECT_EQ(y["type"], "R");
    EXPECT_NEAR(y["correlations"][1].get<double>(), 1.0, 1e-12);
    EXPECT_NEAR(y["correlations"][2].get<double>(), 1.0, 1e-12);
    EXPECT_TRUE(y["correlations"][4].is_null());
    EXPECT_EQ(y["correlations"].size(), 5u);

    // W: the base scan takes the good values only, for every figure.
    std::vector<double> w;
    std::vector<double> good;
    for (const std::string& t : W_TEXT) {
        w.push_back(t.empty() || t == "bad" ? 0.0 : std::stod(t));
        if (!t.empty() && t != "bad")
            good.push_back(w.back());
    }
    // The base figures are those of the ten good values.
    double sum = 0;
    for (double v : good)
        sum += v;
    const double mean = sum / 10;
    double deviations = 0;
    for (double v : good)
        deviations += (v - mean) * (v - mean);
    const Json& wj = Var(report, "W");
    EXPECT_EQ(wj["missing"], 1);
    EXPECT_EQ(wj["invalid"], 1);
    EXPECT_EQ(wj["count_base"], 10);
    EXPECT_NEAR(wj["mean_base"].get<double>(), mean, 1e-12);
    EXPECT_NEAR(wj["std_base"].get<double>(), std::sqrt(deviations / 10), 1e-12);
    EXPECT_NEAR(wj["variance_base"].get<double>(), deviations / 10, 1e-9);
    EXPECT_DOUBLE_EQ(wj["min_base"].get<double>(), 1.5);
    EXPECT_DOUBLE_EQ(wj["max_base"].get<double>(), 9.0);
    const double lo = 1.5 - 0.001, hi = 9.001;
    ASSERT_EQ(wj["bins"].size(), 20u);
    for (int k = 0; k < 20; ++k) {
        const double a = lo + k * (hi - lo) / 20, b = lo + (k + 1) * (hi - lo) / 20;
        int expected = 0;
        for (double v : good)
            expected += a <= v && v <= b;
        EXPECT_EQ(wj["bins"][static_cast<std::size_t>(k)], expected) << "bin " << k;
    }

    const Json& kind = Var(report, "Kind");
    EXPECT_EQ(kind["type"], "C");
    EXPECT_TRUE(kind["mean_base"].is_null());
    EXPECT_EQ(kind["bins"], Json::array());
    // Category texts as the records hold them (the column's blanks included), in the order
    // the values were first seen.
    Json categories = Json::object();
    categories["red   "] = 7;
    categories["green "] = 3;
    categories["blue  "] = 2;
    EXPECT_EQ(kind["categories"], categories);
}

TEST_F(ProfileReportTest, FiltersAndSelectionShowInTheReport) {
    // Deleting on W's missing and invalid values drops records 3 and 6.
    ProfileFilters::VariableFilter w{"W", std::nullopt, std::nullopt, 'D'};
    EXPECT_EQ(ProfileFilters::Apply(Ydf, {w}, nullptr).Deleted, 2);
    MiningSelection::Select(Ydf, {"W", "X"});
    const Json report = ProfileReport::Json(Ydf);
    EXPECT_EQ(report["deleted_count"], 2);
    EXPECT_EQ(report["mining_variables"], Json({"X", "W"}));  // stored in variable order

    const Json& x = Var(report, "X");
    double sum = 0, deviations = 0;
    for (int v = 1; v <= 12; ++v) {
        if (v == 3 || v == 6)
            continue;
        sum += v;
        deviations += (v - 6.5) * (v - 6.5);  // deviations stay taken from the base mean
    }
    EXPECT_EQ(x["count_adjusted"], 10);
    EXPECT_DOUBLE_EQ(x["mean_adjusted"].get<double>(), sum / 10);
    EXPECT_NEAR(x["std_adjusted"].get<double>(), std::sqrt(deviations / 10), 1e-12);
    EXPECT_DOUBLE_EQ(x["mean_base"].get<double>(), 6.5);
    EXPECT_EQ(Var(report, "W")["lines_substituted"], 2);

    std::FILE* out = std::tmpfile();
    ProfileReport::PrintText(report, "small.ydf", out);
    std::rewind(out);
    char line[200] = {};
    std::fgets(line, sizeof line, out);
    std::fgets(line, sizeof line, out);
    std::fclose(out);
    EXPECT_STREQ(line, "Records: 12 (deleted: 2)\n");
}

}  // namespace

// Names and categories in bytes that are not UTF-8 (a Latin-1 file): the JSON holds them as the
// characters Latin-1 gives them, and stays one valid document.
TEST(ProfileReportBytes, LatinTextsBecomeUtf8) {
    Sandbox box;
    std::string raw =
        "name,value,Gr\xfc\xdf"
        "e\n";
    for (int i = 1; i <= 11; ++i)
        raw += "Caf\xe9 " + std::to_string(i) + "," + std::to_string(i) + ",\xc3\xa9t\xe9\n";
    WriteFileText("latin.csv", raw);
    MiningBuild::Settings s;
    s.RawFile = "latin.csv";
    s.MiningFile = "latin.ydf";
    s.Delimiter = ',';
    s.FirstLineNames = true;
    MiningBuild::Run(s, nullptr);
    const Json report = ProfileReport::Json("latin.ydf");
    const Json again = Json::parse(report.dump());
    EXPECT_EQ(again["variables"][0]["categories"].begin().key(), "Caf\xc3\xa9 1");
    EXPECT_EQ(again["variables"][2]["name"],
              "Gr\xc3\xbc\xc3\x9f"
              "e");
    // UTF-8 stays as it is; the stray byte after it is Latin-1.
    EXPECT_EQ(again["variables"][2]["categories"].begin().key(), "\xc3\xa9t\xc3\xa9");
}
