#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "classlib/base/JobRunner.h"
#include "classlib/base/LaunchProtocol.h"
#include "classlib/base/StoppableProgress.h"
#include "classlib/visual/SegmentFile.h"
#include "classlib/visual/SegmentationSweep.h"
#include "classlib/visual/VisFile.h"

class CommandTarget;
class Launcher;
class VisStudy;
class VisView;

// The visualizer without its widgets: the open visualization file and its cluster study, the
// menu commands, the automatic segmentation on the job runner and the records of one segment
// written as text. It reaches the screen only through VisView, the user through Messages() and
// Chooser(), other programs through the Launcher; the segmentation's end comes back as command
// 1028, the segment count suggestion's as 1029, through the CommandTarget and the window hands
// them to HandleCommand.
class VisMain {
  public:
    // Menu commands.
    static constexpr int CMD_OPEN = 40007;
    static constexpr int CMD_SAVE = 40010;
    static constexpr int CMD_SAVE_AS = 40004;
    static constexpr int CMD_MANUAL_SEGMENT = 40018;
    static constexpr int CMD_AUTO_SEGMENT = 40008;
    static constexpr int CMD_REDISPLAY = 40009;
    static constexpr int CMD_SAVE_SEGMENT = 40012;
    static constexpr int CMD_EXIT = 40005;
    static constexpr int CMD_SORTED = 40011;
    static constexpr int CMD_ERROR_PLOT = 40013;
    static constexpr int CMD_HELP = 40016;
    // Window messages: the dialogs' answers, the start-up open and the segmentation's end.
    static constexpr int MSG_SEGMENT_COUNT = 1025;
    static constexpr int MSG_OPEN_CURRENT = 1026;
    static constexpr int MSG_WRITE_SEGMENT = 1027;
    // The suggestion's sweep ended; the parameter is SegmentationSweep::Run's result.
    static constexpr int COMMAND_SUGGEST_DONE = 1029;

    static constexpr int MAX_SEGMENTS = 40;
    static constexpr const char* TITLE = "Visualize Network";
    static constexpr const char* HELP_PAGE = "VisualizerHome.htm";
    static constexpr const char* NO_FILE = "No Visualization File Has Been Opened";
    static constexpr const char* BUSY = "The automatic segmentation is still running.";
    static constexpr const char* SUGGEST_TITLE = "Suggest Segment Count";

    VisMain(VisView& view, Launcher& launcher, CommandTarget* notify);
    ~VisMain();
    VisMain(const VisMain&) = delete;
    VisMain& operator=(const VisMain&) = delete;

    // Program start: the help directory and the command line (its arguments joined with
    // blanks). Returns the file to open once the window is shown (message 1026), or "".
    std::string Start(std::string_view commandLine);
    // Reads a visualization file; an empty path asks for one. 0 when read, 1 when the user
    // cancelled the choice, -1 when the file was refused (the user was told); the last two
    // change nothing. fromCommandLine: the title names the program as well.
    int OpenFile(const std::string& path, bool fromCommandLine);
    // Menu commands, the dialogs' messages (1025, 1027 with their number), 1028 and 1029.
    void HandleCommand(int command, long parameter = 0);
    // Builds the cluster study of the current segmentation and shows it with the map.
    void Redisplay();

    // The dialogs' "OK" with the field's text: true when the dialog may close (the number was
    // accepted and its message handled), false after a message when it stays.
    bool SegmentCountEntered(const std::string& field);
    bool SegmentIdEntered(const std::string& field);
    // The segment dialog's "Suggest": every count from 2 to 40 tried on the map (the sweep
    // kvmine segment makes) as a job on the segmentation's runner, reporting through the
    // current progress object; its end (1029) hands the count of the lowest Davies-Bouldin
    // index and a line saying so to VisView::ShowSuggestion. Nothing without a map; refused
    // like a segmentation while a segmentation or another sweep runs.
    void SuggestSegmentCount();

    // "Save As..."'s rule: ".bvf" appended unless the name ends in it (case counts).
    static std::string WithBvfExtension(const std::string& name);

    // Exit and the window's close: true when nothing runs. While a segmentation or the sweep
    // runs: false, the job is asked to stop and its end closes the window (CloseWindow).
    bool MayClose();
    bool ClosePending() const { return ClosePending_; }
    // After the window closed: starts the return program (this process is replaced). 0 without
    // one, -1 when the start failed.
    int Leave();

    bool FileShown() const { return FileShown_; }
    bool Sorted() const { return Sorted_; }
    // A segmentation or the suggestion's sweep runs: they share the map and the runner.
    bool Segmenting() const { return Jobs_.IsBusy() || Segmenting_ || Suggesting_; }
    bool Suggesting() const { return Suggesting_; }
    int SegmentCount() const { return SegmentCount_; }
    const std::string& CurrentFile() const { return CurrentFile_; }
    const std::string& ReturnName() const { return Request_.ReturnName; }
    const std::string& HelpDirectory() const { return HelpDirectory_; }
    // The mining file "Save Segment..." reads, as located.
    const std::string& MiningFile() const { return File_.MiningFilePath; }
    VisFile& File() { return File_; }
    VisStudy* Study() const { return Study_.get(); }
    // Stops a job still running and waits for its end (the window's destruction).
    void StopJobs() {
        Stop_.RequestStop();
        Jobs_.Wait();
    }

  private:
    bool ReadCommandLine(std::string_view commandLine);
    bool RefuseWithoutFile();
    bool RefuseWhileSegmenting();
    void AutoSegment();
    void StartSegmentation(long count);
    void SegmentationDone(long result);
    // A close waited for the job that just ended: the window is closed now (true).
    bool CloseWhenStopped();
    void SuggestionDone(long result);
    void ManualSegment();
    void ToggleSorted();
    void Save(bool ask);
    void SaveSegment();
    std::string ResolveMiningFile() const;
    void WriteSegment(long segment);
    // Tells the user why the mining file and the map cannot make a segment file together.
    void RefusePair(SegmentFile::Outcome why);
    void Help();

    VisView& View_;
    Launcher& Launcher_;
    CommandTarget* Notify_;
    LaunchRequest Request_;
    std::string HelpDirectory_;
    std::string CurrentFile_;
    std::string StartFile_;  // named on the command line
    bool FileShown_ = false;
    bool Sorted_ = false;
    bool Segmenting_ = false;
    bool Suggesting_ = false;
    bool ClosePending_ = false;
    int SegmentCount_ = 0;
    VisFile File_;
    std::unique_ptr<VisStudy> Study_;
    // The sweep's table, written by its job and read by its end once the job is joined.
    std::vector<SegmentationSweep::Row> SweepRows_;
    // What the jobs report to: stops them when the window closes.
    StoppableProgress Stop_;
    // Last member: destroyed first, so a segmentation still running finds the map whole.
    JobRunner Jobs_;
};
