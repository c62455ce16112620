#pragma once
#include <QString>
#include <functional>

class QObject;
class QWidget;

// KOLVANE_SCRIPT=<file>: a program is driven through its own controls and menus, the way a
// user or a screen reader drives it; the end-to-end test and the help pictures use it.
//
// The file holds blocks, each opened by a line "[Program]". A program takes the first block,
// which must name it, and writes the file back without it, so the program it starts (or that
// starts it again) takes the next one. A block's lines run in order, each once the event queue
// is idle and the program's job has ended:
//   choose <path>         the next file chooser's answer (queued; "choose" alone cancels)
//   answer yes|no|ok|cancel  the next question's answer (queued; unqueued questions get Yes)
//   menu <caption>        triggers the main window's menu command with that caption
//   press <name>          presses the control with that accessible name (any open window)
//   set <name> <text>     types text into the edit field with that accessible name
//   check <name>, uncheck <name>  sets a check box
//   pick <name> <item>    chooses the first item beginning with <item> in a list or drop-down
//                         list (marks before a list item's first letter or digit aside)
//   expect <text>         fails unless a message shown so far contained text
// Lines starting with '#' and empty lines are skipped. Messages and questions are written to
// standard error as "<Program>: <caption>: <text>" instead of shown in boxes. A line that
// cannot be carried out, or a block still unfinished after a time limit, ends the program with
// exit code 3 and a line on standard error.
class CommandScript {
  public:
    static constexpr const char* VARIABLE = "KOLVANE_SCRIPT";
    static constexpr int EXIT_FAILED = 3;
    static constexpr int TIME_LIMIT_MS = 40000;

    // Does nothing unless the variable names a file; else takes this program's block and
    // starts it once the event loop runs. busy tells whether the program's job still runs.
    // Returns whether a script runs.
    static bool Arm(QWidget* window, const QString& program, std::function<bool()> busy = {});
    // Calls then (from context's event loop) once the script has run its last line; when no
    // script runs, as soon as the event loop runs.
    static void WhenDone(QObject* context, std::function<void()> then);
};
