#pragma once
#include <string>
#include <vector>

// Runs the desktop's helper programs (update-mime-database, update-desktop-database,
// xdg-user-dir) by full path with a fixed argument vector, never through a shell.
class ToolRunner {
  public:
    virtual ~ToolRunner() = default;
    // The full path of an executable of that name on PATH, or empty when there is none.
    virtual std::string Find(const std::string& name) = 0;
    // Runs the program and waits for it; output receives what it wrote to standard output.
    // Returns its exit status (127 when it could not be executed), or -1 when it could not be
    // started or did not exit normally.
    virtual int Run(const std::string& path, const std::vector<std::string>& args,
                    std::string& output) = 0;
};
