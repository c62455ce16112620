#include <string>

#include "Trainer/TrainerWindow.h"
#include "classlib/gui/CommandScript.h"
#include "classlib/gui/ProgramIcon.h"
#include "classlib/gui/ProgramStart.h"

int main(int argc, char** argv) {
    ProgramStart start(argc, argv, "KvTrainer");
    TrainerWindow window(start.GetLauncher());
    ProgramIcon::Set(window);
    start.SetOwner(&window);
    // Before the command line's file opens: its messages go to the script too.
    CommandScript::Arm(&window, "KvTrainer", [&window] { return window.Core().Training(); });
    window.OpenAtStart(window.Core().Start(start.CommandLine()));
    window.show();
    return start.Run(window.ArmScreenshot(), [&window] { window.Core().Leave(); });
}
