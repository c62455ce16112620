#pragma once
#include <string>
#include <vector>

// Starting other programs. Arguments are passed as given, one argv element each, never
// through a shell.
class Launcher {
  public:
    virtual ~Launcher() = default;
    // Replaces the calling process; returns -1 only when that failed.
    virtual int ReplaceProcess(const std::string& path, const std::vector<std::string>& args) = 0;
    // Starts a program without waiting for it; 0 when it was started, -1 otherwise.
    virtual int StartDetached(const std::string& path, const std::vector<std::string>& args) = 0;
};
