#pragma once
#include "Installer/core/ToolRunner.h"

// fork and execv of the full path; standard input from /dev/null, standard output read back
// (at most OUTPUT_LIMIT bytes kept), standard error left to the caller's.
class PosixToolRunner : public ToolRunner {
  public:
    static constexpr std::size_t OUTPUT_LIMIT = 64 * 1024;
    std::string Find(const std::string& name) override;
    int Run(const std::string& path, const std::vector<std::string>& args,
            std::string& output) override;
};
