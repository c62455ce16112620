#include "classlib/gui/data/ErrorPlotWindow.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QScrollBar>
#include <QTest>

#include "classlib/gui/data/SavePictureAction.h"
#include "classlib/visual/DispError.h"
#include "classlib/visual/ErrorPlotPicture.h"
#include "tests/support/TestSupport.h"
#include "tests/visualwindows/DemoFile.h"

namespace {

// A history of 1000 points of 10 steps: 0.5 falling to 0.05, so the range picks "%4.2f".
DispError LongHistory() {
    DispError e;
    e.ErrorArray.resize(1000);
    for (int i = 0; i < 1000; ++i)
        e.ErrorArray[std::size_t(i)] = 0.5 - 0.45 * i / 999.0;
    e.StorageSize = e.FileCounter = 1000;
    e.StepsPerPoint = 10;
    e.Maximum = 0.5;
    return e;
}

TEST(ErrorPlotWindow, DrawsGridLabelsAndLineOnTheBackground) {
    Sandbox box;
    DispError history = LongHistory();
    ErrorPlotWindow w(&history);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), "Error Plot");
    EXPECT_EQ(w.size(), QSize(750, 300));
    w.Show(1);
    const QImage image = w.grab().toImage();
    EXPECT_EQ(image.pixelColor(5, 5), Rgb(190, 190, 190));
    // Plot 67..711 x 25..244: white inside, grid line of the pen colour at x = 117.
    EXPECT_EQ(image.pixelColor(90, 40), Qt::white);
    EXPECT_EQ(image.pixelColor(117, 40), Rgb(200, 100, 100));
    EXPECT_EQ(image.pixelColor(67, 100), Qt::black);  // frame
    // Range 0.5: step 0.1 per 44-pixel division, zero at y = 201; the first value 0.5 lies at
    // 201 - 110 and is drawn in black.
    EXPECT_EQ(image.pixelColor(67, 91), Qt::black);
    // The label "0.00" sits left of the plot, on the background.
    bool labelInk = false;
    for (int x = 12; x < 60; ++x)
        labelInk = labelInk || image.pixelColor(x, 201) != Rgb(190, 190, 190);
    EXPECT_TRUE(labelInk);
    EXPECT_EQ(w.ScrollBar()->geometry(), QRect(67, 246, 645, 15));
    EXPECT_EQ(w.ScrollBar()->maximum(), 355);
    EXPECT_EQ(w.ScrollBar()->accessibleName(), "Position");
    KeepPicture(image, "error-plot-long");
}

TEST(ErrorPlotWindow, ScrollBarMovesThePositionAndCloseKeepsIt) {
    Sandbox box;
    DispError history = LongHistory();
    ErrorPlotWindow w(&history);
    w.Show(1);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QScrollBar* bar = w.ScrollBar();
    // Two clicks on the right arrow, then a page (what a click into the trough does).
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 5, 7));
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 5, 7));
    EXPECT_EQ(history.ErrorArrayIndex, 2);
    EXPECT_EQ(w.ScrollBar()->value(), 2);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(history.ErrorArrayIndex, 355);  // a page is wider than what is left
    EXPECT_EQ(history.PositionText(), "Position: 3550");
    // The last value (0.05) is in the rightmost column: 201 - (int)(220 * 0.05 / 0.5) = 179.
    const QImage end = w.grab().toImage();
    EXPECT_EQ(end.pixelColor(67 + 644, 179), Qt::black);
    KeepPicture(end, "error-plot-scrolled");

    w.close();
    EXPECT_FALSE(w.isVisible());
    w.Show(1);
    EXPECT_EQ(history.ErrorArrayIndex, 355);
    EXPECT_EQ(bar->value(), 355);
}

TEST(ErrorPlotWindow, ShortHistoryHasNoScrollRange) {
    Sandbox box;
    DispError history;
    history.ErrorArray = {0.2, 0.1};
    history.StorageSize = history.FileCounter = 2;
    history.Maximum = 0.2;
    ErrorPlotWindow w(&history);
    w.Show(1);
    EXPECT_EQ(w.ScrollBar()->maximum(), 0);
    const QImage image = w.grab().toImage();
    // Range 0.2: the top line stands for 4 of the 5 divisions, so step 0.1 and span 0.5; the
    // line ends at the second column, 0.1 at 201 - 44, drawn over the grid line there.
    EXPECT_EQ(image.pixelColor(68, 201 - 44), Qt::black);
    EXPECT_EQ(image.pixelColor(70, 201 - 44), Rgb(200, 100, 100));
}

TEST(ErrorPlotWindow, DemoFileAndSavePicture) {
    Sandbox box;
    DemoFile demo;
    ErrorPlotWindow w(demo.File.Errors.get());
    w.Show(1);
    KeepPicture(w.grab().toImage(), "error-plot-demo");

    ScriptedChooser chooser;
    const std::string path = box.Work().File("plot");
    chooser.Answers.push_back(path);
    ASSERT_EQ(w.actions().size(), 1);
    EXPECT_EQ(w.actions()[0]->text(), SavePictureAction::CAPTION);
    w.actions()[0]->trigger();
    const QImage saved(QString::fromStdString(path + ".png"));
    EXPECT_EQ(saved.size(), QSize(750, 300));
    EXPECT_EQ(saved.pixelColor(5, 5), Rgb(190, 190, 190));
}

}  // namespace
