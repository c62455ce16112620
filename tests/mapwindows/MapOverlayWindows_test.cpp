// The three overlays drawn for small maps whose distances are known.
#include <gtest/gtest.h>
#include <QPushButton>
#include <QTest>

#include "classlib/gui/data/BoundaryWindow.h"
#include "classlib/gui/data/CanvasWidget.h"
#include "classlib/gui/data/DistanceWindow.h"
#include "classlib/gui/data/WeightsWindow.h"
#include "classlib/kohonen/Layer.h"
#include "classlib/visual/DistanceColors.h"
#include "classlib/visual/WeightBars.h"
#include "tests/mapwindows/MapWindowFixture.h"
#include "tests/visual/VisualFixtures.h"

using namespace mapwindows;

namespace {

// A 3 x 3 map of the given cells' weights.
struct SmallMap {
    // Each cell gets the same two leading fields and its own weight vector; the weight count
    // passed to NetBlock is taken from the first row, so the list must not be empty.
    explicit SmallMap(const std::vector<std::vector<double>>& weights) {
        std::vector<fixtures::Cell> cells;
        for (const std::vector<double>& w : weights)
            cells.push_back({5, 1, w});
        Net = fixtures::LoadNet(fixtures::NetBlock(3, int(weights[0].size()), cells));
        EXPECT_NE(Net, nullptr);
        // FindLayer is called only when the net loaded; otherwise Kohonen stays null and the check
        // below records the failure instead of crashing.
        Kohonen = Net ? Net->FindLayer("Kohonen") : nullptr;
        EXPECT_NE(Kohonen, nullptr);
    }
    // Declared before Net, so it is constructed before the network is loaded and destroyed after
    // it.
    Sandbox Box;
    std::unique_ptr<Network> Net;
    Layer* Kohonen = nullptr;
};

}  // namespace

// Weights (0.2, 0.8, 0.5): bars of 10, 40 and 25 pixels against 1, then 12, 50 and 31 against
// the largest weight once the button switches to "Normalized".
TEST(WeightsWindow, BarsFollowTheWeightsInBothModes) {
    const std::vector<double> w = {0.2, 0.8, 0.5};
    // All nine cells hold the same weights, so the bars look the same whichever cell is shown.
    SmallMap map(std::vector<std::vector<double>>(9, w));
    WeightsWindow window;
    window.SetWeightCount(3);
    // Names are accepted only below the count of 3 set above; index 3 returns -1.
    EXPECT_EQ(window.SetName(0, "Age"), 0);
    EXPECT_EQ(window.SetName(3, "Spare"), -1);
    window.Show(1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.ShowWeights(map.Kohonen, 4, 1, 1);
    struct Mode {
        const char* Caption;
        std::vector<int> Lengths;
    };
    // The absolute lengths work out to 50 pixels per unit (0.2 x 50 = 10). Normalized against 0.8
    // they become 0.2/0.8 x 50 = 12.5 and 0.5/0.8 x 50 = 31.25, cut to 12 and 31.
    const Mode modes[] = {{"Absolute", {10, 40, 25}}, {"Normalized", {12, 50, 31}}};
    for (const Mode& mode : modes) {
        // The button toggles between the two modes, so it is clicked only when its caption differs
        // from the wanted mode; this works whichever mode the window starts in.
        if (window.ModeButton()->text() != mode.Caption)
            QTest::mouseClick(window.ModeButton(), Qt::LeftButton);
        EXPECT_EQ(window.ModeButton()->text(), mode.Caption);
        EXPECT_EQ(window.ModeButton()->accessibleName(), mode.Caption);
        const QImage picture = Picture(*window.Canvas(), std::string("weights-") + mode.Caption);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << mode.Caption << " bar " << i);
            const int length = mode.Lengths[std::size_t(i)];
            const int y = WeightBars::BARS_TOP + WeightBars::ROW_HEIGHT * i + 7;
            // The bar's last pixel must have the bar colour and the pixel just past it the
            // background. The second check is skipped for a full-width bar, because no background
            // pixel follows it.
            EXPECT_EQ(At(picture, WeightBars::BAR_LEFT + length - 1, y),
                      MapColor(WeightBars::BarColor(i)));
            if (length < WeightBars::BAR_WIDTH) {
                EXPECT_EQ(At(picture, WeightBars::BAR_LEFT + length, y), WeightsWindow::BACKGROUND);
            }
        }
    }
}

