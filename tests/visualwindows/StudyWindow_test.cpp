#include "classlib/gui/data/StudyWindow.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPushButton>
#include <QTest>

#include "classlib/gui/data/PlotPainter.h"
#include "classlib/gui/data/SegmentWindow.h"
#include "classlib/visual/PlotShapes.h"
#include "classlib/visual/StudyLayout.h"
#include "tests/support/TestSupport.h"
#include "tests/visual/StudyFixtures.h"
#include "tests/visualwindows/DemoFile.h"

namespace {

std::unique_ptr<StudyWindow> TopLevel(VisStudy* study) {
    return std::unique_ptr<StudyWindow>(StudyWindow::PlotAll(study, 1));
}

QColor ClusterColor(int index) {
    const PlotColor c = ColorOfTable(GetClusterColor(index));
    return QColor(c.R, c.G, c.B);
}

// 640 x 580 with 7 segments: 5 rows of 76 + 13 at 90, 179 ... 446; the summary bar runs from
// 90 to 535, a third of it (148 pixels) for segment 1.
TEST(StudyWindow, GridCellsSummaryBarAndButtons) {
    Sandbox box;
    auto study = MakeStudy({600, 200, 150, 100, 60, 40, 30, 20}, 7);
    const auto owned = TopLevel(study.get());
    ASSERT_NE(owned, nullptr);
    StudyWindow& w = *owned;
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
    const auto owned = TopLevel(study.get());
    ASSERT_NE(owned, nullptr);
    StudyWindow& w = *owned;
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
    const auto owned = TopLevel(study.get());
    ASSERT_NE(owned, nullptr);
    StudyWindow& w = *owned;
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
    const auto owned = TopLevel(study.get());
    ASSERT_NE(owned, nullptr);
    StudyWindow& w = *owned;
    w.show();
    const QImage image = w.grab().toImage();
    EXPECT_EQ(image.pixelColor(37, 300), ClusterColor(1));
    EXPECT_EQ(image.pixelColor(37, 330), Rgb(190, 190, 190));
    EXPECT_EQ(image.pixelColor(30, 330), Qt::black);
    EXPECT_EQ(image.pixelColor(37, 345), Rgb(190, 190, 190));  // below the remainder
    KeepPicture(image, "results-grid-remainder");

    // A study emptied under its window.
    auto emptied = MakeStudy({100, 50, 40}, 3);
    const auto owned2 = TopLevel(emptied.get());
    StudyWindow& none = *owned2;
    emptied->ResetVars();
    none.SetSorted(0);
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
    const auto owned = TopLevel(demo.Study.get());
    ASSERT_NE(owned, nullptr);
    StudyWindow& w = *owned;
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

// In the viewer the grid is a child window of the main window's client area (mode 2): it draws
// inside its parent and takes clicks there.
TEST(StudyWindow, ChildWindowDrawsInsideItsParent) {
    Sandbox box;
    auto study = MakeStudy({600, 200, 150, 100, 60, 40, 30, 20}, 7);
    QWidget parent;
    parent.resize(700, 650);
    parent.show();
    const std::unique_ptr<StudyWindow> w(StudyWindow::PlotAll(study.get(), 2, &parent));
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isWindow());
    EXPECT_EQ(w->parentWidget(), &parent);
    EXPECT_EQ(study->WindowMode, 2);
    EXPECT_TRUE(w->isVisible());
    w->move(20, 10);
    const QImage image = parent.grab().toImage();
    EXPECT_EQ(image.pixelColor(20 + 37, 10 + 150), ClusterColor(0));
    EXPECT_EQ(image.pixelColor(20 + 100, 10 + 95), Rgb(240, 240, 240));
    QTest::mouseClick(w.get(), Qt::LeftButton, {}, QPoint(100, 95));
    EXPECT_NE(w->SegmentWindowOf(1), nullptr);
}

// Ten study windows at once; an eleventh is refused with the log line and nothing else ends.
// Closing one frees only its own slot.
TEST(StudyWindow, TenStudyWindowsAtMost) {
    Sandbox box;
    auto study = MakeStudy({100, 50, 40}, 3);
    std::vector<std::unique_ptr<StudyWindow>> windows;
    for (int i = 0; i < MAX_STUDY_PTR; ++i) {
        windows.emplace_back(StudyWindow::PlotAll(study.get(), 1));
        ASSERT_NE(windows.back(), nullptr) << i;
    }
    EXPECT_EQ(StudyWindow::PlotAll(study.get(), 1), nullptr);
    EXPECT_NE(box.LogText().find("VisStudy::SegCreateWindow() - MAX_STUDY_PTR exceeded.\n"),
              std::string::npos);
    windows[3].reset();
    windows[3].reset(StudyWindow::PlotAll(study.get(), 1));
    EXPECT_NE(windows[3], nullptr);
    EXPECT_EQ(StudyWindow::PlotAll(study.get(), 1), nullptr);
    // The other windows still draw their grid.
    EXPECT_EQ(windows[0]->grab().toImage().pixelColor(37, 300), ClusterColor(1));
    windows.clear();
    const std::unique_ptr<StudyWindow> again(StudyWindow::PlotAll(study.get(), 1));
    EXPECT_NE(again, nullptr);
}

// Three-digit segment numbers, seven-digit counts and 100.0% end before the first cell, which
// would cover what overhangs: the column left of the cells keeps the background.
TEST(StudyWindow, RowLabelsFitBeforeTheFirstCell) {
    Sandbox box;
    auto study = MakeStudy({9876543, 9876543, 1234567}, 3);
    study->Segments[1].Id = 123;
    study->Segments[2].Id = 456;
    const auto owned = TopLevel(study.get());
    ASSERT_NE(owned, nullptr);
    StudyWindow& w = *owned;
    w.show();
    const QImage image = w.grab().toImage();
    constexpr int room = StudyLayout::GRID_LEFT - StudyLayout::ROW_LABEL_X - 1;
    for (const char* text : {"ID# 123", "9876543", "100.0%", "1234567", " 12.5%"}) {
        const QFont fitted = PlotPainter::FitToWidth(w.font(), text, room);
        EXPECT_LE(QFontMetrics(fitted).horizontalAdvance(text), room) << text;
        EXPECT_GE(QFontInfo(fitted).pixelSize(), PlotPainter::MIN_PIXELS + 1) << text;
    }
    const int top = StudyLayout::TOP_MARGIN + StudyLayout::FIRST_ROW_OFFSET;
    int ink = 0;
    for (int y = top; y < top + 2 * StudyLayout::CELL_HEIGHT; ++y) {
        EXPECT_EQ(image.pixelColor(StudyLayout::GRID_LEFT - 1, y), Rgb(190, 190, 190)) << y;
        for (int x = StudyLayout::ROW_LABEL_X; x < StudyLayout::GRID_LEFT - 1; ++x)
            ink += image.pixelColor(x, y) != Rgb(190, 190, 190);
    }
    EXPECT_GT(ink, 100);  // the labels are there
    KeepPicture(image, "results-grid-wide-labels");
}
