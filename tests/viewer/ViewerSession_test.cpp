// The visualizer's window end to end on the demo file: open, automatic segmentation on the
// job runner (and what is refused while it runs), redisplay, sorting, save and reopen, manual
// segmentation, the records of one segment against the batch tool's export, help and exit.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <future>

#include "Visualizer/NumberDialog.h"
#include "Visualizer/VisWindow.h"
#include "classlib/base/FileChooser.h"
#include "classlib/base/Progress.h"
#include "classlib/base/Registry.h"
#include "classlib/base/Routines.h"
#include "classlib/gui/CommandEvent.h"
#include "classlib/gui/PictureButton.h"
#include "classlib/gui/ProgressWindow.h"
#include "classlib/gui/data/BoundaryWindow.h"
#include "classlib/gui/data/ClusterWindow.h"
#include "classlib/gui/data/ErrorPlotWindow.h"
#include "classlib/gui/data/MapViewWindow.h"
#include "classlib/gui/data/StudyWindow.h"
#include "classlib/visual/SegmentationSweep.h"
#include "tests/support/TestSupport.h"

namespace {

using Shown = std::vector<std::pair<std::string, std::string>>;

// Holds the first job (segmentation or sweep) at its first report until released, so that what
// the window refuses meanwhile is seen while the job surely runs; answers every report with
// Cancel.
struct GateProgress : Progress {
    int SetTitle(const std::string& text) override {
        Title = text;
        return 0;
    }
    int SetItemLabel(const std::string&) override { return 0; }
    int SetItemText(const std::string&) override {
        if (!Held.exchange(true)) {
            Entered.set_value();
            Release.get_future().wait();
        }
        return Cancel.load();
    }
    void MakeVisible(int) override {}
    std::string Title;  // read once Entered is set
    std::atomic<int> Cancel{0};
    std::atomic<bool> Held{false};
    std::promise<void> Entered;
    std::promise<void> Release;
};

struct Session {
    Session() {
        std::filesystem::copy_file(KOLVANE_SOURCE_DIR "/data/demo.bvf", Bvf);
        std::filesystem::copy_file(KOLVANE_SOURCE_DIR "/data/demo.ydf",
                                   Box.Work().File("demo.ydf"));
        SetCurrentProgress(&Gate);
    }
    ~Session() { SetCurrentProgress(nullptr); }
    void Trigger(int command) { Window.MenuAction(command)->trigger(); }
    void Open() {
        Window.Core().Start("\"RETURN_NAME\" \"/opt/kolvane/Kolvane\" \"CURRENT_FILE\" \"" + Bvf +
                            "\"");
        Window.show();
        PostCommandEvent(&Window, VisMain::MSG_OPEN_CURRENT);
        QTRY_VERIFY(Window.Core().FileShown());
    }
    void AutoSegment(int count) {
        Trigger(VisMain::CMD_AUTO_SEGMENT);
        NumberDialog* dialog = Window.SegmentDialog();
        ASSERT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->Field()->text().toInt(), Window.Core().SegmentCount());
        dialog->Field()->setText(QString::number(count));
        dialog->Ok();
        EXPECT_FALSE(dialog->isVisible());
    }
    QPushButton* SuggestButton() {
        for (QPushButton* button : Window.SegmentDialog()->findChildren<QPushButton*>()) {
            if (button->accessibleName() == "Suggest")
                return button;
        }
        return nullptr;
    }
    // While a segmentation or a sweep runs, everything that would touch the map or start
    // another job is refused with the same note, and no file dialog is shown.
    void ExpectBusyRefusals() {
        Messages.Shown.clear();
        const std::size_t choices = Chooser.Calls.size();
        for (int command :
             {VisMain::CMD_OPEN, VisMain::CMD_MANUAL_SEGMENT, VisMain::CMD_REDISPLAY,
              VisMain::CMD_SAVE, VisMain::CMD_SAVE_SEGMENT, VisMain::CMD_AUTO_SEGMENT})
            Trigger(command);
        Window.SegmentDialog()->Suggest();
        Window.Core().HandleCommand(VisMain::MSG_SEGMENT_COUNT, 5);
        EXPECT_EQ(Messages.Shown, Shown(8, {VisMain::BUSY, "Note"}));
        EXPECT_EQ(Chooser.Calls.size(), choices);
    }

