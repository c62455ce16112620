#pragma once
#include <string>

// What a long job sees of the progress display: three texts and the cancel flag. Every text
// setter returns 1 when the user asked to cancel, else 0. MakeVisible clears the flag.
// A setter never waits: a display that cannot keep up with a fast job coalesces the texts.
class Progress {
  public:
    virtual ~Progress() = default;
    virtual int SetTitle(const std::string& text) = 0;
    virtual int SetItemLabel(const std::string& text) = 0;
    virtual int SetItemText(const std::string& text) = 0;
    virtual void MakeVisible(int flag) = 0;
};

// The process-wide progress object the scans use; null when none is installed.
Progress* CurrentProgress();
void SetCurrentProgress(Progress* progress);
