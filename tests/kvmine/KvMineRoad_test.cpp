// The whole road headless on a small generated file: build, select, filter, train, segment,
// export. The trained file is checked against a naive best-fit search and plain counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <tuple>

#include "classlib/base/CollectedMessages.h"
#include "classlib/kohonen/Layer.h"
#include "classlib/kohonen/Neuron.h"
#include "classlib/mining/BdfFile.h"
#include "classlib/training/MapScorer.h"
#include "classlib/training/MapTrainer.h"
#include "classlib/visual/VisFile.h"
#include "tests/kvmine/KvMineFixtures.h"
#include "tests/support/TestSupport.h"
#include "tools/kvmine/MapSegmentation.h"
#include "tools/kvmine/MineFailure.h"
#include "tools/kvmine/MiningBuild.h"
#include "tools/kvmine/MiningSelection.h"
#include "tools/kvmine/ProfileFilters.h"
#include "tools/kvmine/SegmentExport.h"

namespace {

using namespace kvmine_test;

// Four hundred records give 400 / 53 = 7 Z outliers for the filter to delete, which the first test
// expects as Deleted.
constexpr int RECORDS = 400;
// A side of 5 makes 25 cells, so the study holds 26 segments: segment 0 for all kept records, then
// segment c + 1 for cell c.
constexpr int SIDE = 5;
// Cells are grouped into this many segments, so every cell's GID lies in 1..3.
constexpr int SEGMENTS = 3;

// The training kvmine train runs: the library's, on the file's stored mining variables.
TrainingResult Train(const std::string& ydf, const MapTrainer::Settings& settings,
                     Progress* progress, MapTrainer::Summary& summary) {
    // Opening is checked first: any nonzero Open result turns into a failed result naming the
    // file, and no training runs.
    BdfFile file(ydf);
    if (file.Open() != 0)
        return TrainingResult::Failed(ydf, "cannot be opened");
    // The mining variables come from the selection stored in the file, so the file must have had
    // its variables selected before this call.
    const std::vector<int> mining = MiningVariables::Read(file, *file.GetProfile());
    return MapTrainer::Run(file, mining, settings, progress, summary);
}

// The scaled mining values of the current record, worked out the plain way: a missing or
// invalid value is the adjusted mean, a value is scaled by the adjusted range and clamped.
std::vector<double> ReferenceInputs(BdfFile& file, const Profile& p,
                                    const std::vector<int>& mining) {
    std::vector<double> x;
    for (int v : mining) {
        double value;
        const char status = file.GetVariableStatus(v);
        // Missing ('M') and invalid ('I') values both take the adjusted mean, which is then scaled
        // like any read value.
        if (status == 'M' || status == 'I') {
            value = p.GetAdjMean(v);
        } else {
            // The status GetReal fills in is not used; GetVariableStatus above has already decided
            // the case.
            char s = ' ';
            value = file.GetReal(v, s);
        }
        const double lo = p.GetAdjMinReal(v);
        const double hi = p.GetAdjMaxReal(v);
        // A variable whose adjusted range is empty (hi equal to lo) scales to 0 instead of
        // dividing by zero; otherwise lo 2, hi 12 and value 7 give 0.5.
        double scaled = hi > lo ? (value - lo) / (hi - lo) : 0.0;
        // Values outside the adjusted range are clamped, so 15 on the range 2..12 gives 1.3 and
        // then 1.0.
        scaled = std::min(1.0, std::max(0.0, scaled));
        x.push_back(scaled);
    }
    return x;
}

// Every cell's squared distance, the smallest wins, the first of equals.
int ReferenceBestFit(const Layer& map, const std::vector<double>& x) {
    // Starting at -1 makes the first cell win unconditionally; a map with no neurons returns -1.
    int best = -1;
    double smallest = 0.0;
    for (int c = 0; c < map.GetNeuronCount(); ++c) {
        double d = 0.0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            const double diff = map.GetNeuron(c)->GetWeight(static_cast<int>(i)) - x[i];
            d += diff * diff;
        }
        // The strict comparison keeps the earlier cell on ties: distances 0.2, 0.1, 0.1 give cell
        // 1.
        if (best < 0 || d < smallest) {
            best = c;
            smallest = d;
        }
    }
    return best;
}