    Sandbox Box;
    RecordingMessages Messages;
    ScriptedChooser Chooser;
    RecordingLauncher Launcher;
    GateProgress Gate;
    const std::string Bvf = Box.Work().File("demo.bvf");
    VisWindow Window{Launcher};
};

std::vector<int> Gids(const VisFile& file) {
    std::vector<int> gids;
    for (int n = 0; n < file.Side * file.Side; ++n)
        gids.push_back(file.Kohonen->GetNeuron(n)->GetGID());
    return gids;
}

}  // namespace

TEST(ViewerSession, OpenSegmentSaveReopenAndSaveSegment) {
    Session s;
    s.Open();
    VisWindow& w = s.Window;
    EXPECT_EQ(w.windowTitle().toStdString(), "Visualize Network (" + s.Bvf + ")");
    EXPECT_TRUE(w.Picture()->isHidden());
    EXPECT_TRUE(w.MenuAction(VisMain::CMD_SAVE_SEGMENT)->isEnabled());
    ASSERT_NE(w.Results(), nullptr);
    EXPECT_TRUE(w.Results()->isVisible());
    EXPECT_TRUE(w.MapView()->isVisible());
    // The grid fills the client area less 5 and 10: the background shows below it.
    const QImage client = w.centralWidget()->grab().toImage();
    EXPECT_EQ(client.pixelColor(client.width() - 2, client.height() - 3), VisWindow::BACKGROUND);
    EXPECT_EQ(w.Results()->width(), client.width() - 5);

    // Saved right after the open, the file is what the library writes for the file read:
    // showing it changed nothing.
    s.Chooser.Answers = {s.Box.Work().File("asis")};
    s.Trigger(VisMain::CMD_SAVE_AS);
    {
        VisFile read;
        ASSERT_EQ(read.Read(KOLVANE_SOURCE_DIR "/data/demo.bvf"), 0);
        ASSERT_EQ(read.Write(s.Box.Work().File("library.bvf")), 0);
    }
    EXPECT_EQ(ReadFileBytes(s.Box.Work().File("asis.bvf")),
              ReadFileBytes(s.Box.Work().File("library.bvf")));
    EXPECT_EQ(s.Window.Core().CurrentFile(), s.Bvf);

    s.AutoSegment(5);
    s.Gate.Entered.get_future().wait();
    ASSERT_TRUE(w.Core().Segmenting());
    s.ExpectBusyRefusals();
    s.Gate.Release.set_value();
    QTRY_VERIFY(!w.Core().Segmenting());
    EXPECT_EQ(w.Core().File().Clusters->GetSegmentCount(), 5);
    EXPECT_EQ(w.Core().SegmentCount(), 5);

    s.Trigger(VisMain::CMD_REDISPLAY);
    ASSERT_NE(w.Results(), nullptr);
    EXPECT_TRUE(w.Results()->isVisible());
    s.Trigger(VisMain::CMD_SORTED);
    EXPECT_TRUE(w.MenuAction(VisMain::CMD_SORTED)->isChecked());
    EXPECT_TRUE(w.Core().Sorted());

    // Saved and read again: the same map, header and study, with the new segmentation.
    const std::vector<int> segmented = Gids(w.Core().File());
    s.Messages.Shown.clear();
    s.Trigger(VisMain::CMD_SAVE);
    EXPECT_TRUE(s.Messages.Shown.empty());
    {
        VisFile again;
        ASSERT_EQ(again.Read(s.Bvf), 0);
        EXPECT_EQ(again.Clusters->GetSegmentCount(), 5);
        EXPECT_EQ(Gids(again), segmented);
        VisFile original;
        ASSERT_EQ(original.Read(KOLVANE_SOURCE_DIR "/data/demo.bvf"), 0);
        EXPECT_EQ(again.MiningFilePath, original.MiningFilePath);
        EXPECT_EQ(again.MiningNames, original.MiningNames);
        EXPECT_EQ(again.MiningIndexes, original.MiningIndexes);
        EXPECT_EQ(again.Side, original.Side);
    }
    std::filesystem::copy_file(s.Bvf, s.Box.Work().File("five.bvf"));

    // Manual segmentation, saved and read again.
    s.Trigger(VisMain::CMD_MANUAL_SEGMENT);
    EXPECT_EQ(w.Core().SegmentCount(), 2);
    EXPECT_TRUE(w.Core().File().Clusters->IsManual());
    s.Trigger(VisMain::CMD_SAVE);
    ASSERT_EQ(w.Core().OpenFile(s.Bvf, true), 0);
    EXPECT_EQ(w.Core().SegmentCount(), w.Core().File().Clusters->GetSegmentCount());

    // The records of segment 3 of the five-segment file, as the batch tool writes them.
    const std::string five = s.Box.Work().File("five.bvf");
    ASSERT_EQ(w.Core().OpenFile(five, false), 0);
    s.Messages.Shown.clear();
    s.Trigger(VisMain::CMD_SAVE_SEGMENT);
    NumberDialog* out = w.SegmentOutDialog();
    ASSERT_TRUE(out->isVisible());
    EXPECT_EQ(out->Field()->text(), "1");
    out->Field()->setText("3");
    const std::string written = s.Box.Work().File("segment3.txt");
    s.Chooser.Answers = {written};
    out->Ok();
    EXPECT_FALSE(out->isVisible());
    ASSERT_EQ(s.Messages.Shown.size(), 1u);
    EXPECT_EQ(s.Messages.Shown[0].second, "Note");
    EXPECT_NE(s.Messages.Shown[0].first.find(" records written"), std::string::npos);
    const std::string reference = s.Box.Work().File("reference.txt");
    const std::string command = std::string(KVMINE_PROGRAM) + " export '" + five +
                                "' --segment 3 -o '" + reference + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadFileBytes(written), ReadFileBytes(reference));
    EXPECT_FALSE(ReadFileBytes(written).empty());

    // Help opens the page in the browser; Exit hands over to the return program.
    s.Launcher.Calls.clear();
    s.Trigger(VisMain::CMD_HELP);
    ASSERT_EQ(s.Launcher.Calls.size(), 1u);
    EXPECT_FALSE(s.Launcher.Calls[0].Replace);
    EXPECT_EQ(s.Launcher.Calls[0].Args,
              std::vector<std::string>{w.Core().HelpDirectory() + "/VisualizerHome.htm"});
    s.Trigger(VisMain::CMD_EXIT);
    EXPECT_FALSE(w.isVisible());
    w.Core().Leave();
    ASSERT_EQ(s.Launcher.Calls.size(), 2u);
    EXPECT_TRUE(s.Launcher.Calls[1].Replace);
    EXPECT_EQ(s.Launcher.Calls[1].Path, "/opt/kolvane/Kolvane");
}

