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
    // Only item texts go through Texts_, and the display takes them at once: no wake-up is ever
    // left pending, and only the interval holds a text back.
    const Clock::time_point now = Clock::now();
    if (Texts_.Offer(ProgressTexts::Item, text, now))
        Cancelled_ = Display_.SetItemText(*Texts_.Take(now)[ProgressTexts::Item]);
    return Answer();
}

int ThrottledProgress::Answer() const {
    return StopRequested_.load() ? 1 : Cancelled_;
}

void ThrottledProgress::MakeVisible(int flag) {
    Cancelled_ = 0;
    Display_.MakeVisible(flag);
}
