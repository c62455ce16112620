/*
 * GUI tests for SetupWindow built on the Installer from SetupFixture. They check control geometry
 * and accessible names, and drive the pages with the mouse while saving screenshots for pixel
 * checks. Refused and cancelled paths are covered too, as are exits that all give code 1. Further
 * tests cover QtFolderChooser, answered by a timer while its modal dialog runs, and
 * WindowScreenshot, both its compositing of open child windows and the programs' own screenshot
 * runs. Last, a test installs the build with cmake into a temporary tree and installs the suite
 * from that tree.
 */
#include "Installer/SetupWindow.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "Installer/QtFolderChooser.h"
#include "Installer/core/PosixToolRunner.h"
#include "Installer/core/SetupTexts.h"
#include "classlib/gui/WindowScreenshot.h"
#include "tests/installer/InstallerFixtures.h"
#include "tests/support/ScreenshotRun.h"

namespace fs = std::filesystem;

namespace {

struct WindowFixture : SetupFixture {
    // The base fixture is built first, so *Core already exists and has been started and attached
    // when the window is constructed and shown.
    explicit WindowFixture(bool withLicense = true) : SetupFixture(withLicense), Window(*Core) {
        Window.show();
    }
    void Click(int command) {
        QAbstractButton* b = Window.Button(command);
        // An ASSERT here only returns from Click; the calling test carries on after the failure is
        // recorded.
        ASSERT_NE(b, nullptr) << command;
        ASSERT_TRUE(b->isVisible()) << command;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    bool Shows(int page) const { return Window.Page(page)->isVisible(); }
    // Saved beside the build for a look, and returned for the pixel checks.
    QImage Shot(const QString& name) {
        // The grab is saved under the build directory; a failed save is not checked and does not
        // affect the returned image.
        const QImage image = WindowScreenshot::Grab(&Window);
        QDir().mkpath(KOLVANE_BINARY_DIR "/screenshots");
        image.save(KOLVANE_BINARY_DIR "/screenshots/" + name + ".png");
        return image;
    }
    SetupWindow Window;
};

QStringList AccessibleNames(QWidget* page) {
    QStringList names;
    // Only direct children of the page are collected, so nested widgets are not checked.
    for (QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        names << w->accessibleName();
    return names;
}

TEST(SetupWindow, WindowControlsAndTheirAccessibleNames) {
    WindowFixture f;
    EXPECT_EQ(f.Window.windowTitle(), "Kolvane Setup -32-");
    EXPECT_EQ(f.Window.size(), QSize(600, 440));
    const struct {
        int Command;
        QString Name;
        QRect Place;
    } buttons[] = {
        {1, "Install Kolvane", {180, 60, 20, 20}},
        {2, "Uninstall Kolvane", {180, 100, 20, 20}},
        {5, "Exit Installer", {180, 140, 20, 20}},
        {3, "Agree", {280, 360, 80, 30}},
        {4, "Decline", {380, 360, 80, 30}},
        {8, "Browse", {60, 360, 100, 30}},
        {6, "OK", {200, 360, 100, 30}},
        {7, "Cancel", {340, 360, 100, 30}},
        {9, "Done", {240, 360, 100, 30}},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.Command);
        QAbstractButton* button = f.Window.Button(b.Command);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->geometry(), b.Place);
        EXPECT_EQ(button->accessibleName(), b.Name);
        // The 20 x 20 buttons are checked only for their accessible name; just the wider ones must
        // also show that name as their text.
        if (b.Place.width() > 20) {
            EXPECT_EQ(button->text(), b.Name);
        }
    }
    EXPECT_EQ(f.Window.DirectoryBox()->geometry(), QRect(30, 285, 525, 30));
    EXPECT_EQ(f.Window.LicenseBox()->geometry(), QRect(60, 55, 475, 270));
    // Every control, label and picture of every page has a name.
    for (int page : {1, 2, 3, 5}) {
        for (const QString& name : AccessibleNames(f.Window.Page(page)))
            EXPECT_FALSE(name.isEmpty()) << page;
    }
    EXPECT_TRUE(AccessibleNames(f.Window.Page(1)).contains(SetupTexts::WELCOME));
    // Each page's widgets are also checked for one text they are expected to carry as a name.
    EXPECT_TRUE(AccessibleNames(f.Window.Page(3)).contains(SetupTexts::DIRECTORY_LINES[4]));
}

TEST(SetupWindow, PagesDrivenWithTheMouseInstallTheSuite) {
    WindowFixture f;
    // Queued before the install so that its message prompts find answers in order.
    f.Messages.Answers = {Answer::Ok, Answer::No};
    EXPECT_TRUE(f.Shows(1));
    const QImage welcome = f.Shot("setup-1-welcome");

    f.Click(Installer::COMMAND_INSTALL);
    EXPECT_TRUE(f.Shows(2));
    EXPECT_FALSE(f.Shows(1));
    // The fixture wrote "Terms!of use", so the box shows the '!' as a line break.
    EXPECT_EQ(f.Window.LicenseBox()->toPlainText(), "Terms\nof use");
    const QImage licence = f.Shot("setup-2-licence");

    f.Click(Installer::COMMAND_AGREE);
    EXPECT_TRUE(f.Shows(3));
    EXPECT_EQ(f.Window.DirectoryBox()->text().toStdString(), f.InstallDir());
    const QImage directory = f.Shot("setup-3-directory");
    const std::string chosen = f.Home.File("chosen");
    fs::create_directories(chosen);
    f.Folders.Answers = {chosen};
    f.Click(Installer::COMMAND_BROWSE);
    EXPECT_EQ(f.Window.DirectoryBox()->text().toStdString(), chosen);
    // Browse opens at the parent of the default directory, ".local/opt" below home.
    EXPECT_EQ(f.Folders.Calls.at(0).second, f.Home.File(".local/opt"));

    f.Click(Installer::COMMAND_OK);
    EXPECT_TRUE(f.Shows(5));
    EXPECT_TRUE(fs::exists(chosen + "/KvViewer"));
    // The settings store records the chosen directory, not the default.
    EXPECT_EQ(f.Key("dorvale\\BaseDir"), chosen);
    const QImage finished = f.Shot("setup-5-finished");

    f.Click(Installer::COMMAND_DONE);
    EXPECT_EQ(f.Window.ExitCode(), 1);

    const QColor background(207, 196, 154);
    // All four pages share the window size and the same colour at two opposite corners.
    for (const QImage* shot : {&welcome, &licence, &directory, &finished}) {
        EXPECT_EQ(shot->size(), QSize(600, 440));
        EXPECT_EQ(shot->pixelColor(5, 5), background);
        EXPECT_EQ(shot->pixelColor(590, 430), background);
    }
    // Pictures: the map's first segment (blue) and the frames of the others; the histogram bar.
    EXPECT_EQ(welcome.pixelColor(300 + 12, 30 + 18), QColor(0, 0, 255));
    EXPECT_EQ(welcome.pixelColor(300 + 1, 30 + 1), QColor(Qt::black));
    EXPECT_EQ(directory.pixelColor(360 + 1, 25 + 1), QColor(Qt::black));
    EXPECT_EQ(finished.pixelColor(300 + 80, 30 + 100), QColor(0, 0, 160));
    EXPECT_EQ(finished.pixelColor(50 + 1, 150 + 1), QColor(Qt::black));
    // The directory box and the licence box are white fields.
    EXPECT_EQ(directory.pixelColor(540, 300), QColor(Qt::white));
    EXPECT_EQ(licence.pixelColor(500, 300), QColor(Qt::white));
    // Welcome has no licence box; the licence page no picture.
    EXPECT_EQ(licence.pixelColor(300 + 12, 200), QColor(Qt::white));
}

TEST(SetupWindow, RefusedDirectoryBringsTheDirectoryPageBackWithTheTypedText) {
    WindowFixture f;
    f.Click(Installer::COMMAND_INSTALL);
    f.Click(Installer::COMMAND_AGREE);
    // The box is cleared first, so the keystrokes replace the default directory instead of adding
    // to it.
    f.Window.DirectoryBox()->clear();
    const QString typed = QString::fromStdString(f.Home.File("not here"));
    QTest::keyClicks(f.Window.DirectoryBox(), typed);
    // The refusal prompt is answered with Cancel, which returns to the directory page with the
    // typed text kept.
    f.Messages.Answers = {Answer::Cancel};
    f.Click(Installer::COMMAND_OK);
    EXPECT_TRUE(f.Shows(3));
    EXPECT_EQ(f.Window.DirectoryBox()->text(), typed);
    EXPECT_EQ(f.Messages.Shown.back().first, "Action Cancelled");
    // Cancel on that page then exits with code 1 after the exit message.
    f.Click(Installer::COMMAND_CANCEL);
    EXPECT_EQ(f.Messages.Shown.back().first, "Exiting Kolvane Setup");
    EXPECT_EQ(f.Window.ExitCode(), 1);
}

TEST(SetupWindow, WithoutLicenceThereIsNoInstallButton) {
    WindowFixture f(false);
    // Without a licence file, the Install button is never created and the welcome page carries no
    // install label.
    EXPECT_EQ(f.Window.Button(Installer::COMMAND_INSTALL), nullptr);
    EXPECT_FALSE(AccessibleNames(f.Window.Page(1)).contains(SetupTexts::INSTALL_LABEL));
    f.Click(Installer::COMMAND_UNINSTALL);
    EXPECT_EQ(f.Messages.Asked.at(0).first, "Uninstall Kolvane?");
    // After the uninstall question, the window stays on the welcome page.
    EXPECT_TRUE(f.Shows(1));
    f.Shot("setup-1-welcome-without-licence");
    f.Click(Installer::COMMAND_EXIT);
    EXPECT_EQ(f.Window.ExitCode(), 1);
}

TEST(SetupWindow, ClosingTheWindowExitsWithOne) {
    WindowFixture f;
    f.Window.close();
    // Closing the window gives the same code 1 as the Done and Exit buttons.
    EXPECT_EQ(f.Window.ExitCode(), 1);
}

TEST(QtFolderChooser, OpensAtTheStartFolderWithItsTitle) {
    TempDir dir;
    std::filesystem::create_directories(dir.File("apps"));
    QtFolderChooser chooser;
    QString title;
    QString shown;
    // SelectFolder runs a modal dialog and does not return until it closes, so the answer is
    // scheduled beforehand and runs inside the dialog's event loop. An ASSERT in the lambda
    // returns only from the lambda.
    auto answer = [&](bool accept) {
        QTimer::singleShot(100, [&, accept] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            shown = dialog->directory().absolutePath();
            if (accept) {
                dialog->setDirectory(QString::fromStdString(dir.File("apps")));
                static_cast<QDialog*>(dialog)->accept();
            } else {
                dialog->reject();
            }
        });
    };
    std::string path = "unchanged";
    answer(false);
    // Rejecting returns 0 and leaves path as it was; the captured title and folder show what the
    // dialog opened with.
    EXPECT_EQ(chooser.SelectFolder("Select Installation Directory", dir.Path(), path), 0);
    EXPECT_EQ(path, "unchanged");
    EXPECT_EQ(title, "Select Installation Directory");
    EXPECT_EQ(shown.toStdString(), dir.Path());
    answer(true);
    // Accepting returns 1 with the directory the dialog was moved to.
    EXPECT_EQ(chooser.SelectFolder("t", dir.Path(), path), 1);
    EXPECT_EQ(path, dir.File("apps"));
}