TEST(ViewerSession, SuggestSweepsOnTheRunnerAndFillsTheDialogWhenDone) {
    Session s;
    s.Open();
    s.Trigger(VisMain::CMD_AUTO_SEGMENT);
    NumberDialog* dialog = s.Window.SegmentDialog();
    ASSERT_TRUE(dialog->isVisible());
    QPushButton* suggest = s.SuggestButton();
    ASSERT_NE(suggest, nullptr);
    const QString before = dialog->Field()->text();
    suggest->click();

    // The click returned with the sweep running: the window stays responsive, the dialog
    // unchanged until the end is posted, and nothing else may start meanwhile.
    s.Gate.Entered.get_future().wait();
    EXPECT_EQ(s.Gate.Title, VisMain::SUGGEST_TITLE);
    ASSERT_TRUE(s.Window.Core().Suggesting());
    EXPECT_EQ(dialog->Field()->text(), before);
    s.ExpectBusyRefusals();
    EXPECT_TRUE(dialog->isVisible());
    // OK meanwhile is refused the same way and keeps the dialog open for the suggestion.
    s.Messages.Shown.clear();
    dialog->Field()->setText("5");
    QPushButton* ok = nullptr;
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == "OK")
            ok = button;
    ASSERT_NE(ok, nullptr);
    ok->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(s.Messages.Shown, Shown(1, {VisMain::BUSY, "Note"}));
    s.Gate.Release.set_value();
    QTRY_VERIFY(!s.Window.Core().Segmenting());

    const VisFile& file = s.Window.Core().File();
    std::vector<SegmentationSweep::Row> rows;
    ASSERT_EQ(SegmentationSweep::Run(*file.Kohonen, file.Side * file.Side, 2, 40, 1, nullptr, rows),
              0);
    const int best = SegmentationSweep::LowestDaviesBouldin(rows);
    ASSERT_GE(best, 2);
    EXPECT_EQ(dialog->Field()->text().toInt(), best);
    EXPECT_EQ(dialog->Note()->text().toStdString(),
              FormatText("Suggested: %d (lowest Davies-Bouldin index, %.3f)", best,
                         *rows[std::size_t(best - 2)].DaviesBouldin));
    EXPECT_EQ(dialog->Note()->accessibleName(), dialog->Note()->text());
    // The dialog grew to show the whole line.
    QLabel* note = dialog->Note();
    EXPECT_TRUE(dialog->rect().contains(note->geometry()));
    EXPECT_GE(note->height(), note->heightForWidth(note->width()));
    // A suggestion is only a field value: nothing was segmented.
    EXPECT_EQ(Gids(file), [] {
        VisFile read;
        read.Read(KOLVANE_SOURCE_DIR "/data/demo.bvf");
        return Gids(read);
    }());
}

