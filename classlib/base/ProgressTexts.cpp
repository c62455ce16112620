/*
 * Offer and Take share one mutex: Offer keeps each box's latest text and decides whether to wake
 * the display, and Take hands over the changed texts and ends the pending wake-up.
 */
#include "classlib/base/ProgressTexts.h"

bool ProgressTexts::Offer(Box box, const std::string& text, Clock::time_point now) {
    std::lock_guard lock(Mutex_);
    Latest_[box] = text;
    Changed_[box] = true;
    // Example: with a 100 ms interval, an item text offered 40 ms after one was taken returns
    // false and waits.
    if (WakePending_ || (box == Item && !ItemDue(now)))
        return false;
    WakePending_ = true;
    return true;
}

ProgressTexts::Taken ProgressTexts::Take(Clock::time_point now) {
    std::lock_guard lock(Mutex_);
    Taken taken;
    for (int box = 0; box < BOX_COUNT; ++box) {
        if (Changed_[box])
            taken[box] = Latest_[box];
        Changed_[box] = false;
    }
    if (taken[Item]) {
        ItemShown_ = true;
        ItemShownAt_ = now;
    }
    WakePending_ = false;
    return taken;
}

bool ProgressTexts::ItemDue(Clock::time_point now) const {
    return !ItemShown_ || now - ItemShownAt_ >= ItemInterval_;
}
