#pragma once
// The explorer with its test file open, for the plot windows' tests.
#include <gtest/gtest.h>
#include <QListWidget>
#include <QTest>

#include "ClassProfile/PlotDefineWindow.h"
#include "ClassProfile/ProfileWindow.h"
#include "ClassProfile/core/ProfileLayout.h"
#include "tests/profile/core/ProfileFixtures.h"
#include "tests/support/TestSupport.h"

class PlotWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Path = Box.Work().File("plot.ydf");
        ASSERT_EQ(WriteExplorerFile(Path, 40), 0);
        Window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
        Chooser.Answers = {Path};
        Window.MenuAction(ProfileControls::OPEN_FILE)->trigger();
        ASSERT_EQ(Window.Core().CurrentFile(), Path);
        Messages.Shown.clear();
    }
    // Selects the list item of that name in a definition window.
    static void Select(PlotDefineWindow* d, const QString& name) {
        const auto items = d->Variables()->findItems(name, Qt::MatchExactly);
        if (!items.isEmpty())
            d->Variables()->setCurrentItem(items.front());
    }

    Sandbox Box;
    RecordingMessages Messages;
    ScriptedChooser Chooser;
    RecordingLauncher Launcher;
    ProfileWindow Window{Launcher};
    std::string Path;
};