TEST(ViewerSession, ACancelledSuggestionLeavesTheDialogAsItWas) {
    Session s;
    s.Open();
    s.Trigger(VisMain::CMD_AUTO_SEGMENT);
    NumberDialog* dialog = s.Window.SegmentDialog();
    dialog->Field()->setText("7");
    s.Gate.Cancel = 1;
    s.Gate.Release.set_value();
    s.SuggestButton()->click();
    QTRY_VERIFY(!s.Window.Core().Segmenting());
    EXPECT_EQ(dialog->Field()->text(), "7");
    EXPECT_TRUE(dialog->Note()->text().isEmpty());
    EXPECT_TRUE(s.Messages.Shown.empty());
    EXPECT_TRUE(dialog->isVisible());
}

TEST(ViewerSession, TheSweepReportsInTheProgressWindowAndHidesItWhenDone) {
    Session s;
    ProgressWindow progress;
    SetCurrentProgress(&progress);
    s.Open();
    s.Trigger(VisMain::CMD_AUTO_SEGMENT);
    s.SuggestButton()->click();
    QTRY_VERIFY(!s.Window.Core().Segmenting());
    EXPECT_EQ(progress.Text(ProgressWidget::Heading), VisMain::SUGGEST_TITLE);
    EXPECT_TRUE(QString::fromStdString(progress.Text(ProgressWidget::Value))
                    .endsWith(" of 39 segment counts"));
    QTRY_VERIFY(!progress.Window()->isVisible());
    EXPECT_FALSE(s.Window.SegmentDialog()->Note()->text().isEmpty());
    SetCurrentProgress(&s.Gate);
}

