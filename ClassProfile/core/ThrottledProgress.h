#pragma once
#include <atomic>
#include <string>

#include "classlib/base/Progress.h"
#include "classlib/base/ProgressTexts.h"

// Hands a job's progress texts on to a display, item texts at most once per interval (see
// ProgressTexts). Titles, labels and visibility pass at once; an item text held back is
// replaced by the next one. The cancel flag is the display's answer to the last text it was
// given, or 1 once the explorer itself asked the job to stop.
class ThrottledProgress : public Progress {
  public:
    using Clock = ProgressTexts::Clock;

    ThrottledProgress(Progress& display, Clock::duration interval)
        : Display_(display), Texts_(interval) {}

    int SetTitle(const std::string& text) override;
    int SetItemLabel(const std::string& text) override;
    int SetItemText(const std::string& text) override;
    void MakeVisible(int flag) override;
    // From the window thread: the job stops at its next progress report.
    void RequestCancel() { StopRequested_.store(true); }

  private:
    int Answer() const;

    Progress& Display_;
    ProgressTexts Texts_;
    int Cancelled_ = 0;
    std::atomic<bool> StopRequested_{false};
};
