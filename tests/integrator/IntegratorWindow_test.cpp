/*
 * Tests the control center window: its size, the button layout and menus, launching each button's
 * program, press and release handling, web help and About, Exit, the drawn picture, the button
 * art, and keyboard use. Every test builds Fixture, which sets directory 3 to /opt/kolvane,
 * BROWSER and the web site key, then starts the center with a current file. Launch paths,
 * arguments and the help address are therefore fixed. Launches go to a recording launcher, so no
 * program actually starts.
 */
#include "Integrator/IntegratorWindow.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <cstdlib>

#include "Integrator/AboutDialog.h"
#include "Integrator/ButtonPanel.h"
#include "Integrator/core/ControlCenter.h"
#include "classlib/base/Registry.h"
#include "classlib/base/Routines.h"
#include "classlib/gui/ButtonArt.h"
#include "classlib/gui/PictureButton.h"
#include "tests/support/TestSupport.h"

namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A control center returned to with a file, so no log clearing and no update check.
struct Fixture {
    // Members are built in declaration order, so Box, Messages and Launcher already exist when
    // Center takes the Launcher and Window takes the Center.
    Fixture() : Center(Launcher), Window(Center) {
        SetDirectory(3, "/opt/kolvane");
        setenv("BROWSER", "/usr/bin/test-browser", 1);
        RegistrySet(RegistryRoot::ClassesRoot, ControlCenter::WEB_SITE_KEY,
                    std::string("https://kolvane.example"));
        // The current file's path contains a space, and Profile and Trainer must pass it on
        // quoted.
        Center.Start("\"CURRENT_FILE\" \"/data/my survey.ydf\"");
        Window.show();
    }
    ~Fixture() { unsetenv("BROWSER"); }
    Sandbox Box;
    RecordingMessages Messages;
    RecordingLauncher Launcher;
    ControlCenter Center;
    IntegratorWindow Window;
};

TEST(IntegratorWindow, GeometryAndMenu) {
    Fixture f;
    EXPECT_EQ(f.Window.windowTitle(), "KvMining Mining Central");
    EXPECT_EQ(f.Window.size(), QSize(810, 300));
    // Entries for slots 0 and 4 are unused because those slots have no button. The others sit 190
    // apart at y 40, each 150 by 150.
    const int xs[ButtonPanel::SLOTS] = {0, 40, 230, 420, 0, 610};
    for (int slot = 0; slot < ButtonPanel::SLOTS; ++slot) {
        SCOPED_TRACE(slot);
        PictureButton* b = f.Window.Panel()->Button(slot);
        if (slot == 0 || slot == 4) {
            EXPECT_EQ(b, nullptr);
            continue;
        }
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->geometry(), QRect(xs[slot], 40, 150, 150));
        EXPECT_EQ(b->Id(), slot);
        // State 1 is the raised button, and 0 while pressed, as the next test shows.
        EXPECT_EQ(b->State(), 1);
    }
    EXPECT_EQ(f.Window.MenuAction(ControlCenter::COMMAND_EXIT)->text(), "Exit");
    EXPECT_EQ(f.Window.MenuAction(ControlCenter::COMMAND_WEB_HELP)->text(), "Web Help");
    EXPECT_EQ(f.Window.MenuAction(ControlCenter::COMMAND_ABOUT)->text(), "About Kolvane");
    QStringList bar;
    for (QAction* a : f.Window.menuBar()->actions())
        bar << a->text();
    EXPECT_EQ(bar, (QStringList{"Exit", "Help"}));
}

TEST(IntegratorWindow, PressAndReleaseStartsEachButtonsProgram) {
    Fixture f;
    // Every launch passes RETURN_NAME with the control center's quoted path. Profile and Trainer
    // also pass CURRENT_FILE with the fixture's file.
    const std::string ret = "\"/opt/kolvane/Kolvane\"";
    struct Case {
        int Slot;
        bool Replace;
        std::string Path;
        std::vector<std::string> Args;
    };
    const Case cases[] = {
        {1, true, "/opt/kolvane/KvBuilder", {"\"RETURN_NAME\"", ret}},
        {2,
         true,
         "/opt/kolvane/KvProfile",
         {"\"RETURN_NAME\"", ret, "\"CURRENT_FILE\"", "\"/data/my survey.ydf\""}},
        {3,
         true,
         "/opt/kolvane/KvTrainer",
         {"\"RETURN_NAME\"", ret, "\"CURRENT_FILE\"", "\"/data/my survey.ydf\""}},
        {5, true, "/opt/kolvane/KvViewer", {"\"RETURN_NAME\"", ret}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Slot);
        PictureButton* b = f.Window.Panel()->Button(c.Slot);
        const QImage released = b->grab().toImage();
        QTest::mousePress(b, Qt::LeftButton, {}, QPoint(75, 75));
        EXPECT_EQ(b->State(), 0);
        EXPECT_NE(b->grab().toImage(), released);  // the pressed picture is shown
        // The press alone must start nothing; clearing here lets the release's launch be counted
        // alone.
        f.Launcher.Calls.clear();
        QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(75, 75));
        EXPECT_EQ(b->State(), 1);
        ASSERT_EQ(f.Launcher.Calls.size(), 1u);
        EXPECT_EQ(f.Launcher.Calls[0].Replace, c.Replace);
        EXPECT_EQ(f.Launcher.Calls[0].Path, c.Path);
        EXPECT_EQ(f.Launcher.Calls[0].Args, c.Args);
    }
    // The recorded starts "failed", so the window stayed and said so.
    EXPECT_EQ(f.Messages.Shown.size(), 4u);
}