// Each test starts from a filtered road file and a map trained on it once in SetUp, kept in the
// fields below.
class KvMineRoad : public ::testing::Test {
  protected:
    void SetUp() override {
        // The deleted count is kept so the tests can compare it with the trainer's and scorer's
        // counts.
        Deleted = BuildRoadFile(Ydf, RoadRows(RECORDS), true);
        MapTrainer::Settings train;
        train.VisFile = Bvf;
        train.Side = SIDE;
        // With four epochs the trainer takes 4 × kept records steps, checked against Trained.Steps
        // below.
        train.Epochs = 4;
        train.Segments = SEGMENTS;
        // ASSERT stops the test here if training fails, so no later check runs on a missing map
        // file.
        ASSERT_TRUE(Train(Ydf, train, nullptr, Trained).Ok());
    }

    // The raw file of rows built into ydf, X, Y and Z chosen; filtered (Z above 100 deletes
    // the record, Y's blanks take the mean) when asked. The records deleted.
    int BuildRoadFile(const std::string& ydf, const std::vector<std::vector<std::string>>& rows,
                      bool filtered) {
        // The same call writes both the raw data and its layout file, which the build reads back.
        WriteFixedFile(Raw, Layout, RoadColumns(), rows);
        MiningBuild::Settings build;
        build.RawFile = Raw;
        build.MiningFile = ydf;
        build.LayoutFile = Layout;
        // Every row must become one record; the build deletes nothing on its own.
        EXPECT_EQ(MiningBuild::Run(build, nullptr).Records, static_cast<int>(rows.size()));
        // Y's filter below acts on a selected variable, so the selection comes before the filters.
        MiningSelection::Select(ydf, {"x", "Y", "Z"});  // letter case as the explorer ignores it
        if (!filtered)
            return 0;
        // No lower bound, upper bound 100 and action 'D': records whose Z lies above 100 are
        // deleted.
        ProfileFilters::VariableFilter z{"Z", std::nullopt, 100.0, 'D'};
        // Without bounds only Y's missing and invalid values are acted on, and 'M' gives them the
        // mean.
        ProfileFilters::VariableFilter y{"Y", std::nullopt, std::nullopt, 'M'};
        return ProfileFilters::Apply(ydf, {z, y}, nullptr).Deleted;
    }

    // Box is declared before the path fields because members are initialized in declaration order
    // and those paths are built from it.
    Sandbox Box;
    CollectedMessages Messages;
    const std::string Raw = Box.Work().File("road.dat");
    const std::string Layout = Box.Work().File("road.mdf");
    const std::string Ydf = Box.Work().File("road.ydf");
    const std::string Bvf = Box.Work().File("road.bvf");
    // Zero until SetUp stores the filter's count.
    int Deleted = 0;
    MapTrainer::Summary Trained;
};

