#pragma once
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

// kvmine info: the profile of a mining file as the explorer shows it, for people (text) or for
// programs (one JSON document). The deleted count is counted in the records, since the file
// stores only the marks.
class ProfileReport {
  public:
    // {"line_count", "deleted_count", "variables": [{"name", "type", "description",
    // "count_base", "count_adjusted", "mean_base", "mean_adjusted", "std_base", "std_adjusted",
    // "variance_base", "variance_adjusted", "min_base", "max_base", "min_adjusted",
    // "max_adjusted", "missing", "invalid", "lines_substituted", "bins", "categories",
    // "correlations"}], "mining_variables"}. Numeric statistics of a character variable are
    // null; its bins and correlations are empty and its categories {text: count} in category
    // order. A numeric variable's correlations run over all variables, null for the character
    // ones. Throws MineFailure.
    static nlohmann::ordered_json Json(const std::string& path);
    // The same content as text.
    static void PrintText(const nlohmann::ordered_json& report, const std::string& path,
                          std::FILE* out);
};
