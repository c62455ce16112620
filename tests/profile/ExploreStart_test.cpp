// The explorer started for real, the way the control center's "Explore" button starts it.
#include <gtest/gtest.h>

#include <QImage>

#include "ClassProfile/core/ProfileLayout.h"
#include "tests/profile/core/ProfileFixtures.h"
#include "tests/support/ControlCenterStart.h"

TEST(ExploreStart, ExploreButtonOpensTheControlCentersFileInTheExplorer) {
    Sandbox box;
    const std::string path = box.Work().File("explore me.ydf");
    ASSERT_EQ(WriteExplorerFile(path, 20, {"Age"}), 0);
    const std::string picture = box.Work().File("explore.png");
    // Back from the builder with a file: "Explore" replaces the control center.
    ASSERT_EQ(StartFromControlCenter(box, "KvProfile", KVPROFILE_PROGRAM,
                                     "\"CURRENT_FILE\" \"" + path + "\"", &ControlCenter::Explore,
                                     picture),
              0);

    const QImage image(QString::fromStdString(picture));
    ASSERT_FALSE(image.isNull());
    // The file was opened: its first variable is numeric, so the filter window stands beside
    // the main window in the picture, after the white gap.
    EXPECT_GE(image.width(),
              ProfileLayout::ScreenWidth() + ProfileLayout::SIDE_GAP + ProfileLayout::FILTER_WIDTH);
    EXPECT_EQ(image.pixelColor(
                  image.width() - ProfileLayout::FILTER_WIDTH - ProfileLayout::SIDE_GAP / 2, 2),
              QColor(Qt::white));
    EXPECT_EQ(box.LogText().find("Read of BDF File failed"), std::string::npos);
}