// Checks the trained file against the reference best-fit search and hand counts over the mining
// file.
TEST_F(KvMineRoad, RecordsCarryTheirBestCellAndTheStudyCountsThem) {
    // Z's outliers (every 53rd record) and its missing values are deleted by the filter.
    EXPECT_EQ(Deleted, RECORDS / 53);
    // Here 400 − 7 = 393 records were trained, so 1572 steps.
    EXPECT_EQ(Trained.Records, RECORDS - Deleted);
    EXPECT_EQ(Trained.Steps, 4 * (RECORDS - Deleted));

    VisFile vis;
    ASSERT_EQ(vis.Read(Bvf), 0);
    ASSERT_EQ(vis.Side, SIDE);
    EXPECT_EQ(vis.SegmentCount, SEGMENTS);
    EXPECT_EQ(vis.MiningNames, (std::vector<std::string>{"X", "Y", "Z"}));
    // Index 0 is the Id column, so the mining variables X, Y and Z are 1, 2 and 3.
    EXPECT_EQ(vis.MiningIndexes, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(vis.MiningFilePath, Ydf);
    EXPECT_EQ(vis.Net->GetInputCount(), 3);
    // Exactly records x epochs steps were trained, and the radius had shrunk to 1 by the end.
    EXPECT_EQ(vis.Kohonen->GetTotalIterations(), Trained.Steps);
    EXPECT_EQ(vis.Kohonen->GetCumulative(), Trained.Steps);
    EXPECT_EQ(vis.Kohonen->GetNeighborhood(), 1);
    EXPECT_EQ(vis.Kohonen->GetWeightType(), "RANDOM");
    ASSERT_EQ(vis.BaseStudy->SegCount(), SIDE * SIDE + 1);
    // Five variables: Id, X, Y, Z and Kind.
    ASSERT_EQ(vis.BaseStudy->VarCount(), 5);
    EXPECT_EQ(vis.BaseStudy->InputCount, 3);

    BdfFile file(Ydf);
    ASSERT_EQ(file.Open(), 0);
    const Profile& p = *file.GetProfile();
    const std::vector<int> mining = {1, 2, 3};
    std::vector<int> perCell(SIDE * SIDE, 0);
    double sumY = 0.0;
    int kept = 0;
    int deleted = 0;
    // Reading with 0 visits deleted records too, as the 'D' check below shows.
    while (file.ReadNextLine(0) > 0) {
        if (file.GetLineStatus() == 'D') {
            // Deleted records keep the cluster id -1 that the build gives every record.
            EXPECT_EQ(file.GetClusterId(), -1);
            ++deleted;
            continue;
        }
        const std::vector<double> x = ReferenceInputs(file, p, mining);
        const int best = ReferenceBestFit(*vis.Kohonen, x);
        // The record number in the message counts deleted and kept records, starting at 1.
        ASSERT_EQ(file.GetClusterId(), best) << "record " << kept + deleted + 1;
        ++perCell[static_cast<std::size_t>(best)];
        char status = ' ';
        const double y = file.GetReal(2, status);
        // Y's missing and invalid values count at the adjusted mean, as the trainer takes them, so
        // the sum matches segment 0's.
        sumY += (status == 'M' || status == 'I') ? p.GetAdjMean(2) : y;
        ++kept;
    }
    EXPECT_EQ(deleted, Deleted);

    const auto& segments = vis.BaseStudy->Segments;
    // Segment 0 covers every kept record; its first selected total is their count.
    EXPECT_EQ(segments[0].SelectedTotals[0], kept);
    EXPECT_DOUBLE_EQ(segments[0].Stats[2].Sum, sumY);
    int hits = 0;
    // Cell c is segment c + 1 in the study, and its record count must also equal the neuron's hit
    // count.
    for (int c = 0; c < SIDE * SIDE; ++c) {
        EXPECT_EQ(segments[static_cast<std::size_t>(c) + 1].SelectedTotals[0],
                  perCell[static_cast<std::size_t>(c)])
            << "cell " << c;
        EXPECT_EQ(vis.Kohonen->GetHitCount(c), perCell[static_cast<std::size_t>(c)]);
        hits += vis.Kohonen->GetHitCount(c);
        // Every cell carries a segment number from 1 to SEGMENTS after grouping.
        const int gid = vis.Kohonen->GetNeuron(c)->GetGID();
        EXPECT_GE(gid, 1);
        EXPECT_LE(gid, SEGMENTS);
    }
    EXPECT_EQ(hits, kept);

    // The error history: one point per block of steps, and the map learned.
    const DispError& errors = *vis.Errors;
    ASSERT_GT(errors.FileCounter, 1);
    // One point per StepsPerPoint steps, with the last partial block rounded up: 1572 steps at 100
    // per point give 16 points.
    EXPECT_EQ(errors.FileCounter,
              (Trained.Steps + errors.StepsPerPoint - 1) / errors.StepsPerPoint);
    // The last error point must be lower than the first, i.e. training lowered the error.
    EXPECT_LT(errors.ErrorArray.back(), errors.ErrorArray.front());
    EXPECT_GT(Trained.QuantizationError, 0.0);
    EXPECT_LT(Trained.QuantizationError, errors.ErrorArray.front());
    EXPECT_GE(Trained.TopographicError, 0.0);
    EXPECT_LE(Trained.TopographicError, 1.0);
}

TEST_F(KvMineRoad, CellStatisticsMatchTheirRecords) {
    VisFile vis;
    ASSERT_EQ(vis.Read(Bvf), 0);
    BdfFile file(Ydf);
    ASSERT_EQ(file.Open(), 0);
    const Profile& p = *file.GetProfile();
    // X of the records of every cell, as the trainer takes them.
    std::map<int, std::vector<double>> xs;
    std::map<int, std::map<std::string, int>> kinds;
    // The per-cell X values and Kind counts are gathered from the records this read returns.
    while (file.ReadNextLine(1) > 0) {
        char status = ' ';
        double x = file.GetReal(1, status);
        if (status == 'M' || status == 'I')
            x = p.GetAdjMean(1);
        xs[file.GetClusterId()].push_back(x);
        // Kind is variable 4; its record texts are keyed as read, to match the study's category
        // names.
        ++kinds[file.GetClusterId()][file.GetChar(4)];
    }
    // Category names come from segment 0, and each cell's counts are indexed by the same slots.
    const auto& names = vis.BaseStudy->Segments[0].Stats[4].CategoryNames;
    ASSERT_EQ(names.size(), 3u);
    for (const auto& [cell, values] : xs) {
        const VisStudy::VarStats& s =
            vis.BaseStudy->Segments[static_cast<std::size_t>(cell) + 1].Stats[1];
        double sum = 0, squares = 0;
        for (double v : values) {
            sum += v;
            squares += v * v;
        }
        const double n = static_cast<double>(values.size());
        EXPECT_DOUBLE_EQ(s.Sum, sum);
        EXPECT_DOUBLE_EQ(s.Mean, sum / n);
        // Population deviation from sum and squares; max guards a rounding-negative result. X
        // values 1, 2, 3: sum 6, squares 14, (14 − 12) / 3 gives about 0.816.
        EXPECT_NEAR(s.StdDev, std::sqrt(std::max(0.0, (squares - sum * sum / n) / n)), 1e-9);
        EXPECT_EQ(s.Min, *std::min_element(values.begin(), values.end()));
        EXPECT_EQ(s.Max, *std::max_element(values.begin(), values.end()));
        // X is a mining variable, so it is marked selected.
        EXPECT_EQ(s.Selected, 1);
        int binned = 0;
        // All of a cell's values must land in the ten bins of group 0, none dropped.
        for (int k = 0; k < 10; ++k)
            binned += s.Groups[0].Counts[static_cast<std::size_t>(k)];
        EXPECT_EQ(binned, static_cast<int>(values.size()));
        // The character variable: its category counts by name, not selected.
        const VisStudy::VarStats& k =
            vis.BaseStudy->Segments[static_cast<std::size_t>(cell) + 1].Stats[4];
        // Kind is not a mining variable, so it is not selected, yet its counts are still kept.
        EXPECT_EQ(k.Selected, 0);
        for (std::size_t slot = 0; slot < names.size(); ++slot)
            EXPECT_EQ(k.Groups[0].Counts[slot], kinds[cell][names[slot]]);
        EXPECT_EQ(k.CategoryTotal, static_cast<int>(values.size()));
    }
}

TEST_F(KvMineRoad, SegmentAndExportWriteNewFilesOnly) {
    const auto before = ReadFileBytes(Bvf);
    const std::string other = Box.Work().File("four.bvf");
    // Segmenting into 4 writes a new file; the check below proves the trained map's bytes stay the
    // same.
    const MapSegmentation::Summary s = MapSegmentation::Run(Bvf, 4, other, nullptr);
    EXPECT_EQ(ReadFileBytes(Bvf), before);
    int records = 0;
    // Segment numbers start at 1, so entries 1..4 add up to every kept record.
    for (int m = 1; m <= 4; ++m)
        records += s.Records[static_cast<std::size_t>(m)];
    EXPECT_EQ(records, Trained.Records);

    VisFile vis;
    ASSERT_EQ(vis.Read(other), 0);
    EXPECT_EQ(vis.SegmentCount, 4);

    // The export's lines: the header, then one per record of the segment's cells.
    SegmentExport::Settings e;
    e.VisFile = other;
    e.Segment = 2;
    e.Output = Box.Work().File("segment2.txt");
    const SegmentExport::Summary written = SegmentExport::Run(e, nullptr);
    EXPECT_EQ(written.MiningFile, Ydf);
    EXPECT_EQ(written.Written, s.Records[2]);
    const std::string text = ReadFileText(e.Output);
    // The fixed-width header ends with a blank after its last name.
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "Id X Y Z Kind \n");
    // One header line plus one line per record of segment 2.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + s.Records[2]);
    std::size_t start = text.find('\n') + 1;
    const std::size_t end = text.find('\n', start);
    // The first data line is 80 characters, the sum of its five fixed widths.
    EXPECT_EQ(end - start, 10u + 10u + 20u + 20u + 20u);

    // The same segment again as CSV: comma-separated names and no trailing blank.
    e.Csv = true;
    e.Output = Box.Work().File("segment2.csv");
    SegmentExport::Run(e, nullptr);
    const std::string csv = ReadFileText(e.Output);
    EXPECT_EQ(csv.substr(0, csv.find('\n') + 1), "Id,X,Y,Z,Kind\n");
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + s.Records[2]);
}

