#include "tools/kvmine/MiningSelection.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "classlib/base/Options.h"
#include "classlib/kohonen/Neuron.h"
#include "classlib/mining/BdfFile.h"
#include "classlib/mining/Profile.h"
#include "tools/kvmine/MineFailure.h"
#include "tools/kvmine/MiningFiles.h"

namespace {

constexpr char SELECTION_OPTION[] = "KohSel";

int FirstIgnoringCase(const Profile& profile, const std::string& name) {
    for (int i = 0; i < profile.GetVariableCount(); ++i) {
        if (SameNameIgnoringCase(profile.GetName(i), name))
            return i;
    }
    return -1;
}

}  // namespace

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::vector<int> MiningSelection::Read(const Options& options, const Profile& profile) {
    std::vector<char> chosen(static_cast<std::size_t>(profile.GetVariableCount()), 0);
    for (std::int32_t key = 0;; ++key) {
        const auto name = options.GetOption(SELECTION_OPTION, key);
        if (!name)
            break;
        const int index = FirstIgnoringCase(profile, *name);
        if (index >= 0)
            chosen[static_cast<std::size_t>(index)] = 1;
    }
    std::vector<int> variables;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (chosen[i])
            variables.push_back(static_cast<int>(i));
    }
    return variables;
}

std::vector<int> MiningSelection::Resolve(const Profile& profile,
                                          const std::vector<std::string>& names,
                                          const std::string& file) {
    std::vector<char> chosen(static_cast<std::size_t>(profile.GetVariableCount()), 0);
    for (const std::string& name : names) {
        int index = profile.FindVariable(name);
        if (index < 0)
            index = FirstIgnoringCase(profile, name);
        if (index < 0)
            throw MineFailure(file, "no variable named \"" + name + "\"");
        const int type = profile.GetType(index);
        if (type != 'I' && type != 'R') {
            throw MineFailure(file, "\"" + profile.GetName(index) +
                                        "\" is not numeric; mining variables must be numbers");
        }
        if (profile.GetName(index).size() > Options::MAX_VALUE_LENGTH) {
            throw MineFailure(file, "\"" + profile.GetName(index) + "\" is longer than " +
                                        std::to_string(Options::MAX_VALUE_LENGTH) +
                                        " characters and cannot be stored as a mining variable");
        }
        // The explorer finds a stored name by the first variable that matches it with letter
        // case ignored; a later variable of such a name could be stored but never read back.
        if (FirstIgnoringCase(profile, profile.GetName(index)) != index) {
            throw MineFailure(file, "\"" + profile.GetName(index) +
                                        "\" differs only in letter case from an earlier "
                                        "variable and cannot be told apart from it");
        }
        chosen[static_cast<std::size_t>(index)] = 1;
    }
    std::vector<int> variables;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (chosen[i])
            variables.push_back(static_cast<int>(i));
    }
    if (variables.size() > static_cast<std::size_t>(MAX_INPUTS)) {
        throw MineFailure(file, std::to_string(variables.size()) +
                                    " mining variables chosen; a map takes at most " +
                                    std::to_string(MAX_INPUTS));
    }
    return variables;
}

void MiningSelection::Store(Options& options, const Profile& profile,
                            const std::vector<int>& variables) {
    options.RemoveOption(SELECTION_OPTION);
    std::int32_t key = 0;
    for (int v : variables)
        options.SetOption(SELECTION_OPTION, key++, profile.GetName(v));
}

std::vector<std::string> MiningSelection::Select(const std::string& path,
                                                 const std::vector<std::string>& names) {
    std::unique_ptr<BdfFile> file = OpenMiningFile(path);
    Profile& profile = *file->GetProfile();
    if (names.empty())
        throw MineFailure(path, "no mining variable named");
    const std::vector<int> variables = Resolve(profile, names, path);
    // Free slots are what the new choice needs; the store refuses when the table is full.
    Store(*file, profile, variables);
    if (Read(*file, profile) != variables)
        throw MineFailure(path, "its option block has no room for the mining variables");
    UpdateMiningFile(*file);
    return Names(profile, variables);
}

std::vector<std::string> MiningSelection::Names(const Profile& profile,
                                                const std::vector<int>& variables) {
    std::vector<std::string> names;
    names.reserve(variables.size());
    for (int v : variables)
        names.push_back(profile.GetName(v));
    return names;
}
