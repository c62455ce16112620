#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

// Thrown instead of ending the process when the code is built for fuzzing, so that the
// conditions the suite declares fatal are not counted as findings.
class FatalError : public std::runtime_error {
  public:
    FatalError(int code, const std::string& line) : std::runtime_error(line), Code(code) {}
    int Code;
};

// Logs the line (whole, as given) and ends the process with the exit code.
// This is the only place in the libraries that ends the process.
[[noreturn]] void Fatal(int code, std::string_view line);
