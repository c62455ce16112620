/*
 * Starts the builder. It reads the command line, creates the controller and its window, and
 * installs the message, chooser and progress ports as process-wide targets. It then runs the Qt
 * event loop, and on exit shuts the controller down before removing those targets.
 */
#include <QApplication>
#include <string>

#include "ClassBuilder/BuilderWindow.h"
#include "ClassBuilder/core/BuilderController.h"
#include "classlib/base/LaunchProtocol.h"
#include "classlib/base/PosixLauncher.h"
#include "classlib/gui/CommandScript.h"
#include "classlib/gui/ProgramIcon.h"
#include "classlib/gui/ProgressWindow.h"
#include "classlib/gui/QtCommandTarget.h"
#include "classlib/gui/QtFileChooser.h"
#include "classlib/gui/QtUserMessages.h"
#include "classlib/gui/WindowScreenshot.h"

int main(int argc, char** argv) {
    // Read before QApplication, which takes its own options out of argv.
    const std::string commandLine = JoinArguments(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName("KvBuilder");

    PosixLauncher launcher;
    BuilderController controller(launcher);
    controller.Start(commandLine);
    BuilderWindow window(controller);
    ProgramIcon::Set(window);
    QtUserMessages messages(&window);
    QtFileChooser chooser(&window);
    SetMessages(&messages);
    SetChooser(&chooser);
    ProgressWindow progress(&window);
    QtCommandTarget target(&window);
    // The job's ports are set before the window is shown and before the command script can start a
    // job.
    controller.SetJobPorts(&progress, &target);
    // The scans report through the job's progress too, so that closing the window stops them.
    SetCurrentProgress(controller.JobProgress());

    window.show();
    // The script hook is given a check that tells whether a job is still running.
    CommandScript::Arm(&window, "KvBuilder", [&] { return controller.JobRunning(); });
    WindowScreenshot::Arm(&window);
    const int result = app.exec();
    // Shutdown runs while the messages, the chooser and the progress are still installed, and only
    // then are they reset to null.
    controller.Shutdown();
    SetCurrentProgress(nullptr);
    SetChooser(nullptr);
    SetMessages(nullptr);
    return result;
}
