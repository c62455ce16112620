/*
 * Starts the profile explorer: builds the window, sets its icon, arms command scripting, lets the
 * core take the command line, shows the window, opens any file that the command line named, and
 * then runs the event loop.
 */
#include <string>

#include "ClassProfile/ProfileWindow.h"
#include "classlib/gui/CommandScript.h"
#include "classlib/gui/ProgramIcon.h"
#include "classlib/gui/ProgramStart.h"

int main(int argc, char** argv) {
    ProgramStart start(argc, argv, "KvProfile");
    ProfileWindow window(start.GetLauncher());
    ProgramIcon::Set(window);
    start.SetOwner(&window);
    // Before the command line's file opens: its messages go to the script too.
    CommandScript::Arm(&window, "KvProfile", [&window] { return window.Core().ScanRunning(); });
    // An empty name means the command line named no file to open.
    const std::string file = window.Core().Start(start.CommandLine());
    window.show();
    if (!file.empty())
        window.Core().OpenFile(file);
    return start.Run(window.ArmScreenshot(), [&window] { window.Core().Leave(); });
}
