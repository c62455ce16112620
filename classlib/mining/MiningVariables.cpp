/*
 * Carries mining-variable choices between profile indexes and the "KohSel" options. Read turns
 * stored names into indexes, Resolve turns user-given names into indexes and checks them, and
 * Store writes a choice and confirms it by reading it back. Select commits a choice to the file's
 * options and profile under the update lock. Every result passes through a per-variable flag
 * vector, so the indexes come out ascending and without duplicates, whatever order the names
 * arrived in.
 */
#include "classlib/mining/MiningVariables.h"

#include <algorithm>
#include <cctype>

#include "classlib/base/Options.h"
#include "classlib/base/Routines.h"
#include "classlib/mining/BdfFile.h"
#include "classlib/mining/Profile.h"

namespace {

constexpr char SELECTION_OPTION[] = "KohSel";

// A linear search that returns the lowest matching index, so of two names differing only in case,
// the earlier one always wins.
int FirstIgnoringCase(const Profile& profile, const std::string& name) {
    for (int i = 0; i < profile.GetVariableCount(); ++i) {
        if (MiningVariables::SameNameIgnoringCase(profile.GetName(i), name))
            return i;
    }
    return -1;
}

// Flags {0,1,0,1} give {1,3}: ascending indexes whatever order the flags were set in.
std::vector<int> Chosen(const std::vector<char>& chosen) {
    std::vector<int> variables;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (chosen[i])
            variables.push_back(static_cast<int>(i));
    }
    return variables;
}

// Why the variable at index cannot be a mining variable, or nothing.
std::string Unfit(const Profile& profile, int index) {
    const std::string quoted = "\"" + profile.GetName(index) + "\"";
    if (!Profile::IsNumeric(profile.GetType(index)))
        return quoted + " is not numeric; mining variables must be numbers";
    if (profile.GetName(index).size() > Options::MAX_VALUE_LENGTH) {
        return quoted + " is longer than " + std::to_string(Options::MAX_VALUE_LENGTH) +
               " characters and cannot be stored as a mining variable";
    }
    // The explorer finds a stored name by the first variable that matches it with letter case
    // ignored; a later variable of such a name could be stored but never read back.
    if (FirstIgnoringCase(profile, profile.GetName(index)) != index) {
        return quoted +
               " differs only in letter case from an earlier variable and cannot be told apart "
               "from it";
    }
    return {};
}

}  // namespace

bool MiningVariables::SameNameIgnoringCase(const std::string& a, const std::string& b) {
    // The lengths are compared first, so std::equal never reads past the end of b. Each byte is
    // cast to unsigned char before tolower, so high bytes stay in its valid range.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

int MiningVariables::Find(const Profile& profile, const std::string& name) {
    const int exact = profile.FindVariable(name);
    // An exact match wins over an earlier case-insensitive one. With "Age" at index 0 and "AGE" at
    // index 2, Find("AGE") gives 2, and Unfit then refuses 2 because FirstIgnoringCase gives 0.
    return exact >= 0 ? exact : FirstIgnoringCase(profile, name);
}

std::vector<int> MiningVariables::Read(const Options& options, const Profile& profile) {
    std::vector<char> chosen(static_cast<std::size_t>(profile.GetVariableCount()), 0);
    // Keys are read from 0 upward until the first absent one, so a gap at key 3 hides keys 4 and
    // later. A name that matches nothing is skipped without a word.
    for (std::int32_t key = 0;; ++key) {
        const auto name = options.GetOption(SELECTION_OPTION, key);
        if (!name)
            break;
        const int index = FirstIgnoringCase(profile, *name);
        if (index >= 0)
            chosen[static_cast<std::size_t>(index)] = 1;
    }
    return Chosen(chosen);
}

std::vector<int> MiningVariables::Resolve(const Profile& profile,
                                          const std::vector<std::string>& names, int maxVariables,
                                          std::string& problem) {
    problem.clear();
    std::vector<char> chosen(static_cast<std::size_t>(profile.GetVariableCount()), 0);
    for (const std::string& name : names) {
        const int index = Find(profile, name);
        // The first unknown or unfit name ends the whole resolve with an empty result, and problem
        // describes only that name.
        problem = index < 0 ? "no variable named \"" + name + "\"" : Unfit(profile, index);
        if (!problem.empty())
            return {};
        chosen[static_cast<std::size_t>(index)] = 1;
    }
    std::vector<int> variables = Chosen(chosen);
    // The limit is tested after duplicates collapse: the names "a", "A" and "a" count as one
    // variable.
    if (variables.size() > static_cast<std::size_t>(maxVariables)) {
        problem = std::to_string(variables.size()) +
                  " mining variables chosen; a map takes at most " + std::to_string(maxVariables);
        return {};
    }
    return variables;
}

int MiningVariables::Store(Options& options, const Profile& profile,
                           const std::vector<int>& variables) {
    // Every old key is dropped first, so a shorter choice leaves no stale keys behind for Read to
    // pick up.
    options.RemoveOption(SELECTION_OPTION);
    std::int32_t key = 0;
    for (int v : variables)
        options.SetOption(SELECTION_OPTION, key++, profile.GetName(v));
    // The store refuses silently when its table is full: what reads back is what counts.
    if (Read(options, profile) != variables) {
        WriteLog("MiningVariables::Store() - No room for the mining variables\n");
        return -1;
    }
    return 0;
}

bool MiningVariables::Fits(const Options& options, const Profile& profile,
                           const std::vector<int>& variables) {
    // Store works on a copy, so the caller's options are never changed by the trial.
    Options trial = options;
    return Store(trial, profile, variables) == 0;
}

int MiningVariables::Select(BdfFile& file, const std::vector<int>& variables) {
    Profile* profile = file.GetProfile();
    if (!profile)
        return -1;
    // The choice goes into a copy first: a refusal leaves the options as the file holds them.
    Options updated = file;
    if (Store(updated, *profile, variables) != 0)
        return -1;
    // The lock is taken only after the choice is known to fit, and the options are swapped in only
    // while the lock is held.
    BdfFile::UpdateLock lock(file);
    if (!lock.Held())
        return -1;
    Options kept = file;
    static_cast<Options&>(file) = updated;
    // When the write-back fails, the options saved just before the swap are restored, so the
    // object's options are as they were before this call.
    if (file.UpdateProfile() != 0) {
        static_cast<Options&>(file) = kept;
        return -1;
    }
    return 0;
}

std::vector<std::string> MiningVariables::Names(const Profile& profile,
                                                const std::vector<int>& variables) {
    std::vector<std::string> names;
    names.reserve(variables.size());
    for (int v : variables)
        names.push_back(profile.GetName(v));
    return names;
}
