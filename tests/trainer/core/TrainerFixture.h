#pragma once
// The trainer's logic over a scanned mining file with stored mining variables, a recording
// window, launcher, messages and progress, and the training job waited for as the window's
// event loop would: the job's posted command handed back to the trainer.
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "Trainer/core/TrainerMain.h"
#include "Trainer/core/TrainingStatus.h"
#include "classlib/base/CommandTarget.h"
#include "classlib/mining/MiningVariables.h"
#include "tests/support/TestSupport.h"
#include "tests/training/TrainingFixtures.h"

namespace trainer_test {

struct RecordingView : TrainerView {
    void ShowFile(const FileFacts& facts) override { File = facts; }
    void ShowSettings(const MapTrainer::Settings& settings, int method) override {
        Settings = settings;
        Method = method;
    }
    void SetTraining(bool running) override { Running.push_back(running); }
    void ShowStatus(const TrainingStatus& status) override { Statuses.push_back(status); }
    void ShowSummary(const std::vector<std::string>& lines) override { Summary = lines; }
    void CloseWindow() override { Closed = true; }

    FileFacts File;
    MapTrainer::Settings Settings;
    int Method = -1;
    std::vector<bool> Running;
    std::vector<TrainingStatus> Statuses;
    std::vector<std::string> Summary;
    bool Closed = false;
};

// Keeps the job's end (its command) for the test thread; status commands are counted.
class WaitingTarget : public CommandTarget {
  public:
    void PostCommand(int command, long) override {
        std::lock_guard<std::mutex> lock(Mutex_);
        if (command == TrainerMain::COMMAND_TRAIN_STATUS) {
            ++StatusPosts;
            return;
        }
        End_.set_value(command);
    }
    // The job's end command; 0 when none came within a minute.
    int WaitForEnd() {
        std::future<int> f = End_.get_future();
        const int command =
            f.wait_for(std::chrono::seconds(60)) == std::future_status::ready ? f.get() : 0;
        End_ = std::promise<int>();
        return command;
    }
    int StatusPosts = 0;

  private:
    std::mutex Mutex_;
    std::promise<int> End_;
};

// A mining file of `records` records (every 20th from the 8th deleted) whose mining variables
// X and Y are stored, as the explorer's "Update File" leaves them.
inline bool WriteTrainingFile(const std::string& path, int records, bool withMining = true,
                              bool allDeleted = false) {
    training_test::Shape shape;
    shape.Records = records;
    shape.AllDeleted = allDeleted;
    training_test::TrainingFile f(path, shape);
    if (!f.Ok)
        return false;
    if (!withMining)
        return f.File.UpdateProfile() == 0;
    return MiningVariables::Select(f.File, {training_test::X, training_test::Y}) == 0;
}

struct Session {
    Session() : Main(View, Launcher, &Target) {
        SetMessages(&Messages);
        SetCurrentProgress(&Progress);
    }
    ~Session() {
        SetCurrentProgress(nullptr);
        SetMessages(nullptr);
    }
    // The mining file written, and the note its writing showed put aside.
    bool Write(const std::string& path, int records, bool withMining = true,
               bool allDeleted = false) {
        const bool ok = WriteTrainingFile(path, records, withMining, allDeleted);
        Messages.Shown.clear();
        return ok;
    }
    // Train pressed, then the job's end handled as the window would; the end command.
    int TrainAndWait() {
        if (!Main.Train())
            return 0;
        const int end = Target.WaitForEnd();
        Main.HandleCommand(TrainerMain::COMMAND_TRAIN_STATUS);
        Main.HandleCommand(end);
        return end;
    }

    Sandbox Box;
    RecordingView View;
    RecordingLauncher Launcher;
    RecordingMessages Messages;
    RecordingProgress Progress;
    WaitingTarget Target;
    TrainerMain Main;
};

}  // namespace trainer_test
