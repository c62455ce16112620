#pragma once
#include <array>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>

// The texts a long job hands to a progress display that cannot show every one. A scan reports
// every 100 records, tens of thousands of times a second; a display repainting each report
// takes the processor from the scan, and one woken for each floods its queue. So each box keeps
// only its latest text, and the display is woken to take them only when no earlier wake-up is
// still pending and, for the item text, when the interval since an item text last went to the
// display has gone by. The job offers from its thread and the display takes from its own.
class ProgressTexts {
  public:
    using Clock = std::chrono::steady_clock;
    enum Box { Title = 0, Label = 1, Item = 2 };
    static constexpr int BOX_COUNT = 3;
    using Taken = std::array<std::optional<std::string>, BOX_COUNT>;

    // An interval of zero wakes the display for every item text it has not yet been woken for.
    explicit ProgressTexts(Clock::duration itemInterval = Clock::duration::zero())
        : ItemInterval_(itemInterval) {}

    // Makes text the box's latest. True when the caller must wake the display, which then
    // calls Take; false when a pending wake-up will carry the text, or when the item text has
    // to wait for its interval (until a later text replaces it or another box's wake-up
    // carries it along).
    bool Offer(Box box, const std::string& text, Clock::time_point now = Clock::now());
    // The latest text of each box offered since the last Take (none for the others); ends the
    // pending wake-up.
    Taken Take(Clock::time_point now = Clock::now());

  private:
    bool ItemDue(Clock::time_point now) const;

    const Clock::duration ItemInterval_;
    std::mutex Mutex_;
    std::array<std::string, BOX_COUNT> Latest_;
    std::array<bool, BOX_COUNT> Changed_{};
    bool WakePending_ = false;
    bool ItemShown_ = false;
    Clock::time_point ItemShownAt_{};
};
