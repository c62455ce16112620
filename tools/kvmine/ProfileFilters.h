#pragma once
#include <optional>
#include <string>
#include <vector>

class Progress;

// kvmine filter and kvmine rescan: the explorer's filters applied to a mining file. Filter
// settings live in the profile (per variable: a "Less Than" and a "Greater Than" limit, each
// with its switch, and the action for a hit or a missing or invalid value: 'M' substitute the
// mean, 'D' delete the record). Applying them is FilterSequence (rescan, adjusted scan, options
// and profile written back, under the file's update lock); this class checks the command's
// settings and turns the sequence's results into the tool's errors.
class ProfileFilters {
  public:
    // One variable's changes; what is not given stays as stored.
    struct VariableFilter {
        std::string Name;
        std::optional<double> Below;  // switches "Less Than" on with this limit
        std::optional<double> Above;  // switches "Greater Than" on with this limit
        std::optional<char> Action;   // 'M' or 'D'
    };

    struct Summary {
        int Records = 0;  // LineCount
        int Deleted = 0;  // records the rescan marked deleted
    };

    // Checks every change first (a name no variable bears, a character variable, a limit that
    // is not a number, or both limits on with "Greater Than" not above "Less Than" is refused
    // and nothing changes), then stores the settings and runs Rescan. Throws MineFailure.
    static Summary Apply(const std::string& path, const std::vector<VariableFilter>& filters,
                         Progress* progress);
    // The stored filters applied again, unchanged. Throws MineFailure; a cancelled rescan
    // leaves the records it reached with their new marks, as in the explorer.
    static Summary Rescan(const std::string& path, Progress* progress);
};
