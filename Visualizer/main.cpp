/*
 * Starts the viewer: builds the window, arms the command script, lets the core read the command
 * line, shows the window and runs the loop.
 */
#include <string>

#include "Visualizer/VisWindow.h"
#include "classlib/gui/CommandEvent.h"
#include "classlib/gui/CommandScript.h"
#include "classlib/gui/ProgramIcon.h"
#include "classlib/gui/ProgramStart.h"

int main(int argc, char** argv) {
    ProgramStart start(argc, argv, "KvViewer");
    VisWindow window(start.GetLauncher());
    ProgramIcon::Set(window);
    start.SetOwner(&window);
    // Before the command line's file opens: its messages go to the script too.
    CommandScript::Arm(&window, "KvViewer", [&window] { return window.Core().Segmenting(); });
    const std::string file = window.Core().Start(start.CommandLine());
    window.show();
    // A file named there opens by a posted event, once the loop runs.
    if (!file.empty())
        PostCommandEvent(&window, VisMain::MSG_OPEN_CURRENT);
    return start.Run(window.ArmScreenshot(), [&window] { window.Core().Leave(); });
}