// A range tries every count and writes the one kept exactly as a single count would; without
// --keep that is the count of the lowest Davies-Bouldin index.
TEST_F(KvMineRoad, ASweepWritesTheKeptCountAsASingleRunWould) {
    const std::string swept = Box.Work().File("swept.bvf");
    const std::string single = Box.Work().File("single.bvf");
    // The range 2..7 gives six rows, one per count, and 5 is the count kept.
    const MapSegmentation::SweepSummary kept = MapSegmentation::Sweep(Bvf, 2, 7, 5, swept, nullptr);
    ASSERT_EQ(kept.Rows.size(), 6u);
    EXPECT_EQ(kept.Kept, 5);
    MapSegmentation::Run(Bvf, 5, single, nullptr);
    // The swept file must equal, byte for byte, a single run with that count.
    EXPECT_EQ(ReadFileBytes(swept), ReadFileBytes(single));

    // A keep of 0 keeps the count with the lowest Davies-Bouldin index among the rows.
    const MapSegmentation::SweepSummary best = MapSegmentation::Sweep(Bvf, 2, 7, 0, swept, nullptr);
    EXPECT_EQ(best.Kept, SegmentationSweep::LowestDaviesBouldin(best.Rows));
    MapSegmentation::Run(Bvf, best.Kept, single, nullptr);
    EXPECT_EQ(ReadFileBytes(swept), ReadFileBytes(single));

    // Each of these must throw: keep 8 lies outside 2..7, first 1 is below 2, and last 26 exceeds
    // the 25 cells.
    for (auto [first, last, keep] :
         {std::tuple(2, 7, 8), std::tuple(1, 7, 0), std::tuple(2, SIDE * SIDE + 1, 0)}) {
        EXPECT_THROW(MapSegmentation::Sweep(Bvf, first, last, keep, swept, nullptr), MineFailure)
            << first << ".." << last << " keep " << keep;
    }
}

