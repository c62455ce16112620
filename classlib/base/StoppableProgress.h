#pragma once
#include <atomic>
#include <string>

#include "classlib/base/Progress.h"

// Hands a job's progress on to a display (none: shown nowhere) and answers "cancel" once the
// program itself asked the job to stop. A window closed while a job runs asks it to stop and
// goes when the job's end comes back, so the window thread never waits for the job.
class StoppableProgress : public Progress {
  public:
    // Before a job starts: the display it reports to, and no stop asked yet.
    void Begin(Progress* display);
    // From any thread: the job stops at its next report.
    void RequestStop() { Stop_.store(true); }
    bool StopRequested() const { return Stop_.load(); }

    int SetTitle(const std::string& text) override;
    int SetItemLabel(const std::string& text) override;
    int SetItemText(const std::string& text) override;
    void MakeVisible(int flag) override;

  private:
    int Answer(int displayAnswer) const { return Stop_.load() ? 1 : displayAnswer; }

    std::atomic<Progress*> Display_{nullptr};
    std::atomic<bool> Stop_{false};
};
