/*
 * Keeps the trainer's logic behind a TrainerView: opening a mining file, holding the map settings,
 * running a training on a background job and reporting its result. Train checks the file and
 * settings, copies them and starts a job that validates, builds, trains, assigns and assembles the
 * map, then writes the .bvf. The job reports through a monitor that posts status commands and ends
 * by posting a done or failed command. HandleCommand, called from the window's event handling,
 * waits for the job before reading the result. A cancel flag reaches the job through the progress
 * object.
 */
#include "Trainer/core/TrainerMain.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "Trainer/core/TrainingMethod.h"
#include "classlib/base/CommandTarget.h"
#include "classlib/base/FileChooser.h"
#include "classlib/base/Progress.h"
#include "classlib/base/Registry.h"
#include "classlib/base/Routines.h"
#include "classlib/base/UserMessages.h"
#include "classlib/base/WebSite.h"
#include "classlib/kohonen/Layer.h"
#include "classlib/mining/BdfFile.h"
#include "classlib/mining/MiningFile.h"
#include "classlib/mining/MiningVariables.h"
#include "classlib/mining/Profile.h"
#include "classlib/visual/VisFile.h"

namespace fs = std::filesystem;

namespace {

constexpr int BASE_DIRECTORY = 3;
constexpr int BROWSER = 4;
constexpr int OUTPUT_DIRECTORY = 2;
constexpr int DIRECTORY_CAPACITY = 400;

// Any nonzero return from GetDirectory yields an empty string, which callers treat as "not
// configured".
std::string Directory(int id) {
    std::string dir;
    if (GetDirectory(id, dir, DIRECTORY_CAPACITY) != 0)
        dir.clear();
    return dir;
}

// Swaps or adds the extension. "data/a.ydf" with ".bvf" becomes "data/a.bvf".
std::string WithExtension(const std::string& path, const char* extension) {
    fs::path p(path);
    p.replace_extension(extension);
    return p.string();
}

std::string FileName(const std::string& path) {
    return fs::path(path).filename().string();
}

std::string OpenRefusal(const MiningFile::Opened& opened) {
    switch (opened.Why) {
        case MiningFile::Problem::Missing:
            return "cannot be found: " + opened.SystemError;
        case MiningFile::Problem::Directory:
            return "is a folder, not a mining file";
        case MiningFile::Problem::NotWritable:
            return "cannot be changed by you (" + opened.SystemError +
                   "); training writes the Cluster column of every record";
        case MiningFile::Problem::NotMiningFile:
            return "is not a mining file; build one with \"Load Data\" first";
        // Every other problem is reported as damage and points the user to the log.
        default:
            return "is damaged or cannot be read as a mining file (details in " + LogPath() + ")";
    }
}

// Turns a problem phrase into a sentence. "cannot be written" becomes "Cannot be written."
std::string Sentence(std::string text) {
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (!text.empty() && text.back() != '.')
        text += '.';
    return text;
}

}  // namespace

// The progress window's Cancel, or the window closing while a training runs.
class TrainerMain::CancellingProgress : public Progress {
  public:
    explicit CancellingProgress(const std::atomic<bool>& cancel) : Cancel_(cancel) {}
    // Each call forwards to the progress currently on screen, if any. Cancel is reported when that
    // progress says so or when the cancel flag is set, which is how a closing window stops a
    // running job.
    int SetTitle(const std::string& text) override {
        return Or(Shown() ? Shown()->SetTitle(text) : 0);
    }
    int SetItemLabel(const std::string& text) override {
        return Or(Shown() ? Shown()->SetItemLabel(text) : 0);
    }
    int SetItemText(const std::string& text) override {
        return Or(Shown() ? Shown()->SetItemText(text) : 0);
    }
    void MakeVisible(int flag) override {
        if (Shown())
            Shown()->MakeVisible(flag);
    }

  private:
    static Progress* Shown() { return CurrentProgress(); }
    // Returns 1 for cancel and 0 to go on.
    int Or(int cancel) const { return cancel || Cancel_.load() ? 1 : 0; }
    const std::atomic<bool>& Cancel_;
};