TEST(IntegratorWindow, ReleaseElsewhereRaisesTheButtonWithoutAction) {
    Fixture f;
    PictureButton* b = f.Window.Panel()->Button(1);
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(20, 20));
    // The release point is relative to button 1, so x 400 lies outside its 150-pixel width and the
    // button rises without launching.
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(400, 20));  // over the next button
    EXPECT_EQ(b->State(), 1);
    EXPECT_TRUE(f.Launcher.Calls.empty());
    // A release without a press does nothing either.
    QTest::mouseRelease(f.Window.Panel()->Button(2), Qt::LeftButton, {}, QPoint(75, 75));
    EXPECT_TRUE(f.Launcher.Calls.empty());
}

TEST(IntegratorWindow, WebHelpAndAboutFromTheMenu) {
    Fixture f;
    f.Window.MenuAction(ControlCenter::COMMAND_WEB_HELP)->trigger();
    ASSERT_EQ(f.Launcher.Calls.size(), 1u);
    // The help address is the web site key followed by /Help/HelpHome.htm, opened with one
    // launcher call.
    EXPECT_EQ(f.Launcher.Calls[0].Args,
              std::vector<std::string>{"https://kolvane.example/Help/HelpHome.htm"});

    f.Window.MenuAction(ControlCenter::COMMAND_ABOUT)->trigger();
    QPointer<AboutDialog> about = f.Window.About();
    ASSERT_FALSE(about.isNull());
    f.Window.MenuAction(ControlCenter::COMMAND_ABOUT)->trigger();
    // A second trigger while the dialog is open returns the same dialog instead of a new one.
    EXPECT_EQ(f.Window.About(), about.data());  // at most one open
    EXPECT_FALSE(about->isModal());
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->windowTitle(), "About Kolvane Control Center");
    EXPECT_EQ(about->VersionBox()->text(), "1.1.1126");
    EXPECT_TRUE(about->VersionBox()->isReadOnly());

    QTest::mouseClick(about->findChild<QPushButton*>("IDOK"), Qt::LeftButton);
    // OK schedules the dialog's deletion. Delivering deferred deletes makes the QPointer null, and
    // the log line shows the OK handler ran.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(about.isNull());
    EXPECT_TRUE(Contains(f.Box.LogText(), "Got the idok\n"));
}

TEST(IntegratorWindow, ExitClosesTheWindow) {
    Fixture f;
    ASSERT_TRUE(f.Window.isVisible());
    f.Window.MenuAction(ControlCenter::COMMAND_EXIT)->trigger();
    EXPECT_FALSE(f.Window.isVisible());
}

