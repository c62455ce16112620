#pragma once
#include <string>
#include <vector>

class Options;
class Profile;

// The mining variables of a mining file: the variables the map is trained on. They travel in
// the file's option block as options "KohSel" with keys 0, 1, 2, ..., each holding one name,
// written in variable order as the explorer writes them.
class MiningSelection {
  public:
    // The profile indexes of the mining variables, in variable order, read as the explorer reads
    // them: the keys run from 0 up to the first missing one; a name selects the first variable
    // that bears it, letter case ignored; a name no variable bears selects nothing.
    static std::vector<int> Read(const Options& options, const Profile& profile);
    // The variables the names denote, in variable order, duplicates dropped: a name selects the
    // variable of exactly that name, else the first whose name matches with letter case
    // ignored. Throws MineFailure (naming file) for a name that matches no variable, a
    // character variable (the map weighs numbers only), a name longer than an option value
    // holds, or more variables than a map neuron takes.
    static std::vector<int> Resolve(const Profile& profile, const std::vector<std::string>& names,
                                    const std::string& file);
    // Replaces every "KohSel" option by the names of variables (keys 0, 1, ... in order).
    static void Store(Options& options, const Profile& profile, const std::vector<int>& variables);

    // kvmine select: resolves the names first (a refused name changes nothing), then stores the
    // choice and writes options and profile back into the file. Returns the names stored.
    static std::vector<std::string> Select(const std::string& path,
                                           const std::vector<std::string>& names);

    // The names of variables, in order.
    static std::vector<std::string> Names(const Profile& profile,
                                          const std::vector<int>& variables);
};

// Letter case ignored, as the explorer compares mining-variable names.
bool SameNameIgnoringCase(const std::string& a, const std::string& b);
