#pragma once
#include <string>
#include <vector>

class BdfFile;
class Options;
class Profile;

// The mining variables of a mining file: the variables the map is trained on. They travel in
// the file's option block as options "KohSel" with keys 0, 1, 2, ..., each holding one name,
// written in variable order as the explorer's "Update File" writes them.
class MiningVariables {
  public:
    // The profile indexes of the mining variables, in variable order, read as the explorer reads
    // them: the keys run from 0 up to the first missing one; a name selects the first variable
    // that bears it, letter case ignored; a name no variable bears selects nothing.
    static std::vector<int> Read(const Options& options, const Profile& profile);
    // The variables the names denote, in variable order, duplicates dropped: a name selects the
    // variable of exactly that name, else the first whose name matches with letter case
    // ignored. On a name that matches no variable, a variable that is not numeric (the map
    // weighs numbers only), a name longer than an option value holds, a name only letter case
    // tells apart from an earlier variable, or more than maxVariables variables (what a map
    // neuron takes): nothing, and problem says why.
    static std::vector<int> Resolve(const Profile& profile, const std::vector<std::string>& names,
                                    int maxVariables, std::string& problem);
    // Replaces every "KohSel" option by the names of variables (keys 0, 1, ... in order). 0, or
    // -1 with a log line when the option block has no room for them (then some are stored).
    static int Store(Options& options, const Profile& profile, const std::vector<int>& variables);
    // Whether Store would find room for the choice in these options.
    static bool Fits(const Options& options, const Profile& profile,
                     const std::vector<int>& variables);
    // Stores the choice in the file's options and writes options and profile back under the
    // update lock. 0, or -1 with a log line, the file's options and the file unchanged, when the
    // choice does not fit the option block, another program holds the file (the user is told)
    // or the blocks could not be written.
    static int Select(BdfFile& file, const std::vector<int>& variables);

    // The names of variables, in order.
    static std::vector<std::string> Names(const Profile& profile,
                                          const std::vector<int>& variables);
    // The variable of exactly this name, else the first whose name matches it with letter case
    // ignored (as the explorer compares mining-variable names), or -1.
    static int Find(const Profile& profile, const std::string& name);
    static bool SameNameIgnoringCase(const std::string& a, const std::string& b);
};