TrainerMain::TrainerMain(TrainerView& view, Launcher& launcher, CommandTarget* notify)
    : View_(view),
      Launcher_(launcher),
      Notify_(notify),
      Shown_(std::make_unique<CancellingProgress>(CancelRequested_)),
      Monitor_(Shown_.get(), [this] {
          // One status command at a time: the window takes the latest when it gets to it.
          if (Notify_ && !StatusPending_.exchange(true))
              Notify_->PostCommand(COMMAND_TRAIN_STATUS, 0);
      }) {
    Settings_.Epochs = DEFAULT_EPOCHS;
    Settings_.Segments = DEFAULT_SEGMENTS;
}

TrainerMain::~TrainerMain() {
    // The job captures this object and the file, so it is told to stop and joined before any
    // member goes away.
    CancelRequested_ = true;
    Jobs_.Wait();
}

std::string TrainerMain::Start(std::string_view commandLine) {
    // Falls back to the working directory when no base directory is configured, so help and
    // program paths still resolve.
    BaseDir_ = Directory(BASE_DIRECTORY);
    if (BaseDir_.empty())
        BaseDir_ = fs::current_path().string();
    HelpAddress_ = HelpPageAddress(BaseDir_, HELP_PAGE);
    LogF("Trainer: Command Line: %s\n", std::string(commandLine).c_str());
    Request_ = ReadLaunchCommandLine(commandLine, false);
    View_.ShowSettings(Settings_, Method_);
    // Returns the file, if any, that the command line asks to open.
    return FileToOpen(commandLine, Request_);
}

int TrainerMain::DefaultSide(int records, int variables) {
    // The cell count grows with the square root of the kept records, and the side is the rounded
    // square root of that. For 10000 records the map gets about 100 times CELLS_PER_ROOT cells.
    const double cells = CELLS_PER_ROOT * std::sqrt(std::max(0, records));
    int side = static_cast<int>(std::lround(std::sqrt(cells)));
    side = std::clamp(side, MapTrainer::MIN_SIDE, MapTrainer::MAX_SIDE);
    // Shrinks the side until (side² + 1) entries per variable fit MAX_STUDY_ENTRIES, but never
    // below MIN_SIDE.
    while (side > MapTrainer::MIN_SIDE &&
           std::int64_t(side * side + 1) * variables > MapTrainer::MAX_STUDY_ENTRIES)
        --side;
    return side;
}

// Returns 0 when a file with mining variables is loaded, 1 when the chooser was cancelled, and -1
// when refused. The file is still loaded when it has no mining variables, even though -1 is
// returned.
int TrainerMain::OpenFile(const std::string& path) {
    // A running job holds a raw pointer into File_, so the file cannot be replaced until it ends.
    if (Training())
        return -1;
    std::string chosen = path;
    if (chosen.empty()) {
        const std::string output = Directory(OUTPUT_DIRECTORY);
        // Starts the chooser in the configured output directory when there is one.
        chosen = (output.empty() ? std::string() : output + "/") + "*.ydf";
        if (SelectFile("*.ydf", chosen, "FILE_MUST_EXIST") != 1)
            return 1;
    }
    MiningFile::Opened opened = MiningFile::Open(chosen);
    if (!opened.File) {
        Messages().ShowMessage(FileName(chosen) + " " + OpenRefusal(opened) + ".", "Load Error");
        return -1;
    }
    BdfFile& file = *opened.File;
    Profile* profile = file.GetProfile();
    MiningFile::RecordCounts counts;
    if (!profile || profile->GetValidProfile() != 1) {
        Messages().ShowMessage(FileName(chosen) +
                                   " has not been scanned completely. Open it in the explorer "
                                   "(\"Explore\") and let its scan finish first.",
                               "Load Error");
        return -1;
    }
    if (MiningFile::CountRecords(file, counts) != 0) {
        Messages().ShowMessage(FileName(chosen) + " cannot be read.", "Read Error");
        return -1;
    }
    // Only a file that passed every check replaces the current one. The old map name and summary
    // are dropped, since they belong to the previous file.
    File_ = std::move(opened.File);
    FilePath_ = chosen;
    Mining_ = MiningVariables::Read(*File_, *profile);
    MapFile_.clear();
    View_.ShowSummary({});

    TrainerView::FileFacts facts;
    facts.Path = chosen;
    // Records counts deleted ones too. The default side is sized from the kept ones only.
    facts.Records = counts.Kept + counts.Deleted;
    facts.Kept = counts.Kept;
    facts.MiningNames = MiningVariables::Names(*profile, Mining_);
    View_.ShowFile(facts);
    Settings_.Side = DefaultSide(counts.Kept, profile->GetVariableCount());
    // Proposes a map beside the mining file with the same name.
    SetOutput(WithExtension(chosen, ".bvf"));
    View_.ShowSettings(Settings_, Method_);
    if (Mining_.empty()) {
        OfferExplorer();
        return -1;
    }
    return 0;
}

