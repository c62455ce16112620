#pragma once
#include <atomic>
#include <chrono>
#include <string>

#include "classlib/base/Progress.h"

// Hands a job's progress texts on to a display at most once per interval. A scan reports every
// 100 records, tens of thousands of times a second; a window repainting each of them takes the
// processor from the scan. Titles, labels and visibility pass at once; an item text passes when
// the interval since the last one has gone by, and the cancel flag is the display's answer to
// the last text it was given, or 1 once the explorer itself asked the job to stop.
class ThrottledProgress : public Progress {
  public:
    using Clock = std::chrono::steady_clock;

    ThrottledProgress(Progress& display, Clock::duration interval)
        : Display_(display), Interval_(interval) {}

    int SetTitle(const std::string& text) override;
    int SetItemLabel(const std::string& text) override;
    int SetItemText(const std::string& text) override;
    void MakeVisible(int flag) override;
    // From the window thread: the job stops at its next progress report.
    void RequestCancel() { StopRequested_.store(true); }

  private:
    int Answer() const;

    Progress& Display_;
    Clock::duration Interval_;
    Clock::time_point Last_{};
    bool Started_ = false;
    int Cancelled_ = 0;
    std::atomic<bool> StopRequested_{false};
};