TEST(IntegratorWindow, ScreenshotShowsBackgroundButtonsAndCaptions) {
    Fixture f;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.Window));
    const QImage shot = f.Window.grab().toImage();
    const char* dir = std::getenv("KOLVANE_BINARY_DIR");
    // The screenshot goes to KOLVANE_BINARY_DIR from the environment if set, otherwise to the
    // build-time value.
    shot.save(QString(dir ? dir : KOLVANE_BINARY_DIR) + "/integrator-window.png");

    const QPoint panel = f.Window.Panel()->mapTo(&f.Window, QPoint(0, 0));
    EXPECT_EQ(shot.pixelColor(panel + QPoint(10, 10)), QColor(150, 150, 180));
    // x 205 falls in the gap between button 1 (40 to 189) and button 2 (230 to 379), so it shows
    // the panel background.
    EXPECT_EQ(shot.pixelColor(panel + QPoint(205, 120)), QColor(150, 150, 180));  // between

    // Each button shows the top-left 150 x 150 of its released picture.
    const char* pictures[] = {"", "BUILDERUP", "EXPLOREUP", "CLUSTERUP", "", "VISUALIZEUP"};
    for (int slot : {1, 2, 3, 5}) {
        SCOPED_TRACE(slot);
        const QImage picture = ButtonArt::Picture(pictures[slot]);
        const QPoint at = panel + f.Window.Panel()->Button(slot)->pos();
        // The pictures are 152 by 152, so only points inside the top-left 150 by 150 are compared.
        for (QPoint p : {QPoint(75, 75), QPoint(30, 110), QPoint(149, 149), QPoint(10, 70)}) {
            EXPECT_EQ(shot.pixelColor(at + p), picture.pixelColor(p));
        }
        // The caption is drawn centred under the button: dark pixels inside its box.
        const QRect caption = f.Window.Panel()->CaptionRect(slot).translated(panel);
        // The caption box is centred on the button within one pixel and starts 10 pixels below its
        // 150-pixel height.
        EXPECT_NEAR(caption.center().x(), at.x() + 75, 1);
        EXPECT_EQ(caption.top(), at.y() + 160);
        int dark = 0;
        for (int y = caption.top(); y <= caption.bottom(); ++y) {
            for (int x = caption.left(); x <= caption.right(); ++x) {
                if (qGray(shot.pixel(x, y)) < 60)
                    ++dark;
            }
        }
        // A gray value under 60 counts as dark, and more than 20 dark pixels means text was drawn.
        EXPECT_GT(dark, 20);
    }
}

// Each of the eight pictures is 152 by 152, in RGB888, and differs from every one before it.
TEST(ButtonArt, PicturesAre24BitAndDistinct) {
    const char* names[] = {"BUILDERUP", "BUILDERDOWN", "EXPLOREUP",   "EXPLOREDOWN",
                           "CLUSTERUP", "CLUSTERDOWN", "VISUALIZEUP", "VISUALIZEDOWN"};
    std::vector<QImage> images;
    for (const char* n : names) {
        QImage image = ButtonArt::Picture(n);
        EXPECT_EQ(image.size(), QSize(152, 152));
        EXPECT_EQ(image.format(), QImage::Format_RGB888);
        for (const QImage& other : images)
            EXPECT_NE(image, other) << n;
        images.push_back(image);
    }
}

TEST(IntegratorWindow, TabReachesTheButtonsAndSpaceStartsOne) {
    Fixture f;
    f.Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.Window));
    // From the first button, Tab walks the four in their order and shows where it is.
    // A window that opens with the focus on a button shows no frame until Tab moves it.
    PictureButton* first = f.Window.Panel()->Button(1);
    const QImage opened = first->grab().toImage();
    first->clearFocus();
    EXPECT_EQ(first->grab().toImage(), opened);
    // Focus with the Tab reason makes the button show its frame, as Tab itself would.
    first->setFocus(Qt::TabFocusReason);
    std::vector<int> reached;
    for (int k = 0; k < 4; ++k) {
        auto* focused = dynamic_cast<PictureButton*>(QApplication::focusWidget());
        ASSERT_NE(focused, nullptr) << k;
        reached.push_back(focused->Id());
        // The dotted focus frame: a dark pixel where the released picture is not dark.
        const QImage shown = focused->grab().toImage();
        focused->clearFocus();
        const QImage plain = focused->grab().toImage();
        focused->setFocus(Qt::TabFocusReason);
        int changed = 0;
        for (int y = 0; y < PictureButton::SIZE; ++y) {
            for (int x = 0; x < PictureButton::SIZE; ++x)
                changed += shown.pixel(x, y) != plain.pixel(x, y);
        }
        // More than 100 pixels differ between the focused and unfocused grabs, so a frame was
        // drawn.
        EXPECT_GT(changed, 100) << focused->Id();
        // Tab moves on from the focused widget, skipping the empty slots, so it reaches 1, 2, 3
        // and 5.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(reached, (std::vector<int>{1, 2, 3, 5}));
    f.Window.Panel()->Button(2)->setFocus();
    // Space on the focused button acts like a click and records a single KvProfile launch.
    QTest::keyClick(f.Window.Panel()->Button(2), Qt::Key_Space);
    ASSERT_EQ(f.Launcher.Calls.size(), 1u);
    EXPECT_EQ(f.Launcher.Calls[0].Path, "/opt/kolvane/KvProfile");
    // Ctrl+Q leaves, F1 opens the web help.
    EXPECT_EQ(f.Window.MenuAction(ControlCenter::COMMAND_EXIT)->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_Q));
    f.Launcher.Calls.clear();
    // F1 opens the web help through the BROWSER set in Fixture.
    QTest::keyClick(&f.Window, Qt::Key_F1);
    ASSERT_EQ(f.Launcher.Calls.size(), 1u);
    EXPECT_EQ(f.Launcher.Calls[0].Path, "/usr/bin/test-browser");
}

}  // namespace