void TrainerMain::OfferExplorer() {
    const Answer answer = Messages().Ask(
        FileName(FilePath_) +
            " has no mining variables, so there is nothing to train the map on. Choose them in "
            "the explorer: pick each variable, set \"Mining Variable\" to Yes, then \"Update "
            "File\".\n\nStart the explorer with this file now?",
        "Query:", AskButtons::YesNo);
    if (answer != Answer::Yes)
        return;
    std::vector<std::string> args;
    // Passes the return target on, so the explorer can send the user back to the same place.
    if (!Request_.ReturnName.empty())
        args = {Quoted("RETURN_NAME"), Quoted(Request_.ReturnName)};
    args.push_back(Quoted("CURRENT_FILE"));
    args.push_back(Quoted(FilePath_));
    Launcher_.ReplaceProcess(ProgramPath(BaseDir_, EXPLORER_PROGRAM), args);
    // A return from ReplaceProcess is treated as a failure to start the explorer, so the error is
    // logged and shown.
    LogF("Trainer: unable to start %s (errno %d)\n", EXPLORER_PROGRAM, errno);
    Messages().ShowMessage("Unable to load KvProfile", "Error");
}

void TrainerMain::SetMethod(int method) {
    const int count = static_cast<int>(TrainingMethod::All().size());
    // Keeps the index valid for TrainingMethod::All(). With three methods, 5 becomes 2 and -1
    // becomes 0.
    Method_ = std::clamp(method, 0, count - 1);
}

void TrainerMain::SetOutput(const std::string& path) {
    Settings_.VisFile = path;
}

bool TrainerMain::ConfirmReplace(const std::string& path) {
    std::error_code ec;
    // A path already confirmed is not asked about again, so browsing and then training asks only
    // once.
    if (!fs::exists(path, ec) || path == ConfirmedOutput_)
        return true;
    if (Messages().Ask(FileName(path) + " already exists. Replace it with the new map?",
                       "Query:", AskButtons::YesNo) != Answer::Yes)
        return false;
    ConfirmedOutput_ = path;
    return true;
}

void TrainerMain::ChooseOutput() {
    std::string path = Settings_.VisFile.empty() ? "*.bvf" : Settings_.VisFile;
    if (SelectFile("*.bvf", path, "") != 1)
        return;
    // A name typed without the extension gets ".bvf" appended: "map" becomes "map.bvf".
    if (fs::path(path).extension() != ".bvf")
        path += ".bvf";
    if (!ConfirmReplace(path))
        return;
    SetOutput(path);
    View_.ShowSettings(Settings_, Method_);
}

