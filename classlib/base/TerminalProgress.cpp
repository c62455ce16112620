#include "classlib/base/TerminalProgress.h"

#include <sys/ioctl.h>
#include <unistd.h>
#include <atomic>
#include <cstring>

#include "classlib/base/DiagnosticLog.h"

namespace {

// Written by the signal handler, so it lives outside any object; lock-free, hence safe there.
std::atomic<int> CancelFlag{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnInterrupt(int) {
    if (CancelFlag.exchange(1) == 1) {
        // Asked twice: nobody is listening, so stop the way Ctrl-C always does. The signal is
        // blocked inside its handler and arrives, with the default action, on return.
        std::signal(SIGINT, SIG_DFL);
        std::raise(SIGINT);
    }
}

// The copies keep at most 99 characters, like the window's text boxes.
constexpr std::size_t MAX_TEXT = 99;

// At most about ten redraws a second.
constexpr auto REDRAW_INTERVAL = std::chrono::milliseconds(100);

bool IsCount(const std::string& text) {
    return !text.empty() && text.size() <= 18 &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

TerminalProgress::TerminalProgress(std::FILE* out, Mode mode,
                                   std::function<Clock::time_point()> now)
    : Out_(out),
      Drawing_(mode == Mode::Terminal ||
               (mode == Mode::Auto && out != nullptr && isatty(fileno(out)) == 1)),
      Now_(now ? std::move(now) : [] { return Clock::now(); }) {
    if (!Out_)
        Drawing_ = false;
    Started_ = Now_();
    CancelFlag.store(0);
    // A program started with Ctrl-C ignored (a background job) keeps ignoring it.
    struct sigaction current {};
    if (sigaction(SIGINT, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
        return;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    Installed_ = sigaction(SIGINT, &action, &OldAction_) == 0;
}

TerminalProgress::~TerminalProgress() {
    {
        std::lock_guard lock(Mutex_);
        if (Drawing_ && Drawn_) {
            std::fputc('\n', Out_);
            std::fflush(Out_);
        }
    }
    if (Installed_)
        sigaction(SIGINT, &OldAction_, nullptr);
}

int TerminalProgress::Cancelled() const {
    return CancelFlag.load();
}

int TerminalProgress::SetTitle(const std::string& text) {
    return Update(Title_, text);
}
int TerminalProgress::SetItemLabel(const std::string& text) {
    return Update(Label_, text);
}
int TerminalProgress::SetItemText(const std::string& text) {
    return Update(Value_, text);
}

int TerminalProgress::Update(std::string& field, const std::string& text) {
    {
        std::lock_guard lock(Mutex_);
        field = text.substr(0, MAX_TEXT);
        if (Drawing_) {
            const Clock::time_point now = Now_();
            if (!EverDrawn_ || now - LastDraw_ >= REDRAW_INTERVAL)
                Draw();
        }
    }
    return CancelFlag.load();
}

void TerminalProgress::MakeVisible(int flag) {
    if (flag != 0 && flag != 1) {
        WriteLog("TerminalProgress::MakeVisible() - Invalid value received in routine\n");
    } else {
        std::lock_guard lock(Mutex_);
        if (flag == 1) {
            Started_ = Now_();
            EverDrawn_ = false;
        } else if (Drawing_ && Drawn_) {
            Draw();  // the final state, whatever the rate limit skipped
            std::fputc('\n', Out_);
            std::fflush(Out_);
            Drawn_ = false;
        }
    }
    CancelFlag.store(0);
}

std::string TerminalProgress::Line() const {
    std::string line = Title_;
    auto add = [&line](const std::string& part) {
        if (part.empty())
            return;
        if (!line.empty())
            line += "  ";
        line += part;
    };
    add(Label_.empty() ? Value_ : Value_.empty() ? Label_ : Label_ + " " + Value_);
    const double seconds = std::chrono::duration<double>(Now_() - Started_).count();
    char stats[96];
    if (IsCount(Value_) && seconds > 0) {
        std::snprintf(stats, sizeof stats, "%.0f records/s  %.1f s", std::stod(Value_) / seconds,
                      seconds);
    } else {
        std::snprintf(stats, sizeof stats, "%.1f s", seconds < 0 ? 0.0 : seconds);
    }
    add(stats);
    return line;
}

void TerminalProgress::Draw() {
    std::string line = Line();
    // A line as wide as the terminal wraps, and \r would then redraw only its last row.
    winsize size{};
    std::size_t columns = 80;
    if (ioctl(fileno(Out_), TIOCGWINSZ, &size) == 0 && size.ws_col > 1)
        columns = size.ws_col;
    if (line.size() > columns - 1)
        line.resize(columns - 1);
    // Blanks over what is left of a longer line before: no terminal control codes needed.
    const std::size_t width = line.size();
    if (Drawn_ && DrawnWidth_ > width)
        line.append(DrawnWidth_ - width, ' ');
    std::fputc('\r', Out_);
    std::fputs(line.c_str(), Out_);
    std::fflush(Out_);
    DrawnWidth_ = width;
    LastDraw_ = Now_();
    EverDrawn_ = true;
    Drawn_ = true;
}
