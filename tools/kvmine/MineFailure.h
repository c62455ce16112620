#pragma once
#include <stdexcept>
#include <string>

// A kvmine command that could not be carried out: the file it concerns and what went wrong.
// The tool shows it as one line, "kvmine: <file>: <problem>", and exits with a non-zero code.
class MineFailure : public std::runtime_error {
  public:
    MineFailure(std::string file, std::string problem);

    const std::string& File() const { return File_; }
    const std::string& Problem() const { return Problem_; }

  private:
    std::string File_;
    std::string Problem_;
};
