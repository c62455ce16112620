#pragma once
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>

#include "classlib/base/Progress.h"

// The batch tool's progress display. On a terminal it keeps one status line, redrawn in place
// at most about ten times a second: title, label and value, the rate in records per second
// (when the value is a record count) and the time since the job began. Anywhere else (a pipe,
// a file) it prints nothing at all, so the tool's output stays clean.
//
// Ctrl-C asks the running job to stop: SIGINT sets the cancel flag that every text setter
// returns. A second Ctrl-C before the flag was cleared ends the process the usual way, so a
// tool that is not inside a job (or a job that does not look) can still be stopped. The
// handler is installed on construction and the previous one restored on destruction; only one
// TerminalProgress should exist at a time. A process that ignores Ctrl-C (started in the
// background) is left as it is.
class TerminalProgress : public Progress {
  public:
    using Clock = std::chrono::steady_clock;
    enum class Mode { Auto, Terminal, Quiet };

    // Auto draws when out is a terminal. now replaces the clock (tests).
    explicit TerminalProgress(std::FILE* out = stderr, Mode mode = Mode::Auto,
                              std::function<Clock::time_point()> now = {});
    ~TerminalProgress() override;
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    int SetTitle(const std::string& text) override;
    int SetItemLabel(const std::string& text) override;
    int SetItemText(const std::string& text) override;
    // 1 starts a job (clock and line afresh), 0 ends it (the line is finished with a line
    // feed). Either way the cancel flag is cleared; another value is logged and changes
    // nothing else.
    void MakeVisible(int flag) override;

    bool Drawing() const { return Drawing_; }
    int Cancelled() const;

  private:
    int Update(std::string& field, const std::string& text);
    // Caller holds Mutex_.
    void Draw();
    std::string Line() const;

    std::FILE* Out_;
    bool Drawing_;
    std::function<Clock::time_point()> Now_;
    std::mutex Mutex_;
    std::string Title_, Label_, Value_;
    Clock::time_point Started_;
    Clock::time_point LastDraw_;
    bool Drawn_ = false;  // something of the current line is on screen
    std::size_t DrawnWidth_ = 0;
    bool EverDrawn_ = false;  // LastDraw_ is meaningful
    struct sigaction OldAction_ {};
    bool Installed_ = false;
};