bool TrainerMain::Train() {
    if (Training())
        return false;
    if (!File_) {
        Messages().ShowMessage("Open a mining file first (File, Open...).", "Note");
        return false;
    }
    if (Mining_.empty()) {
        OfferExplorer();
        return false;
    }
    if (Settings_.VisFile.empty()) {
        Messages().ShowMessage("Name the map file to write first.", "Note");
        return false;
    }
    // Compared as paths, so the same text for the map and the mining file is refused before
    // anything is written.
    if (fs::path(Settings_.VisFile) == fs::path(FilePath_)) {
        Messages().ShowMessage("The map cannot be written over its own mining file.", "Note");
        return false;
    }
    if (!ConfirmReplace(Settings_.VisFile))
        return false;
    {
        // Another program writing the file is told of now, not after the epochs (the lock
        // itself tells the user).
        BdfFile::UpdateLock lock(*File_);
        // The lock is released at the closing brace; this only checks that nobody else is updating
        // the file now.
        if (!lock.Held())
            return false;
    }
    // The job works on copies of the settings and the variable list, with the chosen method
    // applied to the copy, so Settings_ keeps what the user entered.
    MapTrainer::Settings settings = Settings_;
    TrainingMethod::All()[static_cast<std::size_t>(Method_)].Apply(settings);
    CancelRequested_ = false;
    StatusPending_ = false;
    MapFile_.clear();
    View_.ShowSummary({});
    View_.SetTraining(true);
    if (Shown_)
        Shown_->MakeVisible(1);
    BdfFile* file = File_.get();
    const std::vector<int> mining = Mining_;
    const bool started = Jobs_.Start(
        [this, file, mining, settings] {
            // Outcome_ and Result_ are written on the job's thread and read only after
            // HandleCommand has waited for the job.
            Outcome_ = Outcome();
            Result_ = RunTraining(*file, mining, settings, Monitor_, Outcome_);
            return Result_.Code();
        },
        JobRunner::PostResult(Notify_, COMMAND_TRAIN_DONE, COMMAND_TRAIN_FAILED));
    // When the job could not start, the window is unlocked again and false is returned.
    if (!started)
        View_.SetTraining(false);
    return started;
}

TrainingResult TrainerMain::RunTraining(BdfFile& file, const std::vector<int>& mining,
                                        const MapTrainer::Settings& settings,
                                        TrainingMonitor& monitor, Outcome& outcome) {
    // Each stage runs only when the one before succeeded, so the first failure's result is the one
    // returned.
    const auto start = std::chrono::steady_clock::now();
    MapTrainer trainer(file, mining, settings);
    TrainingResult result = trainer.Validate();
    if (result.Ok())
        result = trainer.BuildNetwork();
    if (result.Ok()) {
        const MapTrainer::Summary& s = trainer.GetSummary();
        monitor.BeginTraining(s.Records, settings.Epochs, s.StepsPerPoint, &trainer.GetHistory());
        result = trainer.Train(&monitor);
    }
    if (result.Ok()) {
        monitor.BeginWriting();
        result = trainer.Assign(&monitor);
    }
    VisFile vis;
    if (result.Ok())
        result = trainer.Assemble(vis, &monitor);
    if (result.Ok() && vis.Write(settings.VisFile) != 0)
        result = TrainingResult::Failed(settings.VisFile, "cannot be written");
    // The summary is taken even on failure, since it reflects how far the trainer got.
    outcome.Summary = trainer.GetSummary();
    if (result.Ok() && vis.Kohonen) {
        // Counts the cells that no record landed on.
        for (int k = 0; k < vis.Kohonen->GetNeuronCount(); ++k)
            outcome.EmptyCells += vis.Kohonen->GetHitCount(k) == 0 ? 1 : 0;
    }
    outcome.Seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Hides the progress display whatever the result.
    monitor.MakeVisible(0);
    return result;
}

std::vector<std::string> TrainerMain::SummaryLines(const MapTrainer::Settings& settings,
                                                   const Outcome& outcome) {
    const MapTrainer::Summary& s = outcome.Summary;
    char line[512];
    std::vector<std::string> lines;
    // The fixed buffer truncates any longer line; the map path is appended as a std::string so it
    // is never cut.
    std::snprintf(line, sizeof line, "%d x %d map (%d cells) trained on %d records, %d epochs",
                  settings.Side, settings.Side, s.Cells, s.Records, settings.Epochs);
    lines.emplace_back(line);
    std::snprintf(line, sizeof line, "Quantisation error: %.6f", s.QuantizationError);
    lines.emplace_back(line);
    std::snprintf(line, sizeof line, "Topographic error: %.6f", s.TopographicError);
    lines.emplace_back(line);
    std::snprintf(line, sizeof line, "Empty cells: %d of %d", outcome.EmptyCells, s.Cells);
    lines.emplace_back(line);
    std::snprintf(line, sizeof line, "Segments: %d", s.Segments);
    lines.emplace_back(line);
    std::snprintf(line, sizeof line, "Time: %.1f s", outcome.Seconds);
    lines.emplace_back(line);
    lines.push_back("Written: " + settings.VisFile);
    return lines;
}

