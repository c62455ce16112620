#pragma once
#include "classlib/base/Launcher.h"

// The programs' Launcher: never through a shell, each argument one argv element as given.
// ReplaceProcess is execv of the path (the caller is gone once it succeeds). StartDetached
// forks twice so the started program is adopted by init and never left as a zombie of ours;
// it reports -1 when the program could not be executed (searched on PATH like execvp).
// Both leave errno set on failure.
class PosixLauncher : public Launcher {
  public:
    int ReplaceProcess(const std::string& path, const std::vector<std::string>& args) override;
    int StartDetached(const std::string& path, const std::vector<std::string>& args) override;
};
