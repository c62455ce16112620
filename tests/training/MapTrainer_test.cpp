/*
 * Tests MapTrainer, whose stages Validate, BuildNetwork, Train, Assign and Assemble must run in
 * that order on one trainer. The static Run does all of them and writes the .bvf. Each test builds
 * a mining file through TrainingFile from a Shape in a Sandbox, then checks results by their code,
 * file and problem text and by the bytes of the .ydf and .bvf. Covered are the radius schedule,
 * refusals made before any file changes, out-of-order stages, the lock check in Assign, seed and
 * thread independence, the path length limit, read-back of an assembled map, cancelled
 * segmentation, and RecordScaler's scaling.
 */
#include "classlib/training/MapTrainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "classlib/kohonen/Layer.h"
#include "classlib/kohonen/Neuron.h"
#include "classlib/mining/BdfFile.h"
#include "classlib/training/AssignmentBlocks.h"
#include "classlib/training/RecordScaler.h"
#include "classlib/visual/VisFile.h"
#include "tests/support/TestSupport.h"
#include "tests/training/TrainingFixtures.h"

namespace {

using namespace training_test;

// Change edits the settings, the mining variable list or the file's Shape before the file is
// built. Problem is the lower-case text the trainer returns, which the window later prefixes and
// capitalises.
struct Refusal {
    const char* Case;
    std::function<void(MapTrainer::Settings&, std::vector<int>&, Shape&)> Change;
    bool OnVisFile;  // the problem names the .bvf, else the mining file
    std::string Problem;
};

// The radius schedule as the layer runs it: after each step TrainCount grows, and once it
// passes NeighborCount the radius falls by one (never below 1). The trainer's count must give
// every radius above 1 an equal share of the steps, the last share falling to radius 1.
TEST(MapTrainer, TheRadiusFallsEvenlyOverTheSteps) {
    // Worked case: 300 steps from radius 3 need count 99, so each radius holds for 100 steps. That
    // gives 100 at radius 3, 100 at radius 2 and the last 100 at radius 1. For 10 steps, count 2
    // gives 3, 3 and then 4 steps, the remainder falling to radius 1.
    const struct {
        std::int64_t Steps;
        int Radius;
        int Count;
    } cases[] = {
        {300, 3, 99}, {4750, 3, 1582}, {14688, 6, 2447}, {10, 3, 2},
        {2, 5, 0},    {0, 4, 0},       {7, 1, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Steps) + " steps from radius " + std::to_string(c.Radius));
        const int count = MapTrainer::NeighborCountFor(c.Steps, c.Radius);
        EXPECT_EQ(count, c.Count);
        std::vector<std::int64_t> stepsAt(std::size_t(c.Radius) + 1, 0);
        int radius = c.Radius, trainCount = 0;
        for (std::int64_t step = 0; step < c.Steps; ++step) {
            ++stepsAt[std::size_t(radius)];
            if (++trainCount > count) {
                trainCount = 0;
                radius = std::max(1, radius - 1);
            }
        }
        // When the steps are fewer than the radius, as with 2 steps from radius 5, no even share
        // exists and only the count is checked.
        const std::int64_t share = c.Steps / c.Radius;
        if (share == 0)
            continue;
        for (int r = c.Radius; r > 1; --r)
            EXPECT_EQ(stepsAt[std::size_t(r)], share) << "radius " << r;
        EXPECT_EQ(stepsAt[1], c.Steps - share * (c.Radius - 1));
    }
    // 2^40 steps at radius 1 would overflow an int count, so the result is clamped to INT_MAX.
    EXPECT_EQ(MapTrainer::NeighborCountFor(std::int64_t(1) << 40, 1), INT_MAX);
}