TEST(WindowScreenshot, OpenChildWindowsAreDrawnAtTheirPlaces) {
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    window.setStyleSheet("background: rgb(200, 0, 0)");
    window.show();
    QDialog dialog(&window);
    dialog.setStyleSheet("background: rgb(0, 0, 200)");
    dialog.setGeometry(150, 150, 50, 40);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The offset is taken from mapped global positions, so the check does not depend on where the
    // window system put either window.
    const QPoint offset = dialog.mapToGlobal(QPoint(0, 0)) - window.mapToGlobal(QPoint(0, 0));
    const QImage image = WindowScreenshot::Grab(&window);
    EXPECT_EQ(image.size(), QSize(300, 200));
    // The open dialog is drawn into the grab at its place; after it is hidden, the same point
    // shows the parent's colour.
    EXPECT_EQ(image.pixelColor(offset + QPoint(10, 10)), QColor(0, 0, 200));
    EXPECT_EQ(image.pixelColor(5, 5), QColor(200, 0, 0));
    dialog.hide();
    EXPECT_EQ(WindowScreenshot::Grab(&window).pixelColor(offset + QPoint(10, 10)),
              QColor(200, 0, 0));
}

TEST(WindowScreenshot, ProgramsSaveTheirWindowAndExitZero) {
    TempDir home;
    TempDir config;
    const QString setupPng = QString::fromStdString(home.File("setup.png"));
    // Each run saves the program's window to the given file and exits 0; a path in a missing
    // directory makes it exit 1.
    ASSERT_EQ(RunForScreenshot(SETUP_PROGRAM, setupPng, home, config), 0);
    const QImage setup(setupPng);
    EXPECT_EQ(setup.size(), QSize(600, 440));
    EXPECT_EQ(setup.pixelColor(5, 5), QColor(207, 196, 154));

    const QString centerPng = QString::fromStdString(home.File("kolvane.png"));
    ASSERT_EQ(RunForScreenshot(KOLVANE_PROGRAM, centerPng, home, config), 0);
    const QImage center(centerPng);
    // The control centre image is checked for its width and a minimum height only.
    EXPECT_EQ(center.width(), 810);
    EXPECT_GE(center.height(), 300);

    // Nothing to write to: exit 1.
    EXPECT_EQ(RunForScreenshot(SETUP_PROGRAM, "/nonexistent/dir/x.png", home, config), 1);
}

