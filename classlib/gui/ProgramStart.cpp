/*
 * Hooks the process-wide message boxes, file chooser and progress window in for the whole run and
 * takes them out again at its end. Run unhooks after the loop, and the destructor unhooks a second
 * time.
 */
#include "classlib/gui/ProgramStart.h"

#include "classlib/base/LaunchProtocol.h"

// Runs while CommandLine_ is built, before App_ exists, because members are built in declaration
// order and QApplication then removes its own options from argv.
std::string ProgramStart::ReadCommandLine(int argc, char** argv) {
    std::string line = JoinArguments(argc, argv);
    PlaceLogInBaseDirectory();
    return line;
}

ProgramStart::ProgramStart(int& argc, char** argv, const char* applicationName)
    : CommandLine_(ReadCommandLine(argc, argv)), App_(argc, argv) {
    QApplication::setApplicationName(applicationName);
    SetMessages(&Messages_);
    SetChooser(&Chooser_);
    SetCurrentProgress(&Progress_);
}

ProgramStart::~ProgramStart() {
    Unhook();
}

void ProgramStart::SetOwner(QWidget* window) {
    Messages_.SetOwner(window);
    Chooser_.SetOwner(window);
}

void ProgramStart::Unhook() {
    SetCurrentProgress(nullptr);
    SetMessages(nullptr);
    SetChooser(nullptr);
}

int ProgramStart::Run(bool screenshot, const std::function<void()>& leave) {
    const int result = QApplication::exec();
    Unhook();
    if (!screenshot && leave)
        leave();
    return result;
}
