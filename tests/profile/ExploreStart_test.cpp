// The explorer started for real, the way the control center's "Explore" button starts it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QImage>
#include <filesystem>

#include "ClassProfile/core/ProfileLayout.h"
#include "Integrator/core/ControlCenter.h"
#include "classlib/base/PosixLauncher.h"
#include "classlib/base/Registry.h"
#include "tests/profile/core/ProfileFixtures.h"
#include "tests/support/TestSupport.h"

TEST(ExploreStart, ExploreButtonOpensTheControlCentersFileInTheExplorer) {
    Sandbox box;
    const std::string path = box.Work().File("explore me.ydf");
    ASSERT_EQ(WriteExplorerFile(path, 20, {"Age"}), 0);
    // The base directory holds the programs the control center starts.
    const std::string base = box.Work().File("base");
    std::filesystem::create_directory(base);
    std::filesystem::create_symlink(KVPROFILE_PROGRAM, base + "/KvProfile");
    ASSERT_EQ(SetDirectory(3, base), 0);
    const std::string picture = box.Work().File("explore.png");

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Back from the builder with a file: "Explore" replaces the control center.
        setenv("KOLVANE_SCREENSHOT", picture.c_str(), 1);
        PosixLauncher launcher;
        ControlCenter center(launcher);
        center.Start("\"CURRENT_FILE\" \"" + path + "\"");
        center.Explore();
        _exit(99);  // the start failed
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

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