// The cluster id of every record in file order, deleted ones included; empty when the file cannot
// be opened.
std::vector<std::int32_t> ClusterColumn(const std::string& ydf) {
    BdfFile file(ydf);
    std::vector<std::int32_t> cells;
    if (file.Open() != 0)
        return cells;
    while (file.ReadNextLine(0) > 0)
        cells.push_back(file.GetClusterId());
    return cells;
}

// Scores ydf on the map in bvf with three threads, writing its listing to csv; EXPECT instead of
// ASSERT because ASSERT cannot return from a function that returns a value.
MapScorer::Summary Score(const std::string& bvf, const std::string& ydf, const std::string& csv) {
    VisFile vis;
    EXPECT_EQ(vis.Read(bvf), 0);
    BdfFile file(ydf);
    EXPECT_EQ(file.Open(), 0);
    MapScorer::Settings settings;
    settings.CsvFile = csv;
    settings.Threads = 3;
    MapScorer::Summary summary;
    const TrainingResult result = MapScorer::Run(vis, file, settings, nullptr, summary);
    EXPECT_TRUE(result.Ok()) << result.Problem();
    return summary;
}

// The lines of a scoring listing after its header: record number, cell, segment, error.
std::vector<std::vector<double>> ListingRows(const std::string& csv) {
    std::vector<std::vector<double>> rows;
    const std::string text = ReadFileText(csv);
    // The header line is skipped; every line after it must end with a newline.
    std::size_t at = text.find('\n') + 1;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        std::vector<double> row;
        std::size_t field = at;
        while (field < end) {
            // The last field ends at the line end, not at a comma of the next line, so
            // "3,12,2,0.04" gives 3, 12, 2 and 0.04.
            const std::size_t comma = std::min(text.find(',', field), end);
            row.push_back(std::stod(text.substr(field, comma - field)));
            field = comma + 1;
        }
        rows.push_back(row);
        at = end + 1;
    }
    return rows;
}

