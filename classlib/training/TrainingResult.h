#pragma once
#include <string>
#include <utility>

// How a training step ended: Code() 0 when it did its work, -1 when it could not, -2 when the
// user cancelled it. A failure names the file it concerns and the problem in the words the user
// is shown (the batch tool prints "kvmine: <file>: <problem>"); a program decides how to show it.
class TrainingResult {
  public:
    static constexpr int OK = 0;
    static constexpr int FAILED = -1;
    static constexpr int CANCELLED = -2;

    TrainingResult() = default;
    static TrainingResult Failed(std::string file, std::string problem) {
        return TrainingResult(FAILED, std::move(file), std::move(problem));
    }
    static TrainingResult Cancelled(std::string file, std::string problem) {
        return TrainingResult(CANCELLED, std::move(file), std::move(problem));
    }

    bool Ok() const { return Code_ == OK; }
    int Code() const { return Code_; }
    const std::string& File() const { return File_; }
    const std::string& Problem() const { return Problem_; }

  private:
    TrainingResult(int code, std::string file, std::string problem)
        : Code_(code), File_(std::move(file)), Problem_(std::move(problem)) {}

    int Code_ = OK;
    std::string File_;
    std::string Problem_;
};
