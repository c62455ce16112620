/*
 * Checks and repairs variable names. NameFault tests one name. LayoutNameProblem walks the layout
 * and reports, as a sentence, the first faulty name, repeated name or faulty description.
 * RepairColumnNames rewrites faulty and repeated names in place, in index order, so that earlier
 * variables keep the plain names.
 */
#include "ClassBuilder/core/VariableNames.h"

#include <algorithm>
#include <set>

#include "ClassBuilder/core/BuildLayout.h"

namespace {

bool IsControl(char c) {
    // Bytes below 32 and 127 count as control characters; bytes from 128 up count as text.
    const auto b = static_cast<unsigned char>(c);
    return b < 32 || b == 127;
}

std::string Quoted(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

}  // namespace

std::string NameFault(std::string_view name) {
    if (name.empty())
        return "is empty";
    // The length is counted in bytes.
    if (name.size() > MAX_VARIABLE_NAME)
        return "is longer than " + std::to_string(MAX_VARIABLE_NAME) + " characters";
    if (name.find(' ') != std::string_view::npos)
        return "holds a blank";
    if (name.find('"') != std::string_view::npos)
        return "holds a double quote";
    if (std::any_of(name.begin(), name.end(), IsControl))
        return "holds a control character";
    return {};
}

std::string LayoutNameProblem(const BuildLayout& layout, bool keptOnly) {
    // The views point into the layout's own names, so the layout must stay unchanged during the
    // call.
    std::set<std::string_view> seen;
    for (int k = 0; k < layout.VariableCount; ++k) {
        const BuildVariable& v = layout.Variables[static_cast<std::size_t>(k)];
        if (keptOnly && v.Type == TYPE_SKIP)
            continue;
        const std::string where = "variable " + std::to_string(k);
        if (v.Name.empty())
            return "The name of " + where + " is empty.";
        if (const std::string fault = NameFault(v.Name); !fault.empty())
            return "The name " + Quoted(v.Name) + " of " + where + " " + fault + ".";
        // With keptOnly, Skip variables are neither checked nor counted as holders of a name.
        if (!seen.insert(v.Name).second)
            return "The name " + Quoted(v.Name) + " of " + where +
                   " is given to another "
                   "variable too.";
        // The description is kept between double quotes on one line: it may hold quotes, but
        // no line break.
        if (std::any_of(v.Description.begin(), v.Description.end(), IsControl))
            return "The description of " + where + " holds a control character.";
        if (v.Description.size() > MAX_VARIABLE_DESCRIPTION)
            return "The description of " + where + " is longer than " +
                   std::to_string(MAX_VARIABLE_DESCRIPTION) + " characters.";
    }
    return {};
}

void RepairColumnNames(BuildLayout& layout) {
    // A negative VariableCount is treated as zero.
    const auto count = static_cast<std::size_t>(std::max(layout.VariableCount, 0));
    std::set<std::string> taken;
    // A new name must not take a later name that already passes, or that one would move.
    const auto free = [&](const std::string& name, std::size_t k) {
        if (taken.count(name) != 0)
            return false;
        for (std::size_t j = k + 1; j < count; ++j) {
            if (layout.Variables[j].Name == name)
                return false;
        }
        return true;
    };
    for (std::size_t k = 0; k < count; ++k) {
        std::string& name = layout.Variables[k].Name;
        if (!NameFault(name).empty()) {
            std::string clean;
            for (const char c : name) {
                if (c == ' ')
                    clean.push_back('_');
                else if (c != '"' && !IsControl(c))
                    clean.push_back(c);
            }
            clean.resize(std::min(clean.size(), MAX_VARIABLE_NAME));
            // Example: a name made only of double quotes cleans to empty and takes
            // AutoVariableName(k).
            name = clean.empty() ? AutoVariableName(static_cast<int>(k)) : clean;
        }
        if (taken.count(name) != 0) {
            // Example: a second Age tries Age2, then Age3, and so on. At full length the suffix
            // replaces the name's last characters, so the candidate never grows past
            // MAX_VARIABLE_NAME.
            for (int n = 2;; ++n) {
                const std::string suffix = std::to_string(n);
                const std::string candidate =
                    name.substr(0, MAX_VARIABLE_NAME - suffix.size()) + suffix;
                if (free(candidate, k)) {
                    name = candidate;
                    break;
                }
            }
        }
        taken.insert(name);
    }
}