TEST(MapTrainer, RefusesWhatCannotBeTrainedBeforeTouchingAnyFile) {
    const std::vector<Refusal> refusals = {
        {"unscanned profile", [](auto&, auto&, Shape& f) { f.Scanned = false; }, false,
         "its profile has not been scanned completely"},
        {"no mining variables", [](auto&, auto& m, auto&) { m.clear(); }, false,
         "no mining variables chosen (kvmine select FILE VAR...)"},
        {"more inputs than a neuron has", [](auto&, auto& m, auto&) { m.assign(51, X); }, false,
         "more mining variables than a map neuron takes (50)"},
        {"a character variable", [](auto&, auto& m, auto&) { m.push_back(NAME); }, false,
         "mining variable \"Name\" is not numeric"},
        {"side 1", [](auto& s, auto&, auto&) { s.Side = 1; }, true,
         "the map side must lie between 2 and 100"},
        {"side 101", [](auto& s, auto&, auto&) { s.Side = 101; }, true,
         "the map side must lie between 2 and 100"},
        {"no epoch", [](auto& s, auto&, auto&) { s.Epochs = 0; }, true,
         "at least one epoch is needed"},
        {"one segment", [](auto& s, auto&, auto&) { s.Segments = 1; }, true,
         "the segment count must lie between 2 and 40"},
        {"more segments than cells",
         [](auto& s, auto&, auto&) {
             s.Side = 2;
             s.Segments = 5;
         },
         true, "the segment count must lie between 2 and 4"},
        {"a study too large",
         [](auto& s, auto&, Shape& f) {
             s.Side = 100;
             f.Extra = 21;  // 10,001 segments x 25 variables
         },
         true, "a map of 10000 cells over 25 variables is too large to study"},
        {"every record deleted", [](auto&, auto&, Shape& f) { f.AllDeleted = true; }, false,
         "no record left to train on (all records are deleted)"},
        {"more steps than the network counts",
         [](auto& s, auto&, auto&) { s.Epochs = INT_MAX / (RECORDS - DELETED) + 1; }, false,
         "records x epochs exceeds the step counter of the network"},
    };
    // Every refusal must come back as FAILED, naming either the .bvf or the .ydf. It must also
    // create no .bvf and leave the mining file's bytes as they were.
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.Case);
        Sandbox box;
        MapTrainer::Settings settings;
        settings.VisFile = box.Work().File("map.bvf");
        std::vector<int> mining = {X, Y};
        Shape shape;
        r.Change(settings, mining, shape);
        const std::string ydf = box.Work().File("train.ydf");
        TrainingFile t(ydf, shape);
        ASSERT_TRUE(t.Ok);
        const auto before = ReadFileBytes(ydf);

        MapTrainer::Summary summary;
        const TrainingResult result = MapTrainer::Run(t.File, mining, settings, nullptr, summary);
        EXPECT_EQ(result.Code(), TrainingResult::FAILED);
        EXPECT_EQ(result.File(), r.OnVisFile ? settings.VisFile : ydf);
        EXPECT_EQ(result.Problem(), r.Problem);
        EXPECT_FALSE(std::filesystem::exists(settings.VisFile));
        EXPECT_EQ(ReadFileBytes(ydf), before);
    }
}

// Each stage called before its predecessor fails. BuildNetwork fails before Validate, Train before
// BuildNetwork, Assign before Train, and Assemble before Assign. Empty settings suffice because no
// stage here gets far enough to use them.
TEST(MapTrainer, StepsOutOfOrderFailInsteadOfRunningOnNothing) {
    Sandbox box;
    TrainingFile t(box.Work().File("train.ydf"));
    ASSERT_TRUE(t.Ok);
    MapTrainer trainer(t.File, {X, Y}, {});
    EXPECT_EQ(trainer.BuildNetwork().Problem(), "training steps called out of order");
    ASSERT_TRUE(trainer.Validate().Ok());
    EXPECT_EQ(trainer.Train(nullptr).Code(), TrainingResult::FAILED);
    ASSERT_TRUE(trainer.BuildNetwork().Ok());
    EXPECT_EQ(trainer.Assign(nullptr).Code(), TrainingResult::FAILED);
    VisFile vis;
    EXPECT_EQ(trainer.Assemble(vis, nullptr).Code(), TrainingResult::FAILED);
}

