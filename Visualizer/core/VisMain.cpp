/*
 * Runs the visualizer's logic behind VisView: menu commands and posted messages all enter through
 * HandleCommand, which dispatches to opening, saving, segmentation, segment export and help. The
 * open file lives in File_ and its cluster study in Study_, rebuilt by Redisplay whenever the
 * clusters report a change or a job ends. Automatic segmentation and the segment count sweep run
 * on Jobs_ with Stop_ as their progress; each sets its flag only after a successful start, and its
 * end arrives later as a command whose handler first joins the job, then clears the flag. A close
 * asked for while a job runs is deferred through ClosePending_ and carried out by the job's end
 * handler.
 */
#include "Visualizer/core/VisMain.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "Visualizer/core/VisView.h"
#include "classlib/base/ColorTables.h"
#include "classlib/base/CommandTarget.h"
#include "classlib/base/DiagnosticLog.h"
#include "classlib/base/FileChooser.h"
#include "classlib/base/Progress.h"
#include "classlib/base/Registry.h"
#include "classlib/base/Routines.h"
#include "classlib/base/StoppableProgress.h"
#include "classlib/base/UserMessages.h"
#include "classlib/base/WebSite.h"
#include "classlib/mining/BdfFile.h"
#include "classlib/visual/ClusterStudy.h"
#include "classlib/visual/SegmentWriter.h"
#include "classlib/visual/SegmentationJob.h"

