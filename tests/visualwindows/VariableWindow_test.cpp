#include "classlib/gui/data/VariableWindow.h"

#include <gtest/gtest.h>
#include <QTest>

#include "tests/support/TestSupport.h"
#include "tests/visual/StudyFixtures.h"
#include "tests/visualwindows/DemoFile.h"

namespace {

int InkInRow(const QImage& image, int y, int x0, int x1) {
    int ink = 0;
    for (int x = x0; x < x1; ++x)
        ink += image.pixelColor(x, y) != Rgb(190, 190, 190);
    return ink;
}

// Two segments over a real and a text variable; the real one's population runs 0 .. 12345.
std::unique_ptr<VisStudy> NumericStudy() {
    auto study = MakeStudy({100, 60}, 2, "RC");
    VisStudy::VarStats& base = study->Segments[0].Stats[0];
    base.Min = 0.0;
    base.Max = 12345.0;
    base.MinMaxSet = true;
    return study;
}

// Window 600 x 470: plot size 360 x 329, plot area (72, 32) 251 x 230, bars 25 wide.
TEST(VariableWindow, NumericHistogramAxesAndStatistics) {
    Sandbox box;
    auto study = NumericStudy();
    std::vector<int> closed;
    VariableWindow w(study.get(), 1, 0, [&closed](int v) { closed.push_back(v); });
    w.DoCreateWindow("Segment: 1   ");
    EXPECT_EQ(w.size(), QSize(600, 470));
    const QImage image = w.grab().toImage();
    EXPECT_EQ(image.pixelColor(80, 100), Qt::white);
    EXPECT_EQ(image.pixelColor(71, 100), Qt::black);  // the frame outside the plot area
    // Bin 9 (10 of 55) rises 41 in palette colour 0; bin 1 (2 of 55) 8 in green.
    EXPECT_EQ(image.pixelColor(309, 240), Rgb(0, 0, 255));
    EXPECT_EQ(image.pixelColor(109, 258), Rgb(0, 255, 0));
    // Legend squares from (373, 52), 23 apart; statistics lines from y = 322.
    EXPECT_EQ(image.pixelColor(378, 57 + 23), Rgb(0, 255, 0));
    EXPECT_GT(InkInRow(image, 328, 60, 200), 0);
    KeepPicture(image, "variable-window-bars");

    w.DoCreateWindow("Segment: 1   ");
    EXPECT_NE(box.LogText().find("Class already active, invalidating\n"), std::string::npos);
    w.close();
    EXPECT_EQ(closed, std::vector<int>{0});
}

// The axis is labelled with the range the bins were cut over, not the population's extremes.
TEST(VariableWindow, AxisShowsTheRangeTheBinsWereCutOver) {
    Sandbox box;
    auto study = NumericStudy();
    EXPECT_EQ(VariableWindow::BinRange(*study, 0), std::make_pair(0.0, 12345.0));
    VariableWindow w(study.get(), 1, 0, nullptr);
    w.DoCreateWindow("Segment: 1   ");
    const QImage population = w.grab().toImage();

    study->Variables[0].RangeLow = 20.0;
    study->Variables[0].RangeHigh = 80.0;
    EXPECT_EQ(VariableWindow::BinRange(*study, 0), std::make_pair(20.0, 80.0));
    const QImage cut = w.grab().toImage();
    // The bars stay; the labels under the plot area (from y = 262) change.
    int changedBelow = 0, changedAbove = 0;
    for (int y = 0; y < cut.height(); ++y) {
        for (int x = 0; x < 360; ++x) {
            if (population.pixel(x, y) != cut.pixel(x, y))
                ++(y > 262 ? changedBelow : changedAbove);
        }
    }
    EXPECT_GT(changedBelow, 0);
    EXPECT_EQ(changedAbove, 0);
    KeepPicture(cut, "variable-window-cut-range");
}

// Window 600 x 380, pie area (10, 10) 270 x 216: square side 189 at (37, 42), centre (131, 136),
// radii 94 (population) and 66 (segment); legend at x0 = 301, rows from 72.
TEST(VariableWindow, CategoricalPiesRestSliceAndRemainderRow) {
    Sandbox box;
    auto study = MakeStudy({100, 60}, 2, "RC");
    VisStudy::VarStats& base = study->Segments[0].Stats[1];
    base.Groups[0].Counts = {20, 15};
    VisStudy::VarStats& seg = study->Segments[1].Stats[1];
    seg.Groups[0].Counts = {10, 10};
    seg.CategoryTotal = 20;
    study->Segments[1].SelectedTotals[0] = 20;  // every record of the segment is named
    VariableWindow w(study.get(), 1, 1, nullptr);
    w.DoCreateWindow("Segment: 1   ");
    EXPECT_EQ(w.size(), QSize(600, 380));
    QImage image = w.grab().toImage();
    // The population's rest (229 to 360 degrees) between the radii, in palette colour 2.
    EXPECT_EQ(image.pixelColor(62, 96), Rgb(255, 255, 0));
    // The segment's pie is full: blue to the right of the centre, green to the left.
    EXPECT_EQ(image.pixelColor(161, 136), Rgb(0, 0, 255));
    EXPECT_EQ(image.pixelColor(101, 136), Rgb(0, 255, 0));
    EXPECT_EQ(image.pixelColor(310, 77), Rgb(0, 0, 255));
    EXPECT_EQ(image.pixelColor(310, 95), Rgb(0, 255, 0));
    EXPECT_EQ(image.pixelColor(310, 113), Rgb(190, 190, 190));  // no remainder row
    KeepPicture(image, "variable-window-pie");

    seg.Groups[0].Counts = {10, 5};  // 5 of 20 not in a named category
    image = w.grab().toImage();
    EXPECT_EQ(image.pixelColor(310, 113), Rgb(255, 255, 0));
    KeepPicture(image, "variable-window-pie-remainder");
}

TEST(VariableWindow, UnknownTypeIsLoggedAndLeftEmpty) {
    Sandbox box;
    auto study = MakeStudy({100, 60}, 1, "R");
    VariableWindow w(study.get(), 1, 0, nullptr);
    study->Variables[0].Type = 'S';
    w.DoCreateWindow("Segment: 1   ");
    const QImage image = w.grab().toImage();
    EXPECT_EQ(image.pixelColor(80, 100), Rgb(190, 190, 190));
    EXPECT_NE(box.LogText().find("DispVariable::WmPaint() - Unknown Type: 83\n"),
              std::string::npos);
}

}  // namespace