TEST(ViewerSession, MiningFileIsLocatedAgainAndCheckedBeforeTheSegmentDialog) {
    Session s;
    std::filesystem::remove(s.Box.Work().File("demo.ydf"));
    s.Open();
    // Not beside the file nor in the input directory: the user is asked to locate it.
    const std::string elsewhere = s.Box.Work().File("moved.ydf");
    std::filesystem::copy_file(KOLVANE_SOURCE_DIR "/data/demo.ydf", elsewhere);
    s.Messages.Answers = {Answer::Yes};
    s.Chooser.Answers = {elsewhere};
    s.Trigger(VisMain::CMD_SAVE_SEGMENT);
    ASSERT_EQ(s.Messages.Asked.size(), 1u);
    EXPECT_EQ(s.Messages.Asked[0].second, "Note");
    EXPECT_EQ(s.Messages.Asked[0].first.rfind("Error opening data file:\r ", 0), 0u);
    EXPECT_EQ(s.Window.Core().MiningFile(), elsewhere);
    EXPECT_TRUE(s.Window.SegmentOutDialog()->isVisible());
    s.Window.SegmentOutDialog()->hide();

    // A mining file made for another map is refused by the identity check, and the user is
    // offered to locate another.
    s.Window.Core().File().TheProfile->SetProcessID(
        s.Window.Core().File().TheProfile->GetProcessID() + 1);
    s.Messages.Asked.clear();
    s.Messages.Answers = {Answer::No};
    s.Trigger(VisMain::CMD_SAVE_SEGMENT);
    EXPECT_EQ(s.Messages.Asked,
              Shown({{"File: " + elsewhere +
                          " is not the Mining File that was used to create this visualization."
                          "\rWould you like to try locating it?",
                      "Note"}}));
    EXPECT_FALSE(s.Window.SegmentOutDialog()->isVisible());

    // A save that cannot be written leaves the file as it was and says so.
    const std::vector<std::uint8_t> saved = ReadFileBytes(s.Bvf);
    const std::string nowhere = s.Box.Work().File("no such folder/x.bvf");
    s.Chooser.Answers = {nowhere};
    s.Messages.Shown.clear();
    s.Trigger(VisMain::CMD_SAVE_AS);
    EXPECT_EQ(s.Messages.Shown, Shown({{"Unable to save file: " + nowhere, "Note"}}));
    EXPECT_EQ(ReadFileBytes(s.Bvf), saved);
}

// A wrong mining file located by mistake is refused and never kept: the next attempt offers to
// locate again, and "Save" writes the path the file had.
TEST(ViewerSession, AWrongMiningFileIsNeitherKeptNorSaved) {
    Session s;
    std::filesystem::remove(s.Box.Work().File("demo.ydf"));
    s.Open();
    const std::string recorded = s.Window.Core().MiningFile();
    const std::string wrong = s.Box.Work().File("wrong.ydf");
    std::filesystem::copy_file(KOLVANE_SOURCE_DIR "/data/demo.ydf", wrong);
    auto& profile = *s.Window.Core().File().TheProfile;
    const auto id = profile.GetProcessID();
    profile.SetProcessID(id + 1);  // the copy is not this map's file now
    s.Messages.Answers = {Answer::Yes, Answer::No};
    s.Chooser.Answers = {wrong};
    s.Trigger(VisMain::CMD_SAVE_SEGMENT);
    ASSERT_EQ(s.Messages.Asked.size(), 2u);
    EXPECT_EQ(s.Messages.Asked[1].first.rfind("File: " + wrong + " is not the Mining File", 0), 0u);
    EXPECT_EQ(s.Window.Core().MiningFile(), recorded);
    EXPECT_FALSE(s.Window.SegmentOutDialog()->isVisible());

    s.Trigger(VisMain::CMD_SAVE);
    VisFile saved;
    ASSERT_EQ(saved.Read(s.Bvf), 0);
    EXPECT_EQ(saved.MiningFilePath, recorded);

    // The next attempt asks again; the right file is then kept.
    profile.SetProcessID(id);
    const std::string right = s.Box.Work().File("right.ydf");
    std::filesystem::copy_file(KOLVANE_SOURCE_DIR "/data/demo.ydf", right);
    s.Messages.Asked.clear();
    s.Messages.Answers = {Answer::Yes};
    s.Chooser.Answers = {right};
    s.Trigger(VisMain::CMD_SAVE_SEGMENT);
    ASSERT_EQ(s.Messages.Asked.size(), 1u);
    EXPECT_EQ(s.Messages.Asked[0].first.rfind("Error opening data file:\r ", 0), 0u);
    EXPECT_EQ(s.Window.Core().MiningFile(), right);
    EXPECT_TRUE(s.Window.SegmentOutDialog()->isVisible());
}