// The chosen cell white, the others from red (near) to blue (far); with no distance anywhere
// every cell is red.
TEST(DistanceWindow, CellsColouredByDistanceToTheChosenCell) {
    struct Case {
        std::vector<std::vector<double>> Weights;
        int Chosen;
        // The expected colour step for each cell, with -1 for the chosen cell.
        std::vector<int> Steps;
    };
    const std::vector<double> zero = {0.0}, one = {1.0}, half = {0.5};
    // Case 0 chooses cell 0 (weight 0). Cell 2, at distance 1 (the largest), gets step 0. Cell 1,
    // at 0.5, gets step 5. The cells at distance 0 get step 10. In case 1 every distance is 0, so
    // every other cell gets 10.
    const Case cases[] = {
        {{zero, half, one, zero, zero, zero, zero, zero, zero},
         0,
         {-1, 5, 0, 10, 10, 10, 10, 10, 10}},
        {std::vector<std::vector<double>>(9, half), 4, {10, 10, 10, 10, -1, 10, 10, 10, 10}},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(k);
        SmallMap map(c.Weights);
        DistanceWindow window(3);
        // Hidden, only the cell is remembered.
        EXPECT_EQ(window.ShowProds(map.Kohonen, c.Chosen), 0);
        EXPECT_EQ(window.RememberedCell(), c.Chosen);
        EXPECT_EQ(window.Indexes(), std::vector<int>(9, 0));
        window.Show(1);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Once the window is shown, the same call computes the steps.
        EXPECT_EQ(window.ShowProds(map.Kohonen, c.Chosen), 0);
        EXPECT_EQ(window.Indexes(), c.Steps);
        const QImage picture = Picture(*window.Canvas(), "distance-" + std::to_string(k++));
        const DistanceColors::Layout l =
            DistanceColors::MakeLayout(0, window.Canvas()->width(), window.Canvas()->height(), 3);
        for (int n = 0; n < 9; ++n) {
            // Sampling 2 pixels inside each fill keeps clear of the cell's edges.
            const DistanceColors::Rect r = l.CellFill(n, 3);
            EXPECT_EQ(At(picture, r.Left + 2, r.Top + 2),
                      MapColor(DistanceColors::StepColor(c.Steps[std::size_t(n)])))
                << n;
        }
    }
}

// The wall between cells 7 and 8 (distance 0.3) is the last one drawn: at scale 2 its value is
// (int)6.6 = 6, so it stands 18 pixels high in step 6's colour; Up makes it 27 (scale 3).
TEST(BoundaryWindow, WallHeightFollowsDistanceAndScale) {
    const std::vector<double> flat = {0.0, 0.0};
    // These numbers fit int(distance x 11 x scale). At scale 2, the 0.3 wall gives 6.6, cut to 6.
    // The 0.5 wall below cell 5 gives 0.5 x 22 = 11.
    std::vector<std::vector<double>> weights(9, flat);
    weights[8] = {0.3, 0.0};
    weights[5] = {0.3, 0.5};  // walls around it are red, so step 6 is the 7-8 wall's alone
    SmallMap map(weights);
    BoundaryWindow window(3, map.Kohonen);
    window.Show(1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.ShowBoundary(0);
    EXPECT_EQ(window.RightWalls()[7], 6);
    EXPECT_EQ(window.DownWalls()[5], 11);
    const BoundaryGeometry::Layout& l = window.Geometry().GetLayout();
    // Cell 7 is row 2, column 1. Its row is shifted right by two SKEWs, and one column step of
    // CellWidth - SKEW reaches its right wall. The y value is the bottom of row 2.
    const int x = l.Left + BoundaryGeometry::SKEW * 2 + (l.CellWidth - BoundaryGeometry::SKEW);
    const int y = l.Top + 3 * l.CellHeight;
    const int apexX = x + l.CellWidth / 2;
    const QColor step6 = MapColor(DistanceColors::StepColor(6));
    const QColor step9 = MapColor(DistanceColors::StepColor(9));
    struct Step {
        int Key;
        double Scale;
        int Height;
        QColor Color;
    };
    const Step steps[] = {{0, 2.0, 18, step6}, {Qt::Key_Up, 3.0, 27, step9}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.Scale);
        if (s.Key)
            QTest::keyClick(window.Canvas(), Qt::Key(s.Key));
        EXPECT_EQ(window.Scale(), s.Scale);
        const QImage picture =
            Picture(*window.Canvas(), "boundary-scale-" + std::to_string(int(s.Scale)));
        // The apex sits Height pixels above the middle of the row. The wall colour 3 pixels below
        // the apex, and not 3 pixels above it, pins the height within a few pixels.
        const int apexY = y - l.CellHeight / 2 - s.Height;
        EXPECT_EQ(At(picture, apexX, apexY + 3), s.Color);
        EXPECT_NE(At(picture, apexX, apexY - 3), s.Color);
    }
    EXPECT_EQ(window.windowTitle(), "BoundaryMap   (Scale =  3.0)");
    // Down never takes the scale below 1.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(window.Canvas(), Qt::Key_Down);
    // Four Downs from 3 go to 2, then 1, then stay at 1. The wall is recomputed as 0.3 x 11 = 3.3,
    // cut to 3.
    EXPECT_EQ(window.Scale(), 1.0);
    EXPECT_EQ(window.RightWalls()[7], 3);
}
