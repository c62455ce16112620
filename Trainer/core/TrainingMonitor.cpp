/*
 * Sits between MapTrainer and the optional progress window. Every text goes on to the window, and
 * the window's cancel answer is passed back only until BeginWriting. BeginTraining resets the
 * status under the mutex. During the epochs, SetItemText turns step counts into an epoch and a
 * record, and at most once per SHOW_INTERVAL it copies the history and calls changed. Snapshot
 * gives the window's thread a copy of the status, taken under the same mutex.
 */
#include "Trainer/core/TrainingMonitor.h"

#include <cstdlib>

TrainingMonitor::TrainingMonitor(Progress* shown, std::function<void()> changed)
    : Shown_(shown), Changed_(std::move(changed)) {}

void TrainingMonitor::BeginTraining(int records, int epochs, int stepsPerPoint,
                                    const std::vector<double>* history) {
    {
        std::lock_guard<std::mutex> lock(Mutex_);
        Status_ = TrainingStatus();
        Status_.Records = records;
        Status_.Epochs = epochs;
        Status_.Epoch = 1;
        // A 64-bit product, since records times epochs can pass the range of int.
        Status_.Steps = std::int64_t(records) * epochs;
        Status_.StepsPerPoint = stepsPerPoint;
    }
    History_ = history;
    // A default time point is the clock's epoch, so the first step count after a start is normally
    // shown at once.
    LastShown_ = std::chrono::steady_clock::time_point();
    Writing_ = false;
    CancelSeen_ = false;
}

void TrainingMonitor::BeginWriting() {
    // Set first, so that from here on every text skips the step parsing and no cancel is returned
    // to the trainer.
    Writing_ = true;
    {
        std::lock_guard<std::mutex> lock(Mutex_);
        Status_.Step = Status_.Steps;
        Status_.Epoch = Status_.Epochs;
        Status_.Record = Status_.Records;
        Status_.Writing = true;
    }
    TakeHistory();
    if (Changed_)
        Changed_();
}

TrainingStatus TrainingMonitor::Snapshot() const {
    std::lock_guard<std::mutex> lock(Mutex_);
    return Status_;
}

void TrainingMonitor::TakeHistory() {
    if (!History_)
        return;
    std::lock_guard<std::mutex> lock(Mutex_);
    Status_.History.assign(History_->begin(), History_->end());
}

// While the epochs run, the window's answer is returned unchanged and a cancel is latched in
// CancelSeen_. Once writing has begun, the answer is always 0.
int TrainingMonitor::Passed(int cancel) {
    if (Writing_)
        return 0;
    if (cancel)
        CancelSeen_ = true;
    return cancel;
}

int TrainingMonitor::SetTitle(const std::string& text) {
    return Passed(Shown_ ? Shown_->SetTitle(text) : 0);
}

int TrainingMonitor::SetItemLabel(const std::string& text) {
    return Passed(Shown_ ? Shown_->SetItemLabel(text) : 0);
}

// During the epochs the trainer's texts are its step counts.
int TrainingMonitor::SetItemText(const std::string& text) {
    std::string shown = text;
    if (!Writing_ && History_) {
        // Example with Records 200: step 450 gives Epoch (449 / 200) + 1 = 3 and Record 450 - 2 *
        // 200 = 50. Text that is not a number parses as 0, which gives epoch 1 and record 0.
        const std::int64_t step = std::strtoll(text.c_str(), nullptr, 10);
        {
            std::lock_guard<std::mutex> lock(Mutex_);
            const int records = Status_.Records > 0 ? Status_.Records : 1;
            Status_.Step = step;
            Status_.Epoch = static_cast<int>(step > 0 ? (step - 1) / records + 1 : 1);
            Status_.Record = static_cast<int>(step - std::int64_t(Status_.Epoch - 1) * records);
            // The progress window's box is narrow: the step is in the trainer's window.
            shown = std::to_string(Status_.Record) + " of " + std::to_string(Status_.Records);
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - LastShown_ >= SHOW_INTERVAL) {
            LastShown_ = now;
            TakeHistory();
            if (Changed_)
                Changed_();
        }
    }
    return Passed(Shown_ ? Shown_->SetItemText(shown) : 0);
}

void TrainingMonitor::MakeVisible(int flag) {
    if (Shown_)
        Shown_->MakeVisible(flag);
}
