#include "classlib/base/JobRunner.h"

#include <utility>

#include "classlib/base/CommandTarget.h"

namespace {

// Joins a finished worker, or lets it go when it is the calling thread (a job started from
// the completion of the previous one runs while that thread takes its last steps).
void Reap(std::thread& worker) {
    if (!worker.joinable())
        return;
    if (worker.get_id() == std::this_thread::get_id())
        worker.detach();
    else
        worker.join();
}

}  // namespace

JobRunner::~JobRunner() {
    Wait();
}

bool JobRunner::Start(Body body, Completion whenDone) {
    bool idle = false;
    if (!Busy_.compare_exchange_strong(idle, true))
        return false;
    std::thread previous;
    {
        std::lock_guard lock(ThreadMutex_);
        previous = std::move(Thread_);
        Thread_ = std::thread([this, body = std::move(body), whenDone = std::move(whenDone)] {
            // Runs once the starter has stored this thread, so Wait sees it.
            { std::lock_guard stored(ThreadMutex_); }
            const int result = body();
            Result_.store(result);
            // Cleared before the completion: from then on the window may start the next job.
            Busy_.store(false);
            if (whenDone)
                whenDone(result);
        });
    }
    // The previous job has cleared Busy; at most its last steps are left.
    Reap(previous);
    return true;
}

void JobRunner::Wait() {
    std::thread current;
    {
        std::lock_guard lock(ThreadMutex_);
        current = std::move(Thread_);
    }
    Reap(current);
}

JobRunner::Completion JobRunner::PostResult(CommandTarget* target, int successCommand,
                                            int failureCommand) {
    return [target, successCommand, failureCommand](int result) {
        if (target)
            target->PostCommand(result == 0 ? successCommand : failureCommand, 0);
    };
}
