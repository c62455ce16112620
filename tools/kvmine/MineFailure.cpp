/*
 * Builds the exception text as the file, a colon and the problem flattened to one line by
 * CollectedMessages::OneLine, which Problem() returns too.
 */
#include "tools/kvmine/MineFailure.h"

#include "classlib/base/CollectedMessages.h"

MineFailure::MineFailure(std::string file, std::string problem)
    : std::runtime_error(file + ": " + CollectedMessages::OneLine(problem)),
      File_(std::move(file)),
      Problem_(CollectedMessages::OneLine(problem)) {}