// The training file built again holds -1 in every Cluster column; scored on the map it gets
// the very cells, errors and counts training found.
TEST_F(KvMineRoad, ScoringTheTrainingRecordsGivesTheTrainingCells) {
    const std::string again = Box.Work().File("again.ydf");
    // Built and filtered exactly as in SetUp, but never trained, so its Cluster column is still -1
    // before scoring.
    BuildRoadFile(again, RoadRows(RECORDS), true);
    const std::string csv = Box.Work().File("again.csv");
    const MapScorer::Summary s = Score(Bvf, again, csv);
    const std::vector<std::int32_t> cells = ClusterColumn(Ydf);
    // Whole columns compared, so deleted records must also stay at -1 after scoring.
    EXPECT_EQ(ClusterColumn(again), cells);
    EXPECT_EQ(s.Records, Trained.Records);
    EXPECT_EQ(s.Deleted, Deleted);
    // Exact equality: scoring the same records on the same map must give the same error to the
    // last bit.
    EXPECT_EQ(s.QuantizationError, Trained.QuantizationError);
    EXPECT_EQ(s.OutOfRange, 0);  // the scale is these records' own range

    // Missing and unreadable values of the kept records, counted the plain way.
    BdfFile file(again);
    ASSERT_EQ(file.Open(), 0);
    std::int64_t replaced = 0;
    while (file.ReadNextLine(1) > 0) {
        for (int v : {1, 2, 3})
            replaced += file.GetVariableStatus(v) == 'M' || file.GetVariableStatus(v) == 'I';
    }
    EXPECT_GT(replaced, 0);
    EXPECT_EQ(s.Replaced, replaced);

    const auto listed = ListingRows(csv);
    ASSERT_EQ(static_cast<int>(listed.size()), s.Records);
    VisFile vis;
    ASSERT_EQ(vis.Read(Bvf), 0);
    for (const auto& row : listed) {
        const int record = static_cast<int>(row[0]);
        const int cell = static_cast<int>(row[1]);
        // Record numbers count from 1 over every record of the file, so they index the cluster
        // column directly.
        ASSERT_EQ(cell, cells[static_cast<std::size_t>(record - 1)]) << "record " << record;
        // The segment column is the segment number of the record's cell.
        EXPECT_EQ(static_cast<int>(row[2]), vis.Kohonen->GetNeuron(cell)->GetGID());
    }
}

// Customers drawn afresh from the same three groups: each group falls into a segment of its
// own, and the segments' shares are the groups' shares.
TEST_F(KvMineRoad, NewRecordsFromTheSameGroupsFallIntoTheirSegments) {
    constexpr int FRESH = 900;
    // A different seed draws new records from the same three groups.
    const auto rows = RoadRows(FRESH, 777);
    const std::string fresh = Box.Work().File("fresh.ydf");
    // Unfiltered, so nothing is deleted and all 900 records are scored.
    BuildRoadFile(fresh, rows, false);
    const std::string csv = Box.Work().File("fresh.csv");
    const MapScorer::Summary s = Score(Bvf, fresh, csv);
    EXPECT_EQ(s.Records, FRESH);
    // Blank X (every 37th) and unreadable Y (every 41st) take the training mean; the Z of
    // 9999 (every 53rd) lies far above the training range.
    EXPECT_EQ(s.Replaced, FRESH / 37 + FRESH / 41 - FRESH / (37 * 41));
    // At least the 900 / 53 = 16 records with Z of 9999 fall outside the training range.
    EXPECT_GE(s.OutOfRange, FRESH / 53);

    std::map<std::string, std::map<int, int>> bySegment;  // group -> segment -> records
    std::map<std::string, int> groups;
    for (const auto& row : ListingRows(csv)) {
        // The listing's record number, counted from 1, indexes the generated rows; column 4 is the
        // group's Kind.
        const std::string& group = rows[static_cast<std::size_t>(row[0]) - 1][4];
        ++bySegment[group][static_cast<int>(row[2])];
        ++groups[group];
    }
    ASSERT_EQ(groups.size(), 3u);
    std::map<int, std::string> owner;
    for (const auto& [group, segments] : bySegment) {
        const auto top = std::max_element(segments.begin(), segments.end(),
                                          [](auto& a, auto& b) { return a.second < b.second; });
        // At least 97% of a group must share one segment: 291 of a group of 300.
        EXPECT_GE(top->second, groups[group] * 97 / 100) << group;
        // emplace fails when the segment already belongs to another group.
        EXPECT_TRUE(owner.emplace(top->first, group).second) << "two groups share a segment";
        EXPECT_NEAR(double(s.SegmentRecords[static_cast<std::size_t>(top->first)]) / FRESH,
                    double(groups[group]) / FRESH, 0.03)
            << group;
    }
}

