#include "classlib/gui/data/StudyWindow.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QPushButton>
#include <QTest>

#include "classlib/gui/data/SegmentWindow.h"
#include "classlib/visual/PlotShapes.h"
#include "tests/support/TestSupport.h"
#include "tests/visual/StudyFixtures.h"
#include "tests/visualwindows/DemoFile.h"

namespace {

QColor ClusterColor(int index) {
    const PlotColor c = ColorOfTable(GetClusterColor(index));
    return QColor(c.R, c.G, c.B);
}

// 640 x 580 with 7 segments: 5 rows of 76 + 13 at 90, 179 ... 446; the summary bar runs from
// 90 to 535, a third of it (148 pixels) for segment 1.
TEST(StudyWindow, GridCellsSummaryBarAndButtons) {
    Sandbox box;
    auto study = MakeStudy({600, 200, 150, 100, 60, 40, 30, 20}, 7);
    StudyWindow w(study.get(), 1);
    w.show();
    EXPECT_EQ(w.windowTitle(), "Segmentation Results");
    EXPECT_EQ(w.size(), QSize(640, 580));
    const QImage image = w.grab().toImage();
    EXPECT_EQ(image.pixelColor(5, 5), Rgb(190, 190, 190));
    EXPECT_EQ(image.pixelColor(37, 150), ClusterColor(0));
    EXPECT_EQ(image.pixelColor(37, 90 + 148 + 5), ClusterColor(1));
    EXPECT_EQ(image.pixelColor(30, 150), Qt::black);  // the band's outline
    EXPECT_EQ(image.pixelColor(100, 95), Rgb(240, 240, 240));
    // Bin 9 (10 of 55): (int)(74 * 0.9 * 10 / 55) = 12 high, in the fifth bar colour.
    EXPECT_EQ(image.pixelColor(176, 164 - 6), Rgb(0, 255, 255));
    EXPECT_EQ(image.pixelColor(176, 164 - 14), Rgb(240, 240, 240));
    // Gap (640 - 320) / 5 = 64: buttons at 64, 208, 352, 496 on y 540.
    EXPECT_EQ(w.ScrollButton(StudyWindow::UP)->geometry(), QRect(64, 540, 80, 20));
    EXPECT_EQ(w.ScrollButton(StudyWindow::RIGHT)->geometry(), QRect(496, 540, 80, 20));
    EXPECT_FALSE(w.ScrollButton(StudyWindow::UP)->isVisible());
    EXPECT_TRUE(w.ScrollButton(StudyWindow::DOWN)->isVisible());
    EXPECT_TRUE(w.ScrollButton(StudyWindow::RIGHT)->isVisible());
    EXPECT_EQ(w.ScrollButton(StudyWindow::LEFT)->accessibleName(), "Left");
    KeepPicture(image, "results-grid-small");
}

TEST(StudyWindow, KeysAndButtonsScroll) {
    Sandbox box;
    auto study = MakeStudy({600, 200, 150, 100, 60, 40, 30, 20}, 7);
    StudyWindow w(study.get(), 1);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_Down);
    QTest::keyClick(&w, Qt::Key_Right);
    EXPECT_EQ(study->RowScroll, 1);
    EXPECT_EQ(study->FirstColumn, 1);
    EXPECT_TRUE(w.ScrollButton(StudyWindow::UP)->isVisible());
    EXPECT_TRUE(w.ScrollButton(StudyWindow::LEFT)->isVisible());
    QTest::keyClick(&w, Qt::Key_Down);
    QTest::keyClick(&w, Qt::Key_Down);  // the last segment is in the last row already
    EXPECT_EQ(study->RowScroll, 2);
    EXPECT_FALSE(w.ScrollButton(StudyWindow::DOWN)->isVisible());
    QTest::mouseClick(w.ScrollButton(StudyWindow::UP), Qt::LeftButton);
    QTest::mouseClick(w.ScrollButton(StudyWindow::LEFT), Qt::LeftButton);
    EXPECT_EQ(study->RowScroll, 1);
    EXPECT_EQ(study->FirstColumn, 0);
    // A resize lays the grid out again from the top left.
    w.resize(700, 600);
    EXPECT_EQ(study->RowScroll, 0);
    // A tiny one changes nothing.
    study->RowScroll = 1;
    w.resize(90, 600);
    EXPECT_EQ(study->RowScroll, 1);
}

TEST(StudyWindow, ClickOpensTheSegmentShownInThatRow) {
    Sandbox box;
    auto study = MakeStudy({600, 200, 150, 100, 60, 40, 30, 20}, 7);
    StudyWindow w(study.get(), 1);
    w.show();
    study->RowScroll = 0;
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_Down);
    QTest::keyClick(&w, Qt::Key_Up);
    QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(100, 446 + 10));
    SegmentWindow* s = w.SegmentWindowOf(5);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->windowTitle(), "Segment: 5   Selected: 40");
    EXPECT_TRUE(s->isVisible());
    QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(90, 100));       // left of the grid
    QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(100, 90 + 80));  // between rows
    EXPECT_EQ(w.SegmentWindowOf(1), nullptr);

    s->close();
    DeletePosted();
    EXPECT_EQ(w.SegmentWindowOf(5), nullptr);
    w.SegmentClosed(5);
    EXPECT_NE(box.LogText().find("ERROR: SummaryWindow is NULL\n"), std::string::npos);
}

TEST(StudyWindow, RemainderBandAndNoFile) {
    Sandbox box;
    // 90% covered: bands of 126 and 100, then an unfilled remainder of 25 at 316.
    auto study = MakeStudy({100, 50, 40}, 3);
    StudyWindow w(study.get(), 1);
    w.show();
    const QImage image = w.grab().toImage();
    EXPECT_EQ(image.pixelColor(37, 300), ClusterColor(1));
    EXPECT_EQ(image.pixelColor(37, 330), Rgb(190, 190, 190));
    EXPECT_EQ(image.pixelColor(30, 330), Qt::black);
    EXPECT_EQ(image.pixelColor(37, 345), Rgb(190, 190, 190));  // below the remainder
    KeepPicture(image, "results-grid-remainder");

    VisStudy empty;
    StudyWindow none(&empty, 1);
    none.show();
    const QImage blank = none.grab().toImage();
    int ink = 0;
    for (int x = 250; x < 390; ++x)
        ink += blank.pixelColor(x, 290) != Rgb(190, 190, 190);
    EXPECT_GT(ink, 0);  // "No File Open" in the middle
    EXPECT_FALSE(none.ScrollButton(StudyWindow::DOWN)->isVisible());
}

TEST(StudyWindow, DemoFileSortedAndUnsorted) {
    Sandbox box;
    DemoFile demo;
    ASSERT_TRUE(demo.Study);
    StudyWindow w(demo.Study.get(), 1);
    w.show();
    const QImage image = w.grab().toImage();
    // Segment 1's band begins at the first row's top in its cluster colour.
    EXPECT_EQ(image.pixelColor(37, 92), ClusterColor(demo.Study->Segments[1].Id - 1));
    KeepPicture(image, "results-grid-demo");
    w.SetSorted(1);
    EXPECT_FALSE(w.ScrollButton(StudyWindow::RIGHT)->isVisible());
    KeepPicture(w.grab().toImage(), "results-grid-demo-sorted");
}

}  // namespace
