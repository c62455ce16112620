/*
 * Registers an atexit hook once; each During records its subject and marks a job running. At exit
 * while Running is set, the hook removes pending ReplacingFile temporaries and passes the subject
 * and the log's last line to the handler.
 */
#include "classlib/base/FatalExitNotice.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "classlib/base/DiagnosticLog.h"
#include "classlib/base/ReplacingFile.h"

namespace {

std::mutex SubjectMutex;
std::string Subject;
std::atomic<bool> Running{false};
FatalExitNotice::Handler TheHandler = nullptr;

void AtExit() {
    // An exit with no live job, or with no handler installed, does nothing.
    if (!Running.load() || !TheHandler)
        return;
    ReplacingFile::RemovePending();
    std::string subject;
    {
        std::lock_guard lock(SubjectMutex);
        subject = Subject;
    }
    TheHandler(subject, DiagnosticLog::LastLine());
}

}  // namespace

void FatalExitNotice::Install(Handler handler) {
    static std::once_flag once;
    std::call_once(once, [handler] {
        TheHandler = handler;
        std::atexit(AtExit);
    });
}

FatalExitNotice::During::During(const std::string& subject) {
    std::lock_guard lock(SubjectMutex);
    Subject = subject;
    Running = true;
}

FatalExitNotice::During::~During() {
    // Only Running is cleared; the subject stays until the next During replaces it.
    Running = false;
}