TEST_F(KvMineRoad, AFileWithoutTheMapsVariablesIsRefusedUntouched) {
    auto columns = RoadColumns();
    // Renaming columns 2 and 3 leaves only X among the map's mining variables, so Y and Z are
    // reported as lacking.
    columns[2].Name = "Why";
    columns[3].Name = "Zed";
    const std::string other = Box.Work().File("other.ydf");
    WriteFixedFile(Raw, Layout, columns, RoadRows(60));
    MiningBuild::Settings build;
    build.RawFile = Raw;
    build.MiningFile = other;
    build.LayoutFile = Layout;
    MiningBuild::Run(build, nullptr);
    const auto before = ReadFileBytes(other);
    VisFile vis;
    ASSERT_EQ(vis.Read(Bvf), 0);
    BdfFile file(other);
    ASSERT_EQ(file.Open(), 0);
    MapScorer::Summary summary;
    // Default settings: the refusal has to come before any listing or record is written.
    const TrainingResult result = MapScorer::Run(vis, file, {}, nullptr, summary);
    EXPECT_EQ(result.Code(), TrainingResult::FAILED);
    EXPECT_EQ(result.Problem(), "lacks the map's mining variables Y, Z");
    EXPECT_EQ(ReadFileBytes(other), before);
}

// Training is expected to be deterministic, giving the same map file and error.
TEST_F(KvMineRoad, TrainingAgainGivesTheSameFileBitForBit) {
    MapTrainer::Settings train;
    train.VisFile = Box.Work().File("again.bvf");
    train.Side = SIDE;
    train.Epochs = 4;
    train.Segments = SEGMENTS;
    const auto ydfBefore = ReadFileBytes(Ydf);
    MapTrainer::Summary again;
    ASSERT_TRUE(Train(Ydf, train, nullptr, again).Ok());
    EXPECT_EQ(ReadFileBytes(train.VisFile), ReadFileBytes(Bvf));
    // Training again must write back the same cluster ids, so the mining file's bytes do not
    // change.
    EXPECT_EQ(ReadFileBytes(Ydf), ydfBefore);
    EXPECT_EQ(again.QuantizationError, Trained.QuantizationError);
}

TEST_F(KvMineRoad, ACancelledTrainingWritesNoVisualizationFile) {
    RecordingProgress progress;
    // The progress object cancels after three updates; forty epochs ensure that many are reached.
    progress.CancelAfter = 3;
    MapTrainer::Settings train;
    train.VisFile = Box.Work().File("cancelled.bvf");
    train.Side = SIDE;
    train.Epochs = 40;  // long enough to reach a progress update
    MapTrainer::Summary summary;
    EXPECT_EQ(Train(Ydf, train, &progress, summary).Code(), TrainingResult::CANCELLED);
    EXPECT_FALSE(std::filesystem::exists(train.VisFile));
    // Neither the output nor a leftover ".part" file may exist after the cancellation.
    EXPECT_FALSE(std::filesystem::exists(train.VisFile + ".part"));
}

TEST_F(KvMineRoad, ExportRefusesAMiningFileOfAnotherMap) {
    // The same records under another process id: the viewer's test for the right file.
    const std::string copy = Box.Work().File("copy.ydf");
    std::filesystem::copy_file(Ydf, copy);
    {
        BdfFile file(copy);
        ASSERT_EQ(file.Open(), 0);
        // Only the process id changes; the records stay identical to those the map was trained on.
        file.GetProfile()->SetProcessID(77);
        // The block closes the file before exporting, so the export reads the changed profile.
        ASSERT_EQ(file.UpdateProfile(), 0);
    }
    SegmentExport::Settings e;
    e.VisFile = Bvf;
    e.Segment = 1;
    e.Output = Box.Work().File("never.txt");
    e.MiningFile = copy;
    try {
        SegmentExport::Run(e, nullptr);
        // Reached only if the export did not throw.
        FAIL() << "exported from the wrong file";
    } catch (const MineFailure& failure) {
        EXPECT_EQ(failure.File(), copy);
        EXPECT_EQ(failure.Problem(),
                  "is not the Mining File that was used to create this visualization");
    }
    // The refusal comes before the output file is created.
    EXPECT_FALSE(std::filesystem::exists(e.Output));
}

}  // namespace
