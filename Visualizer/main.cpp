#include <QApplication>
#include <string>

#include "Visualizer/VisWindow.h"
#include "classlib/base/LaunchProtocol.h"
#include "classlib/base/PosixLauncher.h"
#include "classlib/gui/CommandEvent.h"
#include "classlib/gui/ProgramIcon.h"
#include "classlib/gui/ProgressWindow.h"
#include "classlib/gui/QtFileChooser.h"
#include "classlib/gui/QtUserMessages.h"

int main(int argc, char** argv) {
    // Read before QApplication, which takes its own options out of argv.
    const std::string commandLine = JoinArguments(argc, argv);
    PlaceLogInBaseDirectory();
    QApplication app(argc, argv);
    QApplication::setApplicationName("KvViewer");

    PosixLauncher launcher;
    QtUserMessages messages;
    QtFileChooser chooser;
    SetMessages(&messages);
    SetChooser(&chooser);
    VisWindow window(launcher);
    ProgramIcon::Set(window);
    messages.SetOwner(&window);
    chooser.SetOwner(&window);
    const std::string file = window.Core().Start(commandLine);
    window.show();
    ProgressWindow progress;
    SetCurrentProgress(&progress);
    if (!file.empty())
        PostCommandEvent(&window, VisMain::MSG_OPEN_CURRENT);

    const bool screenshot = window.ArmScreenshot();
    const int result = app.exec();
    SetCurrentProgress(nullptr);
    SetMessages(nullptr);
    SetChooser(nullptr);
    if (!screenshot)
        window.Core().Leave();
    return result;
}