namespace {

// Buffer size handed to GetDirectory for every lookup.
constexpr int DIRECTORY_CAPACITY = 300;
// Keys passed to GetDirectory; BROWSER's entry is the browser program Help starts, not a folder.
constexpr int INPUT_DIRECTORY = 1;
constexpr int OUTPUT_DIRECTORY = 2;
constexpr int BASE_DIRECTORY = 3;
constexpr int BROWSER = 4;

// A failed lookup gives an empty string, which callers treat as no directory: their patterns and
// paths then start bare, without a leading folder and slash.
std::string Directory(int id) {
    std::string dir;
    if (GetDirectory(id, dir, DIRECTORY_CAPACITY) != 0)
        dir.clear();
    return dir;
}

// True only for an existing regular file; an empty path is refused before stat is called, and a
// directory fails S_ISREG.
bool IsFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Parent part of a path, empty for a bare name such as "a.bvf"; callers skip remembering an empty
// folder.
std::string Folder(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

// A decimal number in a dialog's field; false for anything else.
bool ReadNumber(const std::string& field, long& value) {
    std::string text = field;
    CleanFront(CleanBack(text));
    // At most nine characters, so std::stol stays within the range of a 32-bit long.
    if (text.empty() || text.size() > 9)
        return false;
    // A leading minus is allowed, but a lone "-" has no digits and is refused; "-5" gives -5,
    // while "+5" and "1e3" are refused.
    std::size_t start = text[0] == '-' ? 1 : 0;
    if (start == text.size())
        return false;
    for (std::size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    value = std::stol(text);
    return true;
}

}  // namespace

VisMain::VisMain(VisView& view, Launcher& launcher, CommandTarget* notify)
    : View_(view), Launcher_(launcher), Notify_(notify) {}

// Stop is requested before Wait so a running job ends early instead of the destructor blocking for
// its whole run.
VisMain::~VisMain() {
    Stop_.RequestStop();
    Jobs_.Wait();
}

// ---- Start ----

std::string VisMain::Start(std::string_view commandLine) {
    std::string base = Directory(BASE_DIRECTORY);
    // Without the base directory key the working directory is used, so the help directory still
    // gets a path.
    if (base.empty()) {
        WriteLog("Visualizer: Unable to find key.\n");
        base = std::filesystem::current_path().string();
    }
    // The help pages of the suite's web site, as the other programs find them.
    HelpDirectory_ = SuiteWebSite(base) + "/Help";
    // Request_ and CurrentFile_ are reset so that a second Start keeps nothing from the first.
    Request_ = LaunchRequest();
    CurrentFile_.clear();
    LogF("Command Line: %s\n", std::string(commandLine).c_str());
    if (!ReadCommandLine(commandLine))
        return {};
    View_.SetTitle(TITLE);
    View_.EnableFileCommands(false);
    View_.ShowPicture(true);
    // The file is not opened here; the window opens it later through MSG_OPEN_CURRENT, which reads
    // StartFile_.
    StartFile_ = FileToOpen(commandLine, Request_);
    return StartFile_;
}

// Scans quoted tokens: a recognised key takes the next token as its value, and any other token is
// skipped alone. For RETURN_NAME prog CURRENT_FILE "a b.bvf" both fields are set and the request
// is marked recognised. The scan ends at the first empty token.
bool VisMain::ReadCommandLine(std::string_view commandLine) {
    // Paths of any length: the programs hand them on whole.
    std::string token;
    std::size_t pos = 0;
    for (;;) {
        // pos advances by what GetQuotedToken consumed, so each substr starts after the previous
        // token.
        pos += GetQuotedToken(commandLine.substr(pos), token, LAUNCH_PATH_CAPACITY);
        if (token.empty())
            return true;
        std::string* value = token == "RETURN_NAME"    ? &Request_.ReturnName
                             : token == "CURRENT_FILE" ? &Request_.CurrentFile
                                                       : nullptr;
        if (!value)
            continue;
        Request_.Recognised = true;
        std::string word;
        pos += GetQuotedToken(commandLine.substr(pos), word, LAUNCH_PATH_CAPACITY);
        // A key with no value after it keeps the field's earlier value but still counts as
        // recognised.
        if (!word.empty())
            *value = word;
    }
}

// ---- Opening a file ----

int VisMain::OpenFile(const std::string& path, bool fromCommandLine) {
    // Refused while a job runs, since the jobs work on the current file's clusters and map.
    if (RefuseWhileSegmenting())
        return -1;
    std::string chosen = path;
    const std::string input = Directory(INPUT_DIRECTORY);
    // An empty path opens the chooser on a "*.bvf" pattern in the input directory; a cancel
    // returns 1 before anything is released.
    if (chosen.empty()) {
        chosen = (input.empty() ? std::string() : input + "/") + "*.bvf";
        if (SelectFile("*.bvf", chosen, "FILE_MUST_EXIST") != 1)
            return 1;
    }
    // The windows borrow the old file's objects: they go first.
    View_.ReleaseFile();
    // From here on the old file is gone: a failed read below leaves the window with no file and
    // the picture shown again.
    Study_.reset();
    FileShown_ = false;
    if (File_.Read(chosen) != 0) {
        View_.EnableFileCommands(false);
        View_.ShowPicture(true);
        return -1;
    }
    SegmentCount_ = File_.Clusters->GetSegmentCount();
    // At least one colour is made even when the file has no segments yet.
    CreateClusterColors(std::max(SegmentCount_, 1));
    // Whenever the clusters report a change, the count is reread and the study rebuilt.
    File_.Clusters->SetChangeCallback([this] {
        SegmentCount_ = File_.Clusters->GetSegmentCount();
        Redisplay();
    });
    const std::string folder = Folder(chosen);
    // Remembered only when the folder differs, so later Open dialogs start in the last folder
    // used.
    if (!folder.empty() && folder != input)
        SetDirectory(INPUT_DIRECTORY, folder);
    View_.FileRead(File_);
    CurrentFile_ = chosen;
    Redisplay();
    // Set only after a successful read and display; the commands that need a file check it.
    FileShown_ = true;
    View_.ShowPicture(false);
    View_.EnableFileCommands(true);
    // From the command line the title reads "Visualize Network (/data/x.bvf)"; from the menu it is
    // just the path.
    View_.SetTitle(fromCommandLine ? std::string(TITLE) + " (" + chosen + ")" : chosen);
    return 0;
}

void VisMain::Redisplay() {
    // Without a map layer no study is built and the current one stays.
    if (!File_.Kohonen)
        return;
    Study_ = ClusterStudy::Build(File_);
    // A study built later starts unsorted; the menu's check mark stays as it is.
    View_.ShowStudy(Study_.get(), false);
}

// ---- Commands ----

void VisMain::HandleCommand(int command, long parameter) {
    // parameter carries a dialog's number or a job's result and is ignored by the other commands;
    // unknown commands do nothing.
    switch (command) {
        case CMD_OPEN:
            OpenFile("", false);
            break;
        case MSG_OPEN_CURRENT:
            // Only a file named at start-up is opened, and the title then names the program as
            // well.
            if (!StartFile_.empty())
                OpenFile(StartFile_, true);
            break;
        case CMD_SAVE:
            Save(false);
            break;
        case CMD_SAVE_AS:
            Save(true);
            break;
        case CMD_MANUAL_SEGMENT:
            ManualSegment();
            break;
        case CMD_AUTO_SEGMENT:
            AutoSegment();
            break;
        case CMD_REDISPLAY:
            if (!RefuseWithoutFile() && !RefuseWhileSegmenting())
                Redisplay();
            break;
        case CMD_SAVE_SEGMENT:
            SaveSegment();
            break;
        case CMD_SORTED:
            ToggleSorted();
            break;
        case CMD_ERROR_PLOT:
            // Without a file the error plot is silently not shown, unlike the commands that tell
            // the user.
            if (FileShown_)
                View_.ShowErrorPlot();
            break;
        case CMD_HELP:
            Help();
            break;
        case CMD_EXIT:
            View_.CloseWindow();
            break;
        case MSG_SEGMENT_COUNT:
            StartSegmentation(parameter);
            break;
        case MSG_WRITE_SEGMENT:
            WriteSegment(parameter);
            break;
        case COMMAND_SEGMENT_DONE:
            SegmentationDone(parameter);
            break;
        case COMMAND_SUGGEST_DONE:
            SuggestionDone(parameter);
            break;
        default:
            break;
    }
}

// Both Refuse helpers return true after telling the user, so their callers just return.
bool VisMain::RefuseWithoutFile() {
    if (FileShown_)
        return false;
    Messages().ShowMessage(NO_FILE, "Note");
    return true;
}

bool VisMain::RefuseWhileSegmenting() {
    if (!Segmenting())
        return false;
    Messages().ShowMessage(BUSY, "Note");
    return true;
}

// ---- Segmentation ----

void VisMain::AutoSegment() {
    if (RefuseWithoutFile() || RefuseWhileSegmenting())
        return;
    // The dialog opens with the current count as its starting value.
    View_.ShowSegmentDialog(SegmentCount_);
}

bool VisMain::SegmentCountEntered(const std::string& field) {
    long count = 0;
    // The range is checked before the busy test, so a bad number is reported even while a job
    // runs.
    if (!ReadNumber(field, count) || count < 1 || count > MAX_SEGMENTS) {
        Messages().ShowMessage("Invalid Segment Count", "Segment Count must be between 1 and 40");
        return false;
    }
    // Refused while a job runs: the dialog stays with the typed count (and takes the
    // suggestion when the sweep that is running ends).
    if (RefuseWhileSegmenting())
        return false;
    // Takes the same path as the posted message, so StartSegmentation applies its own checks as
    // well.
    HandleCommand(MSG_SEGMENT_COUNT, count);
    return true;
}

void VisMain::SuggestSegmentCount() {
    if (!FileShown_ || !File_.Kohonen || RefuseWhileSegmenting())
        return;
    // Only plain pointers are captured: the job never touches VisMain itself, and the sweep's rows
    // land in SweepRows_, read only after the job is joined.
    const Layer* map = File_.Kohonen;
    // Cells of the square map: side 5 gives 25 cells, and the sweep then tries counts 2 to min(40,
    // 25) = 25.
    const int cells = File_.Side * File_.Side;
    Stop_.Begin(CurrentProgress());
    Progress* progress = &Stop_;
    std::vector<SegmentationSweep::Row>* rows = &SweepRows_;
    const bool started = Jobs_.Start(
        [map, cells, progress, rows] {
            if (progress) {
                progress->MakeVisible(1);
                progress->SetTitle(SUGGEST_TITLE);
                progress->SetItemLabel("Counts tried");
            }
            const int result = SegmentationSweep::Run(*map, cells, 2, std::min(MAX_SEGMENTS, cells),
                                                      0, progress, *rows);
            if (progress)
                progress->MakeVisible(0);
            return result;
        },
        [target = Notify_](int result) {
            if (target)
                target->PostCommand(COMMAND_SUGGEST_DONE, result);
        });
    // When the runner refuses, Suggesting_ stays false and the user is told.
    if (!started) {
        Messages().ShowMessage(BUSY, "Note");
        return;
    }
    // From here Segmenting() reports busy until SuggestionDone clears the flag.
    Suggesting_ = true;
}

void VisMain::SuggestionDone(long result) {
    // Joins the job first so SweepRows_ is no longer written while it is moved out.
    Jobs_.Wait();
    Suggesting_ = false;
    // Moved out and the member cleared, so the next sweep starts from an empty table.
    std::vector<SegmentationSweep::Row> rows = std::move(SweepRows_);
    SweepRows_.clear();
    // A close that waited on this job wins: no suggestion is shown.
    if (CloseWhenStopped())
        return;
    // Cancelled or refused: the dialog keeps what it shows.
    const int best = result == 0 ? SegmentationSweep::LowestDaviesBouldin(rows) : 0;
    if (best == 0)
        return;
    // The row index is the count minus 2 because the sweep starts at 2: a best of 5 reads rows[3].
    View_.ShowSuggestion(best, FormatText("Suggested: %d (lowest Davies-Bouldin index, %.3f)", best,
                                          *rows[std::size_t(best - 2)].DaviesBouldin));
}

void VisMain::StartSegmentation(long count) {
    // HandleCommand is public, so the count is checked again here whatever sent it.
    if (count < 2 || count > MAX_SEGMENTS) {
        Messages().ShowMessage("Field must be between 2 and 40",
                               "Target Segment Count Out of Range");
        return;
    }
    // Without a shown file nothing happens and nothing is said.
    if (!FileShown_ || RefuseWhileSegmenting())
        return;
    Stop_.Begin(CurrentProgress());
    // The job segments File_.Clusters with the map and reports its end through Notify_.
    if (!SegmentationJob::Start(Jobs_, *File_.Clusters, File_.Kohonen, int(count), &Stop_,
                                Notify_)) {
        Messages().ShowMessage(BUSY, "Note");
        return;
    }
    Segmenting_ = true;
    // Takes the requested count now; SegmentationDone rereads it from the clusters when the job
    // did not succeed.
    SegmentCount_ = int(count);
}

void VisMain::SegmentationDone(long result) {
    // Joining first keeps the clusters from being read while the job may still write them.
    Jobs_.Wait();
    Segmenting_ = false;
    if (result != 0) {
        // Refused or cancelled: the map keeps the segmentation it had.
        SegmentCount_ = File_.Clusters->GetSegmentCount();
        CreateClusterColors(std::max(SegmentCount_, 1));
    }
    // A pending close takes priority; otherwise the study is rebuilt either way, after a cancel
    // with the old segmentation.
    if (!CloseWhenStopped())
        Redisplay();
}

void VisMain::ManualSegment() {
    if (RefuseWithoutFile() || RefuseWhileSegmenting())
        return;
    File_.Clusters->ManualSegInit();
    // Manual segmentation starts from two segments.
    SegmentCount_ = 2;
}

void VisMain::ToggleSorted() {
    // Allowed while a job runs; only the check mark and the shown study's order change.
    if (RefuseWithoutFile())
        return;
    Sorted_ = !Sorted_;
    View_.SetSortedCheck(Sorted_);
    View_.SetStudySorted(Sorted_);
}

// ---- Saving ----

std::string VisMain::WithBvfExtension(const std::string& name) {
    constexpr std::string_view EXTENSION = ".bvf";
    // Case-sensitive suffix test: "map" becomes "map.bvf", "map.bvf" stays, "map.BVF" becomes
    // "map.BVF.bvf".
    if (name.size() >= EXTENSION.size() &&
        name.compare(name.size() - EXTENSION.size(), EXTENSION.size(), EXTENSION) == 0)
        return name;
    return name + std::string(EXTENSION);
}

void VisMain::Save(bool ask) {
    if (RefuseWithoutFile() || RefuseWhileSegmenting())
        return;
    // Plain Save writes back to the file that was opened, with no dialog.
    std::string path = CurrentFile_;
    const std::string output = Directory(OUTPUT_DIRECTORY);
    if (ask) {
        path = (output.empty() ? std::string() : output + "/") + "*.bvf";
        // The chooser is handed WithBvfExtension to form the final name.
        if (SelectSaveFile("*.bvf", path, WithBvfExtension) != 1)
            return;
    }
    if (File_.Write(path) != 0) {
        Messages().ShowMessage("Unable to save file: " + path, "Note");
        return;
    }
    const std::string folder = Folder(path);
    // The output directory is remembered only for Save As and only when it changed.
    if (ask && !folder.empty() && folder != output)
        SetDirectory(OUTPUT_DIRECTORY, folder);
}

// ---- Saving a segment ----

std::string VisMain::ResolveMiningFile() const {
    const std::string& recorded = File_.MiningFilePath;
    // The recorded path is used as it stands only when it is absolute and names an existing file.
    if (IsFile(recorded) && std::filesystem::path(recorded).is_absolute())
        return recorded;
    // The recorded path was written on another machine, perhaps with backslashes: only its
    // name counts, looked for beside the visualization file, then in the input directory.
    const std::string name = BaseFileName(recorded);
    const std::string beside = (std::filesystem::path(Folder(CurrentFile_)) / name).string();
    if (IsFile(beside))
        return beside;
    const std::string input = Directory(INPUT_DIRECTORY);
    if (!input.empty() && IsFile(input + "/" + name))
        return input + "/" + name;
    // Found nowhere: the path beside the visualization file, whose open then fails so the user is
    // asked to locate it.
    return beside;
}

void VisMain::SaveSegment() {
    // Checked before the busy test: without a recorded mining file there is nothing to locate.
    if (File_.MiningFilePath.empty() || !FileShown_) {
        Messages().ShowMessage("Please open input file.", "Note:");
        return;
    }
    if (RefuseWhileSegmenting())
        return;
    // A located file becomes the mining file only once it proved to be the one: a wrong choice
    // is never written into the visualization file and the next attempt may locate again.
    std::string path = ResolveMiningFile();
    // The name used in messages: the recorded path first, then whatever the user picked.
    std::string shown = File_.MiningFilePath;
    // Loops until the pair checks out, a mismatch that locating cannot cure, or the user declines
    // or cancels.
    for (;;) {
        BdfFile file(path);
        const int opened = file.Open();
        std::string question;
        if (opened == 0) {
            const SegmentFile::Outcome pair = SegmentFile::CheckPair(file, File_);
            file.Close();
            if (pair == SegmentFile::Outcome::Saved) {
                // Compared with a fresh resolution: a path that resolution finds anyway is not
                // written back.
                if (path != ResolveMiningFile())  // located: kept for later saves
                    File_.MiningFilePath = path;
                View_.ShowSegmentOutDialog();
                return;
            }
            if (pair != SegmentFile::Outcome::OtherMiningFile) {
                // The right file, but its Cluster column does not belong to this map: locating
                // another file cannot mend that.
                RefusePair(pair);
                return;
            }
            question = "File: " + shown +
                       " is not the Mining File that was used to create this visualization";
        } else {
            // An open result of -2 means the file is not of the expected type; any other failure
            // is reported as an open error.
            question =
                (opened == -2 ? "Not a ydf file:\r " : "Error opening data file:\r ") + shown;
        }
        question += ".\rWould you like to try locating it?";
        // Any answer but Yes, Cancel included, ends the attempt.
        if (Messages().Ask(question, "Note", AskButtons::YesNoCancel) != Answer::Yes)
            return;
        const std::string input = Directory(INPUT_DIRECTORY);
        const std::string name = BaseFileName(File_.MiningFilePath);
        // The chooser starts in the input directory with the recorded file's base name.
        std::string located = (input.empty() ? std::string() : input + "/") + name;
        if (SelectFile(name, located, "FILE_MUST_EXIST") != 1)
            return;
        path = located;
        shown = located;
    }
}

bool VisMain::SegmentIdEntered(const std::string& field) {
    long segment = 0;
    // Segment ids run from 1 to the current count, 1 to 5 after a five-segment run.
    if (!ReadNumber(field, segment) || segment < 1 || segment > SegmentCount_) {
        Messages().ShowMessage("Segment ID must be between 1 and " + std::to_string(SegmentCount_),
                               "Invalid Segment ID");
        return false;
    }
    HandleCommand(MSG_WRITE_SEGMENT, segment);
    return true;
}

void VisMain::WriteSegment(long segment) {
    if (!FileShown_ || RefuseWhileSegmenting())
        return;
    // Resolved the same way SaveSegment resolved it.
    BdfFile file(ResolveMiningFile());
    if (file.Open() != 0) {
        Messages().ShowMessage("Error opening data file", "Note");
        return;
    }
    std::string output = "*.*";
    // The data file is closed on every path once it opened, a cancelled save included.
    if (SelectSaveFile("*.*", output) != 1) {
        file.Close();
        return;
    }
    // Written under a name of its own and put in place when complete, as every file is.
    const SegmentFile::Result saved = SegmentFile::Save(
        file, File_, int(segment), SegmentWriter::Layout::Columns, output, nullptr);
    file.Close();
    // Every outcome but Saved returns after its message; only a successful write reports the
    // record count.
    switch (saved.Status) {
        case SegmentFile::Outcome::Saved:
            break;
        case SegmentFile::Outcome::OtherMiningFile:
        case SegmentFile::Outcome::Interrupted:
        case SegmentFile::Outcome::ColumnInterrupted:
        case SegmentFile::Outcome::OtherMap:
            RefusePair(saved.Status);
            return;
        case SegmentFile::Outcome::NotReserved:
        case SegmentFile::Outcome::NotOpened:
            Messages().ShowMessage("Unable to open file: " + output, "Note");
            return;
        case SegmentFile::Outcome::NotWritten:
        case SegmentFile::Outcome::NotCommitted:
            Messages().ShowMessage("Unable to write file: " + output, "Note");
            return;
        case SegmentFile::Outcome::Stopped:
            // A stop is explained only for these two writer outcomes; any other stop returns
            // without a message.
            if (saved.Writer.Status == SegmentWriter::Outcome::NotProcessed) {
                Messages().ShowMessage("The source YDF file has not been processed", "Note:");
            } else if (saved.Writer.Status == SegmentWriter::Outcome::OutsideMap) {
                // The map has no such cell: the records belong to another map. Told, and the
                // viewer stays.
                LogF("VisMain:SaveSegmentComplete() - Null NeuronPtr. ClusterID: %d\n",
                     saved.Writer.ClusterId);
                RefusePair(SegmentFile::Outcome::OtherMap);
            }
            return;
    }
    Messages().ShowMessage(std::to_string(saved.Writer.Written) + " records written", "Note");
}

void VisMain::RefusePair(SegmentFile::Outcome why) {
    // This outcome has its own wording; every other one is described by SegmentFile::PairProblem.
    if (why == SegmentFile::Outcome::OtherMiningFile) {
        Messages().ShowMessage("File: " + File_.MiningFilePath +
                                   " is not the Mining File that was used to create "
                                   "this visualization",
                               "Note");
        return;
    }
    Messages().ShowMessage("File: " + File_.MiningFilePath + ": " + SegmentFile::PairProblem(why),
                           "Note");
}

// ---- Help and leaving ----

void VisMain::Help() {
    std::string browser;
    // The BROWSER key holds the browser program; when it is missing or empty, help does nothing
    // and says nothing.
    if (GetDirectory(BROWSER, browser, DIRECTORY_CAPACITY) != 0 || browser.empty())
        return;
    // Started detached with the help page's path as its only argument.
    Launcher_.StartDetached(browser, {HelpDirectory_ + "/" + HELP_PAGE});
}

bool VisMain::MayClose() {
    if (!Segmenting())
        return true;
    // Waiting here would freeze every window until the job ends: the job is asked to stop
    // and the window closes when its end comes back.
    ClosePending_ = true;
    // Asking the job to stop makes it end early; its end command then calls CloseWhenStopped.
    Stop_.RequestStop();
    return false;
}

bool VisMain::CloseWhenStopped() {
    if (!ClosePending_)
        return false;
    // Cleared before closing, so a later job end returns false.
    ClosePending_ = false;
    View_.CloseWindow();
    return true;
}

int VisMain::Leave() {
    // Without a return program nothing is started and 0 comes back.
    if (Request_.ReturnName.empty())
        return 0;
    // When the start succeeds this process is replaced, so its result is seen only on failure.
    return Launcher_.ReplaceProcess(Request_.ReturnName, {});
}