void TrainerMain::HandleCommand(int command) {
    if (command == COMMAND_TRAIN_STATUS) {
        // Cleared before the snapshot, so progress made after it posts a new status command.
        StatusPending_ = false;
        View_.ShowStatus(Monitor_.Snapshot());
    } else if (command == COMMAND_TRAIN_DONE || command == COMMAND_TRAIN_FAILED) {
        // Joins the job before Result_ is read. Success needs both the done command and an Ok
        // result.
        Jobs_.Wait();
        Finished(command == COMMAND_TRAIN_DONE && Result_.Ok());
    }
}

void TrainerMain::Finished(bool ok) {
    // The final status comes before unlocking, so SetTraining(false) can clear a leftover writing
    // message and the summary can then show "Map written".
    View_.ShowStatus(Monitor_.Snapshot());
    View_.SetTraining(false);
    if (ok) {
        // MapFile_ is set only on success, which is what lets OpenInViewer proceed.
        MapFile_ = Settings_.VisFile;
        LogF("Trainer: %s written in %.3f s, quantisation error %.6f\n", MapFile_.c_str(),
             Outcome_.Seconds, Outcome_.Summary.QuantizationError);
        View_.ShowSummary(SummaryLines(Settings_, Outcome_));
        return;
    }
    if (Result_.Code() == TrainingResult::CANCELLED) {
        WriteLog("Trainer: training cancelled\n");
        Messages().ShowMessage(
            "Training cancelled. No map was written and " + FileName(FilePath_) + " is as it was.",
            "Note");
        return;
    }
    ShowFailure(Result_);
}

void TrainerMain::ShowFailure(const TrainingResult& result) {
    LogF("Trainer: %s: %s\n", result.File().c_str(), result.Problem().c_str());
    // The lock has told the user already.
    if (result.Problem() == BDF_IN_USE_MESSAGE)
        return;
    Messages().ShowMessage("The map could not be trained. " + FileName(result.File()) + ": " +
                               Sentence(result.Problem()),
                           "Error");
}

void TrainerMain::OpenInViewer() {
    if (MapFile_.empty() || Training())
        return;
    if (!Request_.ReturnName.empty()) {
        // With a return target the map goes back to the calling program, and the message below
        // runs when that call returns.
        StartReturnProgram(Launcher_, Request_, FilePath_, MapFile_);
        Messages().ShowMessage("Unable to return to " + FileName(Request_.ReturnName), "Error");
        return;
    }
    Launcher_.ReplaceProcess(ProgramPath(BaseDir_, VIEWER_PROGRAM),
                             {Quoted("CURRENT_FILE"), Quoted(MapFile_)});
    Messages().ShowMessage("Unable to load KvViewer", "Error");
}

void TrainerMain::Help() {
    // The configured browser is started with the help page built in Start.
    const std::string browser = Directory(BROWSER);
    if (browser.empty()) {
        WriteLog("Trainer: Unable to get browser name.\n");
        return;
    }
    Launcher_.StartDetached(browser, {HelpAddress_});
}

// Always allows closing. A running training is cancelled and joined first, so nothing is left
// touching the file.
bool TrainerMain::MayClose() {
    if (Training()) {
        CancelRequested_ = true;
        Jobs_.Wait();
    }
    return true;
}

int TrainerMain::Leave() {
    // Returns to the caller given on the command line, passing the current mining file.
    return StartReturnProgram(Launcher_, Request_, FilePath_);
}
