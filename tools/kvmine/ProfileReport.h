#pragma once
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

// kvmine info: the profile of a mining file as the explorer shows it, for people (text) or for
// programs (one JSON document). The deleted count is counted in the records, since the file
// stores only the marks.
class ProfileReport {
  public:
    // The document docs/KVMINE.md describes under "info" (keys, nulls, category order).
    // Throws MineFailure.
    static nlohmann::ordered_json Json(const std::string& path);
    // The same content as text.
    static void PrintText(const nlohmann::ordered_json& report, const std::string& path,
                          std::FILE* out);
};