// The pass that rewrites the Cluster column waits for no one: while another program updates the
// file it fails, the user told, and leaves every record as it was; once free, it goes through.
TEST(MapTrainer, TheAssignPassRefusesAFileInUse) {
    Sandbox box;
    RecordingMessages messages;
    const std::string path = box.Work().File("train.ydf");
    TrainingFile t(path);
    ASSERT_TRUE(t.Ok);
    MapTrainer trainer(t.File, {X, Y}, {});
    ASSERT_TRUE(trainer.Validate().Ok());
    ASSERT_TRUE(trainer.BuildNetwork().Ok());
    ASSERT_TRUE(trainer.Train(nullptr).Ok());
    const std::vector<std::uint8_t> before = ReadFileBytes(path);

    // A second handle on the same path takes the update lock, as another program would. The first
    // Assign must fail at once with the in-use message and leave the bytes unchanged. After the
    // unlock, the retry must succeed and also release the lock it took.
    BdfFile other(path);
    ASSERT_EQ(other.Open(), 0);
    ASSERT_EQ(other.LockForUpdate(), 0);
    const TrainingResult refused = trainer.Assign(nullptr);
    EXPECT_EQ(refused.Code(), TrainingResult::FAILED);
    EXPECT_EQ(refused.File(), path);
    EXPECT_EQ(refused.Problem(), BDF_IN_USE_MESSAGE);
    ASSERT_EQ(messages.Shown.size(), 1u);
    EXPECT_EQ(messages.Shown[0].first, BDF_IN_USE_MESSAGE);
    EXPECT_EQ(ReadFileBytes(path), before);

    other.UnlockUpdate();
    EXPECT_TRUE(trainer.Assign(nullptr).Ok());
    EXPECT_FALSE(t.File.HoldsUpdateLock());
    EXPECT_NE(ReadFileBytes(path), before);
}

// What a training writes depends on its seed alone, not on what the thread drew before.
TEST(MapTrainer, TheSeedAloneDecidesTheMap) {
    Sandbox box;
    // Every call rebuilds train.ydf at the same path, because the .bvf records that path and a
    // different one would change its bytes.
    const auto train = [&](const std::string& name, std::uint32_t seed) {
        TrainingFile t(box.Work().File("train.ydf"));  // its path is part of the .bvf
        EXPECT_TRUE(t.Ok);
        MapTrainer::Settings settings;
        settings.VisFile = box.Work().File(name + ".bvf");
        settings.Side = 4;
        settings.Epochs = 2;
        settings.Seed = seed;
        MapTrainer::Summary summary;
        EXPECT_TRUE(MapTrainer::Run(t.File, {X, Y}, settings, nullptr, summary).Ok());
        return ReadFileBytes(settings.VisFile);
    };
    const auto first = train("first", WeightGenerator::FIRST_STATE);
    // Drawing from the weight generator between runs disturbs any state the thread's draws share.
    // The same seed must still give identical bytes.
    for (int i = 0; i < 5; ++i)
        NextWeightDraw();
    EXPECT_EQ(train("again", WeightGenerator::FIRST_STATE), first);
    const auto other = train("other", 12345);
    EXPECT_NE(other, first);
    EXPECT_EQ(train("other-again", 12345), other);
}

// The assignment pass searches on many threads and writes the Cluster column in blocks; the
// files must not show it. Enough records for three blocks, a first training (every record
// rewritten) and a second one over its numbers (only the records whose cell moved).
TEST(MapTrainer, TheThreadCountChangesNoByteOfEitherFile) {
    Sandbox box;
    const std::string ydf = box.Work().File("train.ydf");
    const auto train = [&](int threads) {
        // 2 x BLOCK + 777 records fill two whole blocks and one partial block. Each call rebuilds
        // the file, and the second seed then trains over the first run's Cluster numbers.
        TrainingFile t(ydf, Shape{.Records = 2 * AssignmentBlocks::BLOCK + 777});
        EXPECT_TRUE(t.Ok);
        std::vector<std::vector<std::uint8_t>> files;
        for (const std::uint32_t seed : {WeightGenerator::FIRST_STATE, 777u}) {
            MapTrainer::Settings settings;
            settings.VisFile = box.Work().File("map.bvf");
            settings.Side = 7;
            settings.Epochs = 1;
            settings.Seed = seed;
            settings.Threads = threads;
            MapTrainer::Summary summary;
            EXPECT_TRUE(MapTrainer::Run(t.File, {X, Y, FLAT}, settings, nullptr, summary).Ok());
            files.push_back(ReadFileBytes(ydf));
            files.push_back(ReadFileBytes(settings.VisFile));
        }
        return files;
    };
    const auto one = train(1);
    // files holds, in order, the .ydf and .bvf after the first seed and then after the second.
    // Comparing entries 0 and 2 proves that the second run rewrote some records.
    EXPECT_NE(one[0], one[2]) << "the second training moved no record";
    for (const int threads : {2, 5})
        EXPECT_EQ(train(threads), one) << threads << " threads";
}

