#include <string>

#include "classlib/base/DiagnosticLog.h"
#include "classlib/base/Registry.h"
#include "classlib/base/TerminalProgress.h"
#include "tools/kvmine/KvMineApp.h"

int main(int argc, char** argv) {
    std::string baseDir;
    if (GetDirectory(3, baseDir, 300) == 0)
        DiagnosticLog::SetDirectory(baseDir);
    KvMineApp::ReportFatalExits();
    TerminalProgress progress;
    return KvMineApp(stdout, stderr).Run(argc, argv, &progress);
}
