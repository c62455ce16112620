// The visualizer started for real, the way the control center's "Visualize" button starts it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <filesystem>

#include "Integrator/core/ControlCenter.h"
#include "Visualizer/VisWindow.h"
#include "Visualizer/core/VisLayout.h"
#include "classlib/base/PosixLauncher.h"
#include "classlib/base/Registry.h"
#include "tests/support/TestSupport.h"

TEST(VisualizeStart, VisualizeButtonShowsTheEmptyViewerWindow) {
    Sandbox box;
    const std::string base = box.Work().File("base");
    std::filesystem::create_directory(base);
    std::filesystem::create_symlink(KVVIEWER_PROGRAM, base + "/KvViewer");
    ASSERT_EQ(SetDirectory(3, base), 0);
    const std::string picture = box.Work().File("visualize.png");

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("KOLVANE_SCREENSHOT", picture.c_str(), 1);
        PosixLauncher launcher;
        ControlCenter center(launcher);
        center.Start("");
        center.Visualize();
        _exit(99);  // the start failed
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    const QImage image(QString::fromStdString(picture));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), VisWindow::WIDTH);
    // The grey client area, with the picture button in its middle.
    EXPECT_EQ(image.pixelColor(5, image.height() - 5), VisWindow::BACKGROUND);
    EXPECT_NE(image.pixelColor(image.width() / 2, image.height() / 2), VisWindow::BACKGROUND);
}
