#pragma once
#include <string>

// What the installer's state machine needs from its window.
class SetupView {
  public:
    virtual ~SetupView() = default;
    // Shows the controls of one page (1 welcome, 2 licence, 3 directory, 5 finished) and hides
    // the others; page 4 (installing) shows none.
    virtual void ShowPage(int page) = 0;
    virtual std::string DirectoryText() const = 0;
    virtual void SetDirectoryText(const std::string& text) = 0;
    // Ends the program with the exit code.
    virtual void Exit(int code) = 0;
};