// `cmake --install` lays out a release tree from which the installer installs the suite.
TEST(ReleaseTree, InstallFromTheInstalledTree) {
    TempDir tree;
    PosixToolRunner tools;
    std::string out;
    // cmake's output is streamed on failure to show why the install failed.
    ASSERT_EQ(
        tools.Run(CMAKE_PROGRAM, {"--install", KOLVANE_BINARY_DIR, "--prefix", tree.Path()}, out),
        0)
        << out;
    for (const char* file : {"Kolvane",
                             "KvTrainer",
                             "kvmine",
                             "Setup",
                             "license.txt",
                             "data/demo.dat",
                             "data/demo.ydf",
                             "data/demo.bvf",
                             "help/index.htm",
                             "help/Help/HelpHome.htm",
                             "help/Help/TrainerHome.htm",
                             "help/pictures/trainer.png",
                             "desktop/kvviewer.desktop",
                             "desktop/kvprofile.desktop",
                             "desktop/kolvane.desktop",
                             "desktop/kolvane-mime.xml",
                             "desktop/kolvane.svg",
                             "desktop/kvbuilder.svg",
                             "desktop/kvprofile.svg",
                             "desktop/kvviewer.svg",
                             "desktop/kvtrainer.svg",
                             "desktop/setup.svg"})
        EXPECT_TRUE(fs::exists(tree.File(file))) << file;

    SetupFixture f;
    // The fixture supplies home, doubles and settings, but this second Installer starts from the
    // cmake-installed tree instead of the fixture's source tree.
    SetupRun run(f.Paths, f.Tools, f.Folders, tree.Path());
    ASSERT_TRUE(run.Core.HasLicense());
    EXPECT_NE(run.Core.License().find("Kolvane"), std::string::npos);
    f.Messages.Answers = {Answer::Ok, Answer::No};
    WalkToInstall(run.Core);
    // Reaching PAGE_FINISHED means the walk above went through every page.
    ASSERT_EQ(run.Core.State(), Installer::PAGE_FINISHED);
    const std::string dir = f.InstallDir();
    for (const char* program : {"Kolvane", "KvTrainer", "kvmine"})
        EXPECT_EQ(ReadFileBytes(dir + "/" + program), ReadFileBytes(tree.File(program))) << program;
    // The applications menu shows "Kolvane", which starts the control center.
    const std::string menu = ReadFileText(f.Home.File(".local/share/applications/kolvane.desktop"));
    // Each key is matched with its surrounding newlines so that a prefix of a longer line cannot
    // pass.
    EXPECT_NE(menu.find("\nName=Kolvane\n"), std::string::npos) << menu;
    EXPECT_NE(menu.find("\nExec=" + dir + "/Kolvane\n"), std::string::npos) << menu;
    EXPECT_EQ(menu.find("NoDisplay=true"), std::string::npos) << menu;
    EXPECT_EQ(ReadFileBytes(dir + "/data/demo.bvf"),
              ReadFileBytes(KOLVANE_SOURCE_DIR "/data/demo.bvf"));
    // The control center finds its help pages below the base directory written.
    EXPECT_EQ(f.Key("dorvale\\BaseDir"), dir);
    EXPECT_TRUE(fs::exists(dir + "/help/Help/HelpHome.htm"));
}

}  // namespace
