#include "classlib/base/TerminalProgress.h"
#include "tools/kvmine/KvMineApp.h"

int main(int argc, char** argv) {
    KvMineApp::ReportFatalExits();
    TerminalProgress progress;
    return KvMineApp(stdout, stderr).Run(argc, argv, &progress);
}