// A map names its mining file; one whose path the .bvf cannot hold would never be read again.
TEST(MapTrainer, AMiningFileThePathOfWhichTheMapCannotNameIsRefused) {
    Sandbox box;
    std::string folder = box.Work().Path();
    // Three nested 200-character folders push the path past 600 characters, beyond the 500 a .bvf
    // can record.
    for (int depth = 0; depth < 3; ++depth) {
        folder += "/" + std::string(200, 'd');
        std::filesystem::create_directory(folder);
    }
    const std::string ydf = folder + "/train.ydf";
    TrainingFile t(ydf);
    ASSERT_TRUE(t.Ok);
    const auto before = ReadFileBytes(ydf);
    MapTrainer::Settings settings;
    settings.VisFile = box.Work().File("map.bvf");
    MapTrainer::Summary summary;
    const TrainingResult result = MapTrainer::Run(t.File, {X, Y}, settings, nullptr, summary);
    EXPECT_EQ(result.Code(), TrainingResult::FAILED);
    EXPECT_EQ(result.Problem(),
              "its path is longer than a visualization file can name (500 characters)");
    EXPECT_FALSE(std::filesystem::exists(settings.VisFile));
    EXPECT_EQ(ReadFileBytes(ydf), before);
}

TEST(MapTrainer, TheAssembledFileReadsBackAsAssembled) {
    Sandbox box;
    const std::string ydf = box.Work().File("train.ydf");
    TrainingFile t(ydf);
    ASSERT_TRUE(t.Ok);
    MapTrainer::Settings settings;
    settings.VisFile = box.Work().File("map.bvf");
    settings.Side = 3;
    settings.Epochs = 2;
    settings.Segments = 3;
    MapTrainer trainer(t.File, {X, Y}, settings);
    ASSERT_TRUE(trainer.Validate().Ok());
    ASSERT_TRUE(trainer.BuildNetwork().Ok());
    ASSERT_TRUE(trainer.Train(nullptr).Ok());
    ASSERT_TRUE(trainer.Assign(nullptr).Ok());
    VisFile vis;
    ASSERT_TRUE(trainer.Assemble(vis, nullptr).Ok());

    const MapTrainer::Summary& s = trainer.GetSummary();
    EXPECT_EQ(s.Records, RECORDS - DELETED);
    EXPECT_EQ(s.Deleted, DELETED);
    // Two epochs over the kept records give twice their count in steps. At this size, each step is
    // its own error point.
    EXPECT_EQ(s.Steps, 2 * (RECORDS - DELETED));
    EXPECT_EQ(s.Cells, 9);
    EXPECT_EQ(s.Segments, 3);
    EXPECT_EQ(s.StepsPerPoint, 1);
    EXPECT_EQ(s.ErrorPoints, s.Steps);

    ASSERT_EQ(vis.Write(settings.VisFile), 0);
    VisFile back;
    ASSERT_EQ(back.Read(settings.VisFile), 0);
    EXPECT_EQ(back.MiningFilePath, ydf);
    EXPECT_EQ(back.MiningNames, (std::vector<std::string>{"X", "Y"}));
    EXPECT_EQ(back.MiningIndexes, (std::vector<std::int32_t>{X, Y}));
    EXPECT_EQ(back.Side, 3);
    EXPECT_EQ(back.SegmentCount, 3);
    // Segment 0 is expected to cover every kept record, and StudyWord1 is expected to equal the
    // deleted count. The per-cell segments follow from index 1, which the loop below checks.
    EXPECT_EQ(back.BaseStudy->Segments[0].SelectedTotals[0], RECORDS - DELETED);
    EXPECT_EQ(back.BaseStudy->StudyWord1, DELETED);
    EXPECT_EQ(back.Errors->StorageSize, s.ErrorPoints);
    // The column and the map name each other, and no update is left marked.
    EXPECT_EQ(back.MapId.size(), std::size_t(VIS_MAP_ID_SIZE));
    EXPECT_EQ(t.File.ClusterMap(), back.MapId);
    EXPECT_EQ(ReadFileBytes(ydf).at(BDF_MARK_OFFSET), BDF_MARK_NONE);

    // Every kept record holds its cell, and the cells' hit counts add up to the kept records.
    std::vector<int> hits(9, 0);
    ASSERT_EQ(t.File.Rewind(), 0);
    // Deleted records must carry -1 in the Cluster column, and kept ones a cell from 0 to 8. The
    // tally from the file must match each neuron's hit count and the total of segment k+1.
    while (t.File.ReadNextLine(0) > 0) {
        const int cell = t.File.GetClusterId();
        if (t.File.GetLineStatus() == 'D') {
            EXPECT_EQ(cell, -1);
        } else {
            ASSERT_GE(cell, 0);
            ASSERT_LT(cell, 9);
            ++hits[static_cast<std::size_t>(cell)];
        }
    }
    for (int k = 0; k < 9; ++k) {
        const Neuron& cell = *back.Kohonen->GetNeuron(k);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(cell.GetWeight(i), vis.Kohonen->GetNeuron(k)->GetWeight(i));
        EXPECT_EQ(cell.GetHitCount(), hits[static_cast<std::size_t>(k)]);
        EXPECT_EQ(back.BaseStudy->Segments[static_cast<std::size_t>(k + 1)].SelectedTotals[0],
                  hits[static_cast<std::size_t>(k)]);
    }
}

