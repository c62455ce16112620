#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "classlib/kohonen/Layer.h"
#include "classlib/kohonen/Neuron.h"
#include "classlib/kohonen/NeuronKohonen.h"
#include "classlib/training/AssignmentBlocks.h"
#include "classlib/training/MapTrainer.h"
#include "classlib/visual/VisFile.h"
#include "tests/support/TestSupport.h"
#include "tests/training/TrainingFixtures.h"

namespace {

using namespace training_test;
using Method = MapTrainer::TrainingMethod;
using Init = MapTrainer::InitMethod;

// Records drawn from nine well separated points: X and Y each at 0, 5 or 10, the points of the
// middle row (Y = 5) 60 times, the others 40 times (so the first principal axis is X's), each
// with a small deterministic scatter. On the 0..1 scale the points form a 3 x 3 grid of
// spacing 0.5: the ideal 3 x 3 map puts one cell on each.
constexpr int RECORDS_PER_POINT = 40;
constexpr int MIDDLE_EXTRA = 20;
constexpr int POINT_FILE_RECORDS = 9 * RECORDS_PER_POINT + 3 * MIDDLE_EXTRA;

int PointOf(int record) {
    return record < 9 * RECORDS_PER_POINT ? record % 9 : 3 + record % 3;
}

int RecordsOf(int point) {
    return point / 3 == 1 ? RECORDS_PER_POINT + MIDDLE_EXTRA : RECORDS_PER_POINT;
}

struct PointsFile {
    explicit PointsFile(const std::string& path) : File(path) {
        const std::vector<Column> columns = {{"X", 'R'}, {"Y", 'R'}};
        const int written = WriteMiningFile(path, columns, POINT_FILE_RECORDS, [](int r) {
            const int point = PointOf(r);
            const double dx = ((r * 7) % 11 - 5) * 0.01;  // -0.05..0.05
            const double dy = ((r * 5) % 13 - 6) * 0.008;
            return std::vector<Value>{Value(5.0 * (point % 3) + dx), Value(5.0 * (point / 3) + dy)};
        });
        Ok = written == 0 && File.Open() == 0 && File.GetProfile()->Scan(File, 'B', nullptr) == 0;
    }
    bool Ok = false;
    BdfFile File;
};

struct Trained {
    MapTrainer::Summary Summary;
    VisFile Vis;
};

void TrainPoints(Method method, Init init, int epochs, Trained& out) {
    Sandbox box;
    PointsFile points(box.Work().File("points.ydf"));
    ASSERT_TRUE(points.Ok);
    MapTrainer::Settings settings;
    settings.VisFile = box.Work().File("points.bvf");
    settings.Side = 3;
    settings.Epochs = epochs;
    settings.Segments = 3;
    settings.Method = method;
    settings.Init = init;
    ASSERT_TRUE(MapTrainer::Run(points.File, {0, 1}, settings, nullptr, out.Summary).Ok());
    ASSERT_EQ(out.Vis.Read(settings.VisFile), 0);
}

double DistanceToNearestPoint(const Neuron& cell) {
    double nearest = std::numeric_limits<double>::max();
    for (double x : {0.0, 0.5, 1.0}) {
        for (double y : {0.0, 0.5, 1.0})
            nearest = std::min(nearest, std::hypot(cell.GetWeight(0) - x, cell.GetWeight(1) - y));
    }
    return nearest;
}

// The batch map keeps the order its first epoch finds; from random weights on a map this small
// that order may fold two points into one cell, so it starts from the principal plane here.
// "Near" is a tenth of the points' spacing: the online methods keep a little of the
// neighbours' pull at the map's edge.
TEST(TrainingMethods, EveryNewMethodFindsTheIdealMapOfWellSeparatedPoints) {
    Trained specified;
    TrainPoints(Method::Specified, Init::Random, 20, specified);
    const struct {
        Method TheMethod;
        Init Start;
        int Epochs;
    } cases[] = {
        {Method::Gaussian, Init::Random, 20},
        {Method::Gaussian, Init::Pca, 20},
        {Method::Batch, Init::Pca, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(MapTrainer::NameOf(c.TheMethod)) + ", " +
                     MapTrainer::NameOf(c.Start));
        Trained t;
        TrainPoints(c.TheMethod, c.Start, c.Epochs, t);
        const Layer& map = *t.Vis.Kohonen;
        // One cell on each point: every cell near a point, no two on the same one.
        for (int k = 0; k < 9; ++k) {
            EXPECT_LT(DistanceToNearestPoint(*map.GetNeuron(k)), 0.05) << "cell " << k;
            for (int j = 0; j < k; ++j)
                EXPECT_GT(map.GetEuclideanDistance(j, k), 0.4) << "cells " << j << ", " << k;
        }
        EXPECT_LT(t.Summary.QuantizationError, 1e-3);
        EXPECT_LT(t.Summary.QuantizationError * 20, specified.Summary.QuantizationError);
        EXPECT_GT(t.Summary.ExplainedVariance, 0.99);
        EXPECT_NEAR(t.Summary.ExplainedVariance,
                    1 - t.Summary.QuantizationError / t.Summary.TotalVariance, 1e-12);
        EXPECT_EQ(t.Summary.TopographicError, 0.0);
        // The viewer's counts: hits and neighbourhoods at the radius the map stores, as after
        // the specified step.
        EXPECT_EQ(map.GetNeighborhood(), 1);
        for (int k = 0; k < 9; ++k) {
            EXPECT_TRUE(map.GetHitCount(k) == RecordsOf(0) || map.GetHitCount(k) == RecordsOf(3))
                << "cell " << k;
            int row = 0;
            int col = 0;
            map.IntToRC(k, row, col);
            int around = 0;
            for (int j = 0; j < 9; ++j) {
                int r = 0;
                int cc = 0;
                map.IntToRC(j, r, cc);
                if (std::abs(r - row) <= 1 && std::abs(cc - col) <= 1)
                    around += map.GetHitCount(j);
            }
            EXPECT_EQ(dynamic_cast<const NeuronKohonen&>(*map.GetNeuron(k)).GetNeighborhoodCount(),
                      around)
                << "cell " << k;
        }
        EXPECT_EQ(t.Vis.Errors->StorageSize, t.Summary.ErrorPoints);
    }
    EXPECT_GT(specified.Summary.ExplainedVariance, 0.0);
}

// The batch's search runs on the threads while the next block is read, and its sums are taken
// block by block: the thread count must not show in either file.
TEST(TrainingMethods, TheBatchMapIsTheSameBitForBitOnOneTwoAndFourThreads) {
    Sandbox box;
    const std::string ydf = box.Work().File("train.ydf");
    const auto train = [&](Method method, Init init, int threads) {
        TrainingFile t(ydf, Shape{.Records = 2 * AssignmentBlocks::BLOCK + 777});
        EXPECT_TRUE(t.Ok);
        MapTrainer::Settings settings;
        settings.VisFile = box.Work().File("map.bvf");
        settings.Side = 6;
        settings.Epochs = 3;
        settings.Method = method;
        settings.Init = init;
        settings.Threads = threads;
        MapTrainer::Summary summary;
        EXPECT_TRUE(MapTrainer::Run(t.File, {X, Y, FLAT}, settings, nullptr, summary).Ok());
        return std::vector<std::vector<std::uint8_t>>{ReadFileBytes(ydf),
                                                      ReadFileBytes(settings.VisFile)};
    };
    for (const Init init : {Init::Random, Init::Pca}) {
        SCOPED_TRACE(MapTrainer::NameOf(init));
        const auto one = train(Method::Batch, init, 1);
        for (const int threads : {2, 4})
            EXPECT_EQ(train(Method::Batch, init, threads), one) << threads << " threads";
    }
    EXPECT_EQ(train(Method::Gaussian, Init::Random, 3), train(Method::Gaussian, Init::Random, 1));
}

TEST(TrainingMethods, ThePcaStartNeedsNoSeed) {
    Sandbox box;
    const auto train = [&](std::uint32_t seed) {
        TrainingFile t(box.Work().File("train.ydf"));
        EXPECT_TRUE(t.Ok);
        MapTrainer::Settings settings;
        settings.VisFile = box.Work().File("map.bvf");
        settings.Side = 4;
        settings.Epochs = 2;
        settings.Seed = seed;
        settings.Init = Init::Pca;
        MapTrainer::Summary summary;
        EXPECT_TRUE(MapTrainer::Run(t.File, {X, Y}, settings, nullptr, summary).Ok());
        return ReadFileBytes(settings.VisFile);
    };
    EXPECT_EQ(train(1), train(12345));
}

TEST(TrainingMethods, NamesOfTheOptions) {
    EXPECT_STREQ(MapTrainer::NameOf(Method::Specified), "specified");
    EXPECT_STREQ(MapTrainer::NameOf(Method::Gaussian), "gaussian");
    EXPECT_STREQ(MapTrainer::NameOf(Method::Batch), "batch");
    EXPECT_STREQ(MapTrainer::NameOf(Init::Random), "random");
    EXPECT_STREQ(MapTrainer::NameOf(Init::Pca), "pca");
}

}  // namespace
