#include <string>

#include "Visualizer/VisWindow.h"
#include "classlib/gui/CommandEvent.h"
#include "classlib/gui/CommandScript.h"
#include "classlib/gui/ProgramStart.h"

int main(int argc, char** argv) {
    ProgramStart start(argc, argv, "KvViewer");
    VisWindow window(start.GetLauncher());
    start.SetOwner(&window);
    const std::string file = window.Core().Start(start.CommandLine());
    window.show();
    if (!file.empty())
        PostCommandEvent(&window, VisMain::MSG_OPEN_CURRENT);
    CommandScript::Arm(&window, "KvViewer", [&window] { return window.Core().Segmenting(); });
    return start.Run(window.ArmScreenshot(), [&window] { window.Core().Leave(); });
}
