#pragma once
#include <cstdio>
#include <string>

class Progress;

// The command line of kvmine, the batch tool that runs the suite's road without a window (the
// commands: docs/KVMINE.md, kvmine --help). Each subcommand binds one class of the tool to its
// arguments. Results go to out; a failure is one line on err, "kvmine: <file>: <problem>".
class KvMineApp {
  public:
    static constexpr int EXIT_OK = 0;
    static constexpr int EXIT_FAILED = 1;  // the command could not be carried out
    static constexpr int EXIT_USAGE = 2;   // the command line was not understood

    KvMineApp(std::FILE* out, std::FILE* err) : Out_(out), Err_(err) {}

    // Parses argv (argv[0] is the program) and runs the subcommand. progress may be null.
    // Returns the exit code.
    int Run(int argc, const char* const* argv, Progress* progress);

    // From now on, a library condition that ends the process while a command runs is reported
    // on standard error as one line too: the file, the log line that ended it, and where the
    // log is. Once per process.
    static void ReportFatalExits();

  private:
    std::FILE* Out_;
    std::FILE* Err_;
};
