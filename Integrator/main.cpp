/*
 * Starts the control center from the raw command line, then shows its window with Qt message boxes
 * owned by it and arms the script and screenshot hooks. The order matters: argv is read before
 * QApplication strips its options, and the window is built only after the center has started.
 */
#include <QApplication>
#include <string>

#include "Integrator/IntegratorWindow.h"
#include "Integrator/core/ControlCenter.h"
#include "classlib/base/LaunchProtocol.h"
#include "classlib/base/PosixLauncher.h"
#include "classlib/base/UserMessages.h"
#include "classlib/gui/CommandScript.h"
#include "classlib/gui/ProgramIcon.h"
#include "classlib/gui/QtUserMessages.h"
#include "classlib/gui/WindowScreenshot.h"

int main(int argc, char** argv) {
    // Read before QApplication, which takes its own options out of argv.
    const std::string commandLine = JoinArguments(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Kolvane");

    PosixLauncher launcher;
    ControlCenter center(launcher);
    center.Start(commandLine);

    QtUserMessages messages;
    SetMessages(&messages);
    IntegratorWindow window(center);
    ProgramIcon::Set(window);
    messages.SetOwner(&window);
    window.show();
    CommandScript::Arm(&window, "Kolvane");
    WindowScreenshot::Arm(&window);
    const int result = app.exec();
    // Unregisters the message boxes before the stack object that holds them is destroyed at
    // return.
    SetMessages(nullptr);
    return result;
}
