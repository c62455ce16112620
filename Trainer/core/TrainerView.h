#pragma once
#include <string>
#include <vector>

#include "classlib/training/MapTrainer.h"

struct TrainingStatus;

// What the trainer asks of its window, so its commands run and are tested without one.
class TrainerView {
  public:
    // The mining file as the trainer sees it; empty facts clear the window's file part.
    struct FileFacts {
        std::string Path;
        int Records = 0;  // records in the file
        int Kept = 0;     // records the filters left (not marked deleted)
        std::vector<std::string> MiningNames;
    };

    virtual ~TrainerView() = default;
    virtual void ShowFile(const FileFacts& facts) = 0;
    // The settings as the trainer holds them (after a file was opened or a value refused).
    virtual void ShowSettings(const MapTrainer::Settings& settings, int method) = 0;
    // While a training runs the settings, Train and the file commands are greyed.
    virtual void SetTraining(bool running) = 0;
    // The epoch, step and error curve of the training that runs.
    virtual void ShowStatus(const TrainingStatus& status) = 0;
    // The closing summary lines of a finished training; empty hides the summary and greys
    // "Open in Viewer".
    virtual void ShowSummary(const std::vector<std::string>& lines) = 0;
    // Ends the program as closing the window does.
    virtual void CloseWindow() = 0;
};