// "Save As..." onto an existing file asks first; declined and cancelled, the file stays.
TEST(ViewerSession, SaveAsAsksBeforeReplacing) {
    Session s;
    s.Open();
    const std::string other = s.Box.Work().File("other.bvf");
    WriteFileText(other, "not to be lost");
    s.Chooser.Answers = {s.Box.Work().File("other"), ""};
    s.Messages.Answers = {Answer::No};
    s.Trigger(VisMain::CMD_SAVE_AS);
    EXPECT_EQ(s.Messages.Asked, Shown({{other + REPLACE_QUESTION, REPLACE_CAPTION}}));
    EXPECT_EQ(ReadFileText(other), "not to be lost");
    ASSERT_EQ(s.Chooser.Calls.size(), 2u);
    EXPECT_EQ(s.Chooser.Calls[0].Option, SAVE_FILE);
}

// Closing while the suggestion's sweep runs stops it instead of waiting for it: the sweep is
// held at its first report, so a close that waited would never return.
TEST(ViewerSession, ClosingWhileASweepRunsStopsItAndClosesWhenItEnds) {
    Session s;
    s.Open();
    s.Trigger(VisMain::CMD_AUTO_SEGMENT);
    s.SuggestButton()->click();
    s.Gate.Entered.get_future().wait();
    EXPECT_FALSE(s.Window.close());
    EXPECT_TRUE(s.Window.Core().ClosePending());
    EXPECT_TRUE(s.Window.isVisible());
    s.Gate.Release.set_value();
    QTRY_VERIFY(!s.Window.isVisible());
    EXPECT_FALSE(s.Window.Core().Segmenting());
    EXPECT_FALSE(s.Window.Core().ClosePending());
}

// The map windows open beside the main window, not under it; the "Window" menu brings each
// forward and opens "Display Clusters" again after it was closed.
TEST(ViewerSession, MapWindowsOpenBesideTheMainWindowAndTheWindowMenuReachesThem) {
    Session s;
    // The offscreen screen is 800 wide: a smaller main window leaves room beside it.
    s.Window.move(0, 0);
    s.Window.resize(300, 300);
    s.Open();
    VisWindow& w = s.Window;
    MapViewWindow* map = w.MapView();
    ASSERT_TRUE(map->isVisible());
    EXPECT_FALSE(map->frameGeometry().intersects(w.frameGeometry()));
    EXPECT_TRUE(w.screen()->availableGeometry().contains(map->frameGeometry()));
    // The boundary map follows the mouse from the start.
    ASSERT_NE(map->Boundary(), nullptr);
    EXPECT_TRUE(map->Boundary()->Tracking());

    const auto item = [&](const QString& caption) -> QAction* {
        w.FillWindowMenu();
        for (QAction* action : w.WindowMenu()->actions()) {
            if (action->text() == caption)
                return action;
        }
        return nullptr;
    };
    ASSERT_NE(item("Display Clusters"), nullptr);
    item("Display Clusters")->trigger();
    ASSERT_TRUE(w.Clusters()->isVisible());
    w.Clusters()->close();
    ASSERT_FALSE(w.Clusters()->isVisible());
    item("Display Clusters")->trigger();
    EXPECT_TRUE(w.Clusters()->isVisible());

    map->close();
    item("Selection Counts")->trigger();
    EXPECT_TRUE(map->isVisible());
    s.Trigger(VisMain::CMD_ERROR_PLOT);
    QAction* plot = item(w.ErrorPlot()->windowTitle());
    ASSERT_NE(plot, nullptr);  // every other open window is listed by its title
    w.ErrorPlot()->hide();
    plot->trigger();
    EXPECT_TRUE(w.ErrorPlot()->isVisible());
}
