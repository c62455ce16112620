#include "classlib/base/Fatal.h"

#include <cstdio>
#include <cstdlib>

#include "classlib/base/DiagnosticLog.h"

void Fatal(int code, std::string_view line) {
    WriteLog(line);
#ifdef KOLVANE_FATAL_THROWS
    throw FatalError(code, std::string(line));
#else
    std::fflush(nullptr);
    std::exit(code);
#endif
}
