/*
 * Logs the line, then throws FatalError inside a FatalThrows scope on this thread or always in
 * KOLVANE_FATAL_THROWS builds. Otherwise it flushes every stdio stream and exits with the code.
 */
#include "classlib/base/Fatal.h"

#include <cstdio>
#include <cstdlib>

#include "classlib/base/DiagnosticLog.h"
#include "classlib/base/FatalThrows.h"

void Fatal(int code, std::string_view line) {
    WriteLog(line);
    if (FatalThrows::Active())
        throw FatalError(code, std::string(line));
#ifdef KOLVANE_FATAL_THROWS
    throw FatalError(code, std::string(line));
#else
    std::fflush(nullptr);
    std::exit(code);
#endif
}
