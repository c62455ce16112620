#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Trainer/core/TrainingStatus.h"
#include "classlib/base/Progress.h"

// The progress a training reports through, between MapTrainer and the progress window: it
// passes the texts on, keeps the epoch, step and error history for the trainer's window, and
// tells changed (on the training's thread) when there is something new to show.
//
// Cancel is honoured while the epochs run, where nothing has been written yet. Once the
// records are being assigned the Cluster column is rewritten block by block and the map is
// written after it, so a cancel there would leave the file half changed: from BeginWriting on
// the flag is no longer passed on.
class TrainingMonitor : public Progress {
  public:
    // The window is told at most this often while the epochs run: a repaint for every step
    // count would take the training's processor time on a small machine.
    static constexpr std::chrono::milliseconds SHOW_INTERVAL{100};

    // shown: the progress window (may be null).
    TrainingMonitor(Progress* shown, std::function<void()> changed);

    // Before the epochs: their size, and the history the trainer fills (read on the training's
    // thread only, from the texts it sets).
    void BeginTraining(int records, int epochs, int stepsPerPoint,
                       const std::vector<double>* history);
    // After the epochs: the history taken whole, cancel no longer passed on.
    void BeginWriting();
    TrainingStatus Snapshot() const;
    // Whether the user asked to cancel while it was still honoured.
    bool CancelSeen() const { return CancelSeen_.load(); }

    int SetTitle(const std::string& text) override;
    int SetItemLabel(const std::string& text) override;
    int SetItemText(const std::string& text) override;
    void MakeVisible(int flag) override;

  private:
    int Passed(int cancel);
    void TakeHistory();

    Progress* Shown_;
    std::function<void()> Changed_;
    const std::vector<double>* History_ = nullptr;
    mutable std::mutex Mutex_;
    TrainingStatus Status_;
    std::atomic<bool> Writing_{false};
    std::atomic<bool> CancelSeen_{false};
    std::chrono::steady_clock::time_point LastShown_;
};
