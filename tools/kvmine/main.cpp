/*
 * Points logging at the base directory, installs the reporting of fatal exits, and then runs
 * kvmine with terminal progress and its exit code.
 */
#include "classlib/base/LaunchProtocol.h"
#include "classlib/base/TerminalProgress.h"
#include "tools/kvmine/KvMineApp.h"

int main(int argc, char** argv) {
    PlaceLogInBaseDirectory();
    KvMineApp::ReportFatalExits();
    TerminalProgress progress;
    return KvMineApp(stdout, stderr).Run(argc, argv, &progress);
}
