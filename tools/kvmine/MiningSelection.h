#pragma once
#include <string>
#include <vector>

#include "classlib/mining/MiningVariables.h"

// kvmine select: the mining variables chosen by name and stored as the options "KohSel"
// (MiningVariables does the work; this class turns its refusals into the tool's errors).
class MiningSelection {
  public:
    // Resolves the names first (a refused name changes nothing), then stores the choice and
    // writes options and profile back into the file. Returns the names stored. Throws
    // MineFailure.
    static std::vector<std::string> Select(const std::string& path,
                                           const std::vector<std::string>& names);
};
