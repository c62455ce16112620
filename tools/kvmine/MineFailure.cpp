#include "tools/kvmine/MineFailure.h"

MineFailure::MineFailure(std::string file, std::string problem)
    : std::runtime_error(file + ": " + OneLine(problem)),
      File_(std::move(file)),
      Problem_(OneLine(problem)) {}

std::string OneLine(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        if (blank) {
            if (!out.empty() && out.back() != ' ')
                out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}
