// The visualizer started for real, the way the control center's "Visualize" button starts it.
#include <gtest/gtest.h>

#include <QImage>

#include "Visualizer/VisWindow.h"
#include "tests/support/ControlCenterStart.h"

TEST(VisualizeStart, VisualizeButtonShowsTheEmptyViewerWindow) {
    Sandbox box;
    const std::string picture = box.Work().File("visualize.png");
    ASSERT_EQ(StartFromControlCenter(box, "KvViewer", KVVIEWER_PROGRAM, "",
                                     &ControlCenter::Visualize, picture),
              0);

    const QImage image(QString::fromStdString(picture));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), VisWindow::WIDTH);
    // The grey client area, with the picture button in its middle.
    EXPECT_EQ(image.pixelColor(5, image.height() - 5), VisWindow::BACKGROUND);
    EXPECT_NE(image.pixelColor(image.width() / 2, image.height() / 2), VisWindow::BACKGROUND);
}
