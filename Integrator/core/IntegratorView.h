#pragma once

// What the control center asks of its window, so its commands run and are tested without one.
class IntegratorView {
  public:
    virtual ~IntegratorView() = default;
    // The modeless About box; at most one is open, a second request brings it forward.
    virtual void ShowAbout() = 0;
    // Ends the program as closing the window does.
    virtual void Close() = 0;
};
