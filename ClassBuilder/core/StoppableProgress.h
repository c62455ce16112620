#pragma once
#include <atomic>
#include <string>

#include "classlib/base/Progress.h"

// The creation job's progress: the display's texts and Cancel, and a stop the window itself
// asks for when the user closes it while the job runs. A stop holds until Clear, so that the
// job's own MakeVisible, which clears the display's Cancel, does not lose it.
class StoppableProgress : public Progress {
  public:
    // The display may be null (nothing shown, only a stop ends the job early).
    void SetDisplay(Progress* display) { Display_ = display; }

    int SetTitle(const std::string& text) override;
    int SetItemLabel(const std::string& text) override;
    int SetItemText(const std::string& text) override;
    void MakeVisible(int flag) override;

    // From the window thread: the job stops at its next report, as after Cancel.
    void RequestStop() { Stop_.store(true); }
    void Clear() { Stop_.store(false); }
    bool StopRequested() const { return Stop_.load(); }

  private:
    int Answer(int displayAnswer) const { return displayAnswer != 0 || Stop_.load() ? 1 : 0; }

    Progress* Display_ = nullptr;
    std::atomic<bool> Stop_{false};
};
