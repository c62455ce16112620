#pragma once
#include <optional>
#include <string>
#include <vector>

class Progress;

// kvmine filter and kvmine rescan: the command's changes merged into the stored settings
// (FilterSetting) and FilterSequence run, its results turned into the tool's errors.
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

    // Checks every change first (a refusal changes nothing), then stores the settings and runs
    // the sequence. Throws MineFailure.
    static Summary Apply(const std::string& path, const std::vector<VariableFilter>& filters,
                         Progress* progress);
    // The stored filters applied again, unchanged. Throws MineFailure; a cancelled rescan
    // leaves the records it reached with their new marks, as in the explorer.
    static Summary Rescan(const std::string& path, Progress* progress);
};
