#pragma once
#include <QApplication>
#include <functional>
#include <string>

#include "classlib/base/PosixLauncher.h"
#include "classlib/gui/ProgressWindow.h"
#include "classlib/gui/QtFileChooser.h"
#include "classlib/gui/QtUserMessages.h"

// The start and the end of a program that opens files and runs long jobs (the explorer, the
// viewer): the command line read before QApplication takes its own options out of argv, the
// log placed in the base directory, the message boxes, the file chooser and the progress
// window hooked up for the whole run, and, after the loop, the hand-over to the return program.
class ProgramStart {
  public:
    ProgramStart(int& argc, char** argv, const char* applicationName);
    ~ProgramStart();
    ProgramStart(const ProgramStart&) = delete;
    ProgramStart& operator=(const ProgramStart&) = delete;

    const std::string& CommandLine() const { return CommandLine_; }
    Launcher& GetLauncher() { return Launcher_; }
    // Message boxes and the file chooser open over the main window.
    void SetOwner(QWidget* window);
    // Runs the message loop, unhooks the seams and, unless the run only took a screenshot,
    // calls leave (which starts the return program); the loop's exit code.
    int Run(bool screenshot, const std::function<void()>& leave);

  private:
    static std::string ReadCommandLine(int argc, char** argv);
    void Unhook();

    std::string CommandLine_;
    QApplication App_;
    PosixLauncher Launcher_;
    QtUserMessages Messages_;
    QtFileChooser Chooser_;
    ProgressWindow Progress_;
};