TEST(MapTrainer, ACancelledSegmentationWritesNoFile) {
    Sandbox box;
    TrainingFile t(box.Work().File("train.ydf"));
    ASSERT_TRUE(t.Ok);
    MapTrainer::Settings settings;
    settings.VisFile = box.Work().File("map.bvf");
    settings.Side = 3;
    settings.Epochs = 1;
    RecordingProgress progress;
    // Zero means the cancel is requested from the first progress text. The result is CANCELLED
    // against the .bvf, and no map file appears.
    progress.CancelAfter = 0;  // the record counts stay below 1000: the restarts see it first
    MapTrainer::Summary summary;
    const TrainingResult result = MapTrainer::Run(t.File, {X, Y}, settings, &progress, summary);
    EXPECT_EQ(result.Code(), TrainingResult::CANCELLED);
    EXPECT_EQ(result.File(), settings.VisFile);
    EXPECT_EQ(result.Problem(), "segmentation cancelled");
    EXPECT_FALSE(std::filesystem::exists(settings.VisFile));
}

TEST(RecordScaler, MapsTheAdjustedRangeOntoZeroToOne) {
    Sandbox box;
    TrainingFile t(box.Work().File("train.ydf"));
    ASSERT_TRUE(t.Ok);
    // The expected values imply an adjusted range of 0 to 13.5 for X. 6.75 therefore scales to
    // 6.75 / 13.5 = 0.5, and values outside the range clamp to 0 or 1. FLAT holds a single value,
    // so it has no range and every value scales to 0.
    const RecordScaler scaler(*t.File.GetProfile(), {X, FLAT});
    struct Case {
        int Variable;
        double Value, Scaled;
    };
    for (const Case& c : std::vector<Case>{{X, 0.0, 0.0},
                                           {X, 6.75, 0.5},
                                           {X, 13.5, 1.0},
                                           {X, -3.0, 0.0},
                                           {X, 40.0, 1.0},
                                           {FLAT, 2.0, 0.0},  // one value: no range
                                           {FLAT, 9.0, 0.0}}) {
        EXPECT_EQ(scaler.Scaled(c.Variable, c.Value), c.Scaled) << c.Variable << " " << c.Value;
    }
}

}  // namespace
