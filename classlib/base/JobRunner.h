#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

class CommandTarget;

// Runs one long job at a time on its own thread: the import, the profile scans and the
// segmentation all start their work here, so the busy flag, the posted completion command and
// the join-or-detach rule live in one place. The job body is a plain function the tests call
// directly; the runner only wraps the thread around it.
class JobRunner {
  public:
    using Body = std::function<int()>;
    // Called on the job's thread after the busy flag is cleared, with the body's result: a
    // completion may start the next job (the explorer chains rescan -> adjusted scan).
    using Completion = std::function<void(int result)>;

    JobRunner() = default;
    // Waits for a job still running.
    ~JobRunner();
    JobRunner(const JobRunner&) = delete;
    JobRunner& operator=(const JobRunner&) = delete;

    // Starts body on a new thread; false, and nothing started, while a job runs. A finished
    // job's thread is joined first (or let go when Start is called from that thread itself).
    bool Start(Body body, Completion whenDone = {});
    bool IsBusy() const { return Busy_.load(); }
    // Waits until the current job's thread has ended; returns at once without a job, and
    // never waits for itself when called from the job's own completion.
    void Wait();
    // Result of the last job that finished; 0 before any.
    int Result() const { return Result_.load(); }

    // The usual completion: post success on 0, failure otherwise (parameter 0). Target may be
    // null (nothing posted).
    static Completion PostResult(CommandTarget* target, int successCommand, int failureCommand);

  private:
    std::atomic<bool> Busy_{false};
    std::atomic<int> Result_{0};
    std::mutex ThreadMutex_;
    std::thread Thread_;
};
