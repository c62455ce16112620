/*
 * Tests ProView's background scans from start to finish. A fixture writes and opens a mining file,
 * edits filters through FakeProfileView and starts a scan with a command. It then waits for the
 * scan and passes the completion command posted to CommandQueue back into HandleCommand, as an
 * event loop would. Results are checked against the screen texts, the recorded messages and the
 * JSON the batch tool prints for the same file. Other cases cover a cancel through a progress
 * object, a file locked by another BdfFile, and a close request while a scan runs.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>

#include "ClassProfile/core/ProView.h"
#include "ClassProfile/core/ProfileLayout.h"
#include "ClassProfile/core/ProfileTexts.h"
#include "classlib/base/CommandTarget.h"
#include "tests/profile/core/FakeProfileView.h"
#include "tests/profile/core/ProfileFixtures.h"
#include "tests/support/TestSupport.h"

using namespace ProfileControls;

namespace {

// Collects the scans' completion commands; the test hands them to the explorer in order, as
// the window's event loop would.
struct Queued {
    int Command = 0;
    long Parameter = 0;
};

// PostCommand can be reached from the scan's side while the test calls Take, so both lock Mutex_.
// Take returns a Queued with Command 0 when nothing was posted.
class CommandQueue : public CommandTarget {
  public:
    void PostCommand(int command, long parameter) override {
        std::lock_guard<std::mutex> lock(Mutex_);
        Commands_.push_back({command, parameter});
    }
    Queued Take() {
        std::lock_guard<std::mutex> lock(Mutex_);
        if (Commands_.empty())
            return {};
        const Queued next = Commands_.front();
        Commands_.pop_front();
        return next;
    }

  private:
    std::mutex Mutex_;
    std::deque<Queued> Commands_;
};

class ProViewScanTest : public ::testing::Test {
  protected:
    // The stored choice is "Age" alone. Messages shown while opening are cleared so each test
    // counts only its own.
    void Open(int records) {
        Path = Box.Work().File("scan.ydf");
        ASSERT_EQ(WriteExplorerFile(Path, records, {"Age"}), 0);
        ASSERT_EQ(View.OpenFile(Path), 1);
        Messages.Shown.clear();
    }
    // The fake list is moved first and the view notified after, as a real list would report a
    // click.
    void Select(int variable) {
        Screen.SelectVariable(variable);
        View.ListSelectionChanged();
    }
    // Waits for the filter job and hands its completion command to the explorer.
    int FinishScans() {
        // Waiting first matters: taking before the scan ends could find the queue still empty, and
        // the test would see 0 instead of the completion command.
        View.WaitForScan();
        const Queued done = Queue.Take();
        if (done.Command != 0)
            View.HandleCommand(done.Command, done.Parameter);
        return done.Command;
    }

    Sandbox Box;
    RecordingMessages Messages;
    RecordingLauncher Launcher;
    FakeProfileView Screen;
    CommandQueue Queue;
    // Declared after Screen, Launcher and Queue, so those exist before the view is built and
    // outlive it.
    ProView View{Screen, Launcher, &Queue};
    std::string Path;
};

}  // namespace

TEST_F(ProViewScanTest, RescanShowsWhatTheBatchToolReadsFromTheFile) {
    Open(40);
    Select(1);  // Income: a missing value deletes its record
    Screen.Checks[USE_MEAN] = false;
    Screen.Checks[DELETE_RECORD] = true;
    Select(4);  // Spend: values above 4 become the mean
    Screen.Checks[GREATER_THAN] = true;
    Screen.Texts[ABOVE_LIMIT] = "4";

    // Income is missing in every fourth record (r % 4 == 3), so with 40 records the delete filter
    // removes 10.
    View.HandleCommand(RESCAN_FILE);
    EXPECT_TRUE(View.ScanRunning());
    EXPECT_TRUE(Screen.ScanRunning);
    // While it runs, the commands that would touch the file or the profile do nothing.
    View.Next();
    View.HandleCommand(UPDATE_FILE);
    Messages.Answers = {Answer::No};  // Exit, but let the scan go on
    EXPECT_FALSE(View.MayClose());
    // Next was ignored while scanning, so Spend (4) is still current. Answering No keeps the
    // window open.
    EXPECT_EQ(View.CurrentVariable(), 4);

    EXPECT_EQ(FinishScans(), COMMAND_SCAN_DONE);
    EXPECT_FALSE(View.ScanRunning());
    EXPECT_FALSE(Screen.ScanRunning);
    EXPECT_FALSE(View.FiltersChanged());
    EXPECT_EQ(Messages.Shown.back().first, "File Has Been Updated/Created");

    // The batch tool reads the file the scan just wrote. Each number the explorer shows must be
    // the tool's value put through the same ProfileTexts formatting.
    int status = 0;
    const std::string text =
        RunCommand(std::string(KVMINE_PROGRAM) + " info --json " + Path, status);
    ASSERT_EQ(status, 0) << text;
    const auto info = nlohmann::json::parse(text);
    EXPECT_EQ(info["deleted_count"].get<int>(), 10);
    // Region (2) is text and has no statistics, so it is left out.
    for (int v : {0, 1, 3, 4}) {
        Select(v);
        const auto& var = info["variables"][v];
        const bool integer = var["type"] == "I";
        EXPECT_EQ(Screen.Texts[DELETED], ProfileTexts::Count(info["deleted_count"].get<int>()));
        EXPECT_EQ(Screen.Texts[DELETED_PERCENT], ProfileTexts::Percent(10, 40));
        EXPECT_EQ(Screen.Texts[SUBSTITUTED],
                  ProfileTexts::Count(var["lines_substituted"].get<int>()));
        EXPECT_EQ(Screen.Texts[MISSING], ProfileTexts::WideCount(var["missing"].get<int>()));
        EXPECT_EQ(Screen.Texts[BASE_MEAN], ProfileTexts::Statistic(var["mean_base"]));
        EXPECT_EQ(Screen.Texts[ADJ_MEAN], ProfileTexts::Statistic(var["mean_adjusted"])) << v;
        EXPECT_EQ(Screen.Texts[ADJ_STD_DEV], ProfileTexts::Statistic(var["std_adjusted"])) << v;
        EXPECT_EQ(Screen.Texts[ADJ_VARIANCE], ProfileTexts::Statistic(var["variance_adjusted"]));
        EXPECT_EQ(Screen.Texts[ADJ_MAXIMUM],
                  integer ? ProfileTexts::IntExtreme(var["max_adjusted"].get<int>())
                          : ProfileTexts::RealExtreme(var["max_adjusted"].get<double>()))
            << v;
        // Only Age was stored as a choice, so Income's line has no mark. It carries Income's
        // correlation with the variable now selected.
        EXPECT_EQ(Screen.Items[1], ProfileTexts::ListItem(false, "Income", true,
                                                          var["correlations"][1].get<double>()))
            << v;
    }
    EXPECT_EQ(info["variables"][1]["lines_substituted"].get<int>(), 10);
    // Spend is r % 7, so its values 5 and 6 are above the limit 4 and get replaced by the mean.
    EXPECT_GT(info["variables"][4]["lines_substituted"].get<int>(), 0);
}

TEST_F(ProViewScanTest, CancelledRescanSaysSoAndGoesBackToTheFirstVariable) {
    // CancelAfter = 1 stops the rescan at its first progress step. The current progress object is
    // reset afterwards so it does not reach later tests.
    Open(250);
    RecordingProgress progress;
    progress.CancelAfter = 1;
    SetCurrentProgress(&progress);
    Select(3);
    View.HandleCommand(RESCAN);
    // RESCAN reports failure with COMMAND_RESCAN_FAILED, and the view returns to the first
    // variable, AgeGroup.
    EXPECT_EQ(FinishScans(), COMMAND_RESCAN_FAILED);
    SetCurrentProgress(nullptr);
    EXPECT_EQ(Messages.Shown.back(),
              std::make_pair(std::string("Rescan Action Canceled"), std::string("Note:")));
    EXPECT_EQ(View.CurrentVariable(), 0);
    EXPECT_EQ(Screen.Selected, 0);
    EXPECT_EQ(Screen.Texts[NAME], "AgeGroup");
    EXPECT_FALSE(View.ScanRunning());
    // The progress display is shown first and hidden last, even when the scan is cancelled.
    EXPECT_EQ(progress.Events.front(), std::make_pair(std::string("visible"), std::string("1")));
    EXPECT_EQ(progress.Events.back(), std::make_pair(std::string("visible"), std::string("0")));
}

TEST_F(ProViewScanTest, ChoiceWrittenByTheExplorerTrainsAMap) {
    Open(30);
    Select(1);
    Screen.Choice = 1;  // Income
    View.MiningChoiceChanged();
    Select(4);
    Screen.Choice = 1;  // Spend
    View.MiningChoiceChanged();
    // The choices are written in variable order: Income (1), Age (3), Spend (4). The train tool
    // must accept the file as the explorer leaves it.
    View.HandleCommand(UPDATE_FILE);

    int status = 0;
    const std::string out = RunCommand(std::string(KVMINE_PROGRAM) + " train " + Path + " " +
                                           Box.Work().File("map.bvf") + " --side 3 --epochs 1",
                                       status);
    EXPECT_EQ(status, 0) << out;
    BdfFile file(Path);
    ASSERT_EQ(file.Open(), 0);
    EXPECT_EQ(file.GetOption("KohSel", 0), "Income");
    EXPECT_EQ(file.GetOption("KohSel", 1), "Age");
    EXPECT_EQ(file.GetOption("KohSel", 2), "Spend");
}

TEST_F(ProViewScanTest, FileAnotherProgramUpdatesIsLeftAloneWithOneMessage) {
    Open(20);
    BdfFile other(Path);
    ASSERT_EQ(other.Open(), 0);
    // While another BdfFile holds the update lock, the scan fails with a single in-use message and
    // leaves the file alone.
    ASSERT_EQ(other.LockForUpdate(), 0);
    View.HandleCommand(RESCAN_FILE);
    EXPECT_EQ(FinishScans(), COMMAND_SCAN_FAILED);
    other.UnlockUpdate();
    ASSERT_EQ(Messages.Shown.size(), 1u);
    EXPECT_EQ(Messages.Shown[0].first, BDF_IN_USE_MESSAGE);
    EXPECT_FALSE(View.ScanRunning());
    EXPECT_FALSE(Screen.ScanRunning);
    // Once the other program lets go, the rescan runs.
    View.HandleCommand(RESCAN_FILE);
    EXPECT_EQ(FinishScans(), COMMAND_SCAN_DONE);
}

TEST_F(ProViewScanTest, ExitDuringAScanCancelsItAndClosesOnceItStopped) {
    // 20000 records make it likely the scan is still running when close is requested.
    Open(20000);
    View.HandleCommand(RESCAN_FILE);
    Messages.Answers = {Answer::Yes};
    EXPECT_FALSE(View.MayClose());
    // The second request finds the cancel pending and asks nothing. Messages.Asked holds one
    // question at the end.
    EXPECT_FALSE(View.MayClose());  // asked once
    EXPECT_EQ(Screen.CloseRequests, 0);
    const int command = FinishScans();
    // Most often the rescan stops; a scan that ended before the request closes all the same.
    EXPECT_TRUE(command == COMMAND_RESCAN_FAILED || command == COMMAND_SCAN_FAILED ||
                command == COMMAND_SCAN_DONE)
        << command;
    // The window is asked to close only after the completion command is handled. From then on
    // MayClose agrees.
    EXPECT_EQ(Screen.CloseRequests, 1);
    EXPECT_TRUE(View.MayClose());
    EXPECT_EQ(Messages.Asked.size(), 1u);
}
