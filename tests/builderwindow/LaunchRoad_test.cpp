#include <gtest/gtest.h>
#include <unistd.h>
#include <QAccessible>
#include <QAction>
#include <QTest>
#include <filesystem>

#include "ClassBuilder/BuilderWindow.h"
#include "ClassBuilder/core/BuilderController.h"
#include "Integrator/ButtonPanel.h"
#include "Integrator/IntegratorWindow.h"
#include "Integrator/core/ControlCenter.h"
#include "classlib/base/LaunchProtocol.h"
#include "classlib/base/Registry.h"
#include "classlib/base/SilentProgress.h"
#include "classlib/gui/PictureButton.h"
#include "classlib/gui/QtCommandTarget.h"
#include "tests/builderwindow/BuilderFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

bool Executable(const std::string& path) {
    return std::filesystem::is_regular_file(path) && access(path.c_str(), X_OK) == 0;
}

std::string Unquoted(const std::string& text) {
    return text.size() >= 2 ? text.substr(1, text.size() - 2) : text;
}

}  // namespace

// The road of the launch protocol with the built programs in build/bin: the control center's
// "Load Data" starts KvBuilder there, the builder creates a mining file and its "Exit" starts
// the control center again with that file, which "Explore" then hands on. Each start is
// recorded instead of replacing the test, and the started program is built from exactly the
// command line it would have read.
TEST(LaunchRoad, LoadDataBuildsAFileAndReturnsWithIt) {
    Sandbox box;
    RecordingMessages messages;
    ScriptedChooser chooser;
    const std::string bin = KOLVANE_BINARY_DIR "/bin";
    SetDirectory(3, bin);

    RecordingLauncher centerLauncher;
    ControlCenter center(centerLauncher);
    center.Start("");
    {
        IntegratorWindow window(center);
        window.show();
        // Pressed the way a screen reader or automation presses it.
        QAccessibleInterface* button =
            QAccessible::queryAccessibleInterface(window.Panel()->Button(1));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->role(), QAccessible::Button);
        EXPECT_EQ(button->text(QAccessible::Name), "Load Data");
        ASSERT_NE(button->actionInterface(), nullptr);
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    ASSERT_EQ(centerLauncher.Calls.size(), 1u);
    const RecordingLauncher::Call toBuilder = centerLauncher.Calls[0];
    EXPECT_EQ(toBuilder.Path, bin + "/KvBuilder");
    EXPECT_TRUE(Executable(toBuilder.Path));
    ASSERT_EQ(toBuilder.Args.size(), 2u);
    EXPECT_EQ(toBuilder.Args[0], "\"RETURN_NAME\"");
    EXPECT_EQ(Unquoted(toBuilder.Args[1]), bin + "/Kolvane");
    EXPECT_TRUE(Executable(Unquoted(toBuilder.Args[1])));

    const std::string raw = box.Work().File("survey.dat");
    const std::string mining = box.Work().File("survey.ydf");
    WriteFileText(raw, FixedSample());
    RecordingLauncher builderLauncher;
    {
        BuilderController builder(builderLauncher);
        builder.Start(CommandLineOf(toBuilder.Path, toBuilder.Args));
        BuilderWindow window(builder);
        SilentProgress progress;
        QtCommandTarget target(&window);
        builder.SetJobPorts(&progress, &target);
        window.show();
        chooser.Answers = {raw, mining};
        window.MenuAction(COMMAND_OPEN_INPUT)->trigger();
        window.MenuAction(COMMAND_CREATE_MINING_FILE)->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !builder.JobRunning(); }, 20000));
        window.MenuAction(COMMAND_BUILDER_EXIT)->trigger();
    }
    ASSERT_EQ(builderLauncher.Calls.size(), 1u);
    const RecordingLauncher::Call back = builderLauncher.Calls[0];
    EXPECT_EQ(back.Path, bin + "/Kolvane");
    EXPECT_EQ(back.Args, (std::vector<std::string>{"\"CURRENT_FILE\"", Quoted(mining)}));
    EXPECT_FALSE(ReadFileBytes(mining).empty());

    RecordingLauncher returnedLauncher;
    ControlCenter returned(returnedLauncher);
    returned.Start(CommandLineOf(back.Path, back.Args));
    EXPECT_FALSE(returned.PlainStart());
    EXPECT_EQ(returned.CurrentFile(), Quoted(mining));
    IntegratorWindow window(returned);
    window.show();
    QTest::mouseClick(window.Panel()->Button(2), Qt::LeftButton, {}, QPoint(75, 75));
    ASSERT_EQ(returnedLauncher.Calls.size(), 1u);
    EXPECT_EQ(returnedLauncher.Calls[0].Args.back(), Quoted(mining));
}
