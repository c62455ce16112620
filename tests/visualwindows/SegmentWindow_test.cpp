#include "classlib/gui/data/SegmentWindow.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QPushButton>
#include <QTest>

#include "classlib/gui/data/StudyWindow.h"
#include "classlib/gui/data/VariableWindow.h"
#include "tests/support/TestSupport.h"
#include "tests/visual/StudyFixtures.h"
#include "tests/visualwindows/DemoFile.h"

namespace {

void Activate(QWidget& w) {
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// 30 variables (every third categorical) in 640 x 480: 4 rows, 5 columns, 8 columns needed.
struct Fixture {
    Fixture() : Study(MakeStudy({100, 60}, 30, "RRC")) {
        Window =
            std::make_unique<SegmentWindow>(Study.get(), 1, [this](int s) { Closed.push_back(s); });
        Window->DoCreateWindow("Segment: 1   Selected: 60");
    }
    Sandbox Box;
    std::unique_ptr<VisStudy> Study;
    std::vector<int> Closed;
    std::unique_ptr<SegmentWindow> Window;
};

TEST(SegmentWindow, CellsBarsAndPies) {
    Fixture f;
    SegmentWindow& w = *f.Window;
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.size(), QSize(640, 480));
    EXPECT_EQ(w.windowTitle(), "Segment: 1   Selected: 60");
    EXPECT_EQ(w.NextButton()->geometry(), QRect(615, 15, 20, 20));
    EXPECT_TRUE(w.NextButton()->isVisible());
    EXPECT_FALSE(w.PreviousButton()->isVisible());
    const QImage image = w.grab().toImage();
    EXPECT_EQ(image.pixelColor(5, 5), Rgb(190, 190, 190));
    // Cell 0 at (40, 10): bin 9 rises (int)(10 / 55 * 76) = 13 in palette colour 0, bin 5 by 8
    // in palette colour 5; the frame one pixel outside the cell.
    EXPECT_EQ(image.pixelColor(125, 80), Rgb(0, 0, 255));
    EXPECT_EQ(image.pixelColor(89, 81), Rgb(165, 140, 0));
    EXPECT_EQ(image.pixelColor(45, 20), Rgb(240, 240, 240));
    EXPECT_EQ(image.pixelColor(39, 40), Qt::black);
    // Cell 2 (categorical) at (264, 10): pie centre (304, 52); the counts 1 and 2 of 55 leave
    // the rest of both pies in palette colour 2.
    EXPECT_EQ(image.pixelColor(284, 52), Rgb(255, 255, 0));
    KeepPicture(image, "segment-window-small");
}

TEST(SegmentWindow, PagingWithButtonsAndKeys) {
    Fixture f;
    SegmentWindow& w = *f.Window;
    Activate(w);
    QTest::mouseClick(w.NextButton(), Qt::LeftButton);
    EXPECT_EQ(w.FirstColumn(), 1);
    EXPECT_TRUE(w.PreviousButton()->isVisible());
    QTest::keyClick(&w, Qt::Key_Right);
    QTest::keyClick(&w, Qt::Key_Right);
    QTest::keyClick(&w, Qt::Key_Right);  // the last column is in view: no further
    EXPECT_EQ(w.FirstColumn(), 3);
    EXPECT_FALSE(w.NextButton()->isVisible());
    EXPECT_EQ(w.Page().Cells.front().Variable, 3);
    QTest::mouseClick(w.PreviousButton(), Qt::LeftButton);
    EXPECT_EQ(w.FirstColumn(), 2);
    EXPECT_TRUE(w.NextButton()->isVisible());
    QTest::keyClick(&w, Qt::Key_Left);
    QTest::keyClick(&w, Qt::Key_Left);
    QTest::keyClick(&w, Qt::Key_Left);
    EXPECT_EQ(w.FirstColumn(), 0);
    EXPECT_FALSE(w.PreviousButton()->isVisible());
}

TEST(SegmentWindow, ClickOpensVariableWindowsAndCloseTellsTheStudy) {
    Fixture f;
    SegmentWindow& w = *f.Window;
    QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(50, 20));
    VariableWindow* v = w.VariableWindowOf(0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->windowTitle(), "Segment: 1   ");
    EXPECT_EQ(v->size(), QSize(600, 470));
    QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(50, 20));  // open: only focused
    EXPECT_EQ(w.VariableWindowOf(0), v);
    QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(270, 20));
    ASSERT_NE(w.VariableWindowOf(2), nullptr);
    EXPECT_EQ(w.VariableWindowOf(2)->size(), QSize(600, 380));
    QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(135, 20));  // the gap between cells
    EXPECT_EQ(w.VariableWindowOf(1), nullptr);
    // The press action of a cell's hotspot opens the variable too.
    ASSERT_EQ(w.CellHotspots().size(), 20u);
    PlotHotspot* second = w.CellHotspots()[1];
    EXPECT_EQ(second->accessibleName(), "V1");
    QAccessible::queryAccessibleInterface(second)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    // The press may be animated: wait for the click it ends in.
    EXPECT_TRUE(QTest::qWaitFor([&w] { return w.VariableWindowOf(1) != nullptr; }, 2000));

    v->close();
    DeletePosted();
    EXPECT_EQ(w.VariableWindowOf(0), nullptr);
    w.VariableClosed(0);
    EXPECT_NE(f.Box.LogText().find("ERROR: PlotObject is NULL\n"), std::string::npos);

    w.close();
    EXPECT_EQ(f.Closed, std::vector<int>{1});
    EXPECT_EQ(w.VariableWindowOf(2), nullptr);
}

TEST(SegmentWindow, OpenedFromTheDemoGrid) {
    Sandbox box;
    DemoFile demo;
    const std::unique_ptr<StudyWindow> owned(StudyWindow::PlotAll(demo.Study.get(), 1));
    StudyWindow& grid = *owned;
    grid.show();
    grid.OpenSegment(1);
    SegmentWindow* s = grid.SegmentWindowOf(1);
    ASSERT_NE(s, nullptr);
    const VisStudy::Segment& seg = demo.Study->Segments[1];
    EXPECT_EQ(s->windowTitle().toStdString(),
              "Segment: " + std::to_string(seg.Id) +
                  "   Selected: " + std::to_string(seg.SelectedTotals[0]));
    KeepPicture(s->grab().toImage(), "segment-window-demo");
    // A second open only redraws the same window.
    grid.OpenSegment(1);
    EXPECT_EQ(grid.SegmentWindowOf(1), s);
    // One variable window of each kind the demo has.
    for (const SegmentPage::Cell& cell : s->Page().Cells) {
        const bool categorical = cell.Categorical;
        if (s->VariableWindowOf(cell.Variable))
            continue;
        s->OpenVariable(cell.Variable);
        KeepPicture(s->VariableWindowOf(cell.Variable)->grab().toImage(),
                    QString("variable-window-demo-") + (categorical ? "pie" : "bars") + "-" +
                        QString::number(cell.Variable));
    }
    s->close();
    DeletePosted();
    EXPECT_EQ(grid.SegmentWindowOf(1), nullptr);
}

}  // namespace
