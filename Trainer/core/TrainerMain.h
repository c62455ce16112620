#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Trainer/core/TrainerView.h"
#include "Trainer/core/TrainingMonitor.h"
#include "classlib/base/JobRunner.h"
#include "classlib/base/LaunchProtocol.h"
#include "classlib/training/MapTrainer.h"

class BdfFile;
class CommandTarget;

// KvTrainer without its window: the mining file, the map settings, the training on the job
// runner, its summary and the way back to the control center with the new map. Users see
// failures through Messages(); the window is reached only through TrainerView, the other
// programs only through the launcher.
class TrainerMain {
  public:
    static constexpr const char* TITLE = "Train Map";
    static constexpr const char* HELP_PAGE = "TrainerHome.htm";
    // Posted by the training job (done, failed or cancelled) and by its progress.
    static constexpr int COMMAND_TRAIN_DONE = 1040;
    static constexpr int COMMAND_TRAIN_FAILED = 1041;
    static constexpr int COMMAND_TRAIN_STATUS = 1042;
    static constexpr int DEFAULT_EPOCHS = 5;
    static constexpr int DEFAULT_SEGMENTS = 6;
    // Cells per square root of the record count in the default map.
    static constexpr int CELLS_PER_ROOT = 5;

    // What a training through the window gives besides MapTrainer's own summary.
    struct Outcome {
        MapTrainer::Summary Summary;
        int EmptyCells = 0;
        double Seconds = 0.0;
    };

    TrainerMain(TrainerView& view, Launcher& launcher, CommandTarget* notify);
    ~TrainerMain();
    TrainerMain(const TrainerMain&) = delete;
    TrainerMain& operator=(const TrainerMain&) = delete;

    // Reads the command line and the base directory; the file to open at once, if any.
    std::string Start(std::string_view commandLine);
    // Opens a mining file (an empty path asks for one). 0 opened, 1 nothing chosen, -1 refused
    // (the user was told why; a file without mining variables offers to start the explorer).
    int OpenFile(const std::string& path);

    // The settings as the window's controls change them.
    void SetSide(int side) { Settings_.Side = side; }
    void SetEpochs(int epochs) { Settings_.Epochs = epochs; }
    void SetSeed(std::uint32_t seed) { Settings_.Seed = seed; }
    void SetSegments(int segments) { Settings_.Segments = segments; }
    void SetMethod(int method);
    void SetOutput(const std::string& path);
    // The save chooser for the map; asks before replacing a file.
    void ChooseOutput();
    const MapTrainer::Settings& Settings() const { return Settings_; }
    int Method() const { return Method_; }

    // Starts the training job; false when it was refused (the user was told why) or a job runs.
    bool Train();
    // Asks the running training to stop, as the progress window's Cancel does.
    void RequestCancel() { CancelRequested_ = true; }
    bool Training() const { return Jobs_.IsBusy(); }
    void HandleCommand(int command);

    // Back to the control center with the map, so that "Visualize" opens it; started alone,
    // the viewer is started with it.
    void OpenInViewer();
    void Help();
    // Closing: a running training is cancelled (or, past its epochs, finished) first.
    bool MayClose();
    // Starts the return program with the mining file; 0 without one.
    int Leave();

    const std::string& FilePath() const { return FilePath_; }
    const std::string& MapFile() const { return MapFile_; }
    const Outcome& LastOutcome() const { return Outcome_; }
    const TrainingResult& LastResult() const { return Result_; }
    const std::vector<int>& Mining() const { return Mining_; }
    TrainingMonitor& Monitor() { return Monitor_; }

    // About CELLS_PER_ROOT x sqrt(records) cells, within MapTrainer's sides and study size.
    static int DefaultSide(int records, int variables);
    // The job body: MapTrainer's steps as MapTrainer::Run takes them, reporting through the
    // monitor, the map written to settings.VisFile.
    static TrainingResult RunTraining(BdfFile& file, const std::vector<int>& mining,
                                      const MapTrainer::Settings& settings,
                                      TrainingMonitor& monitor, Outcome& outcome);
    // The summary lines the window shows after a training.
    static std::vector<std::string> SummaryLines(const MapTrainer::Settings& settings,
                                                 const Outcome& outcome);

  private:
    class CancellingProgress;

    void OfferExplorer();
    bool ConfirmReplace(const std::string& path);
    void Finished(bool ok);
    void ShowFailure(const TrainingResult& result);

    TrainerView& View_;
    Launcher& Launcher_;
    CommandTarget* Notify_;
    std::string BaseDir_;
    std::string HelpAddress_;
    LaunchRequest Request_;
    std::unique_ptr<BdfFile> File_;
    std::string FilePath_;
    std::vector<int> Mining_;
    MapTrainer::Settings Settings_;
    int Method_ = 0;
    std::string ConfirmedOutput_;
    std::string MapFile_;
    std::atomic<bool> CancelRequested_{false};
    std::atomic<bool> StatusPending_{false};
    std::unique_ptr<CancellingProgress> Shown_;
    TrainingMonitor Monitor_;
    TrainingResult Result_;
    Outcome Outcome_;
    JobRunner Jobs_;
};
