#include "ClassProfile/core/ThrottledProgress.h"

int ThrottledProgress::SetTitle(const std::string& text) {
    Cancelled_ = Display_.SetTitle(text);
    return Answer();
}

int ThrottledProgress::SetItemLabel(const std::string& text) {
    Cancelled_ = Display_.SetItemLabel(text);
    return Answer();
}

int ThrottledProgress::SetItemText(const std::string& text) {
    const Clock::time_point now = Clock::now();
    if (!Started_ || now - Last_ >= Interval_) {
        Started_ = true;
        Last_ = now;
        Cancelled_ = Display_.SetItemText(text);
    }
    return Answer();
}

int ThrottledProgress::Answer() const {
    return StopRequested_.load() ? 1 : Cancelled_;
}

void ThrottledProgress::MakeVisible(int flag) {
    Cancelled_ = 0;
    Display_.MakeVisible(flag);
}
