/*
 * Stores a chosen set of mining variables in a mining file. The file is opened for update and the
 * names are resolved under the MAX_INPUTS limit. The option block is checked for room, and only
 * then is the choice written, so every refusal comes before the file is touched.
 */
#include "tools/kvmine/MiningSelection.h"

#include <memory>

#include "classlib/kohonen/Neuron.h"
#include "classlib/mining/BdfFile.h"
#include "tools/kvmine/MineFailure.h"
#include "tools/kvmine/MiningFiles.h"

std::vector<std::string> MiningSelection::Select(const std::string& path,
                                                 const std::vector<std::string>& names) {
    std::unique_ptr<BdfFile> file = OpenMiningFile(path, MiningFile::Purpose::Update);
    Profile& profile = *file->GetProfile();
    // The empty list is checked only after opening, so a bad path is reported first.
    if (names.empty())
        throw MineFailure(path, "no mining variable named");
    std::string problem;
    const std::vector<int> variables =
        MiningVariables::Resolve(profile, names, MAX_INPUTS, problem);
    if (!problem.empty())
        throw MineFailure(path, problem);
    if (!MiningVariables::Fits(*file, profile, variables))
        throw MineFailure(path, "its option block has no room for the mining variables");
    // Clearing first makes LastInstalledOr report only a message raised by this write.
    CollectedMessages::ClearInstalled();
    if (MiningVariables::Select(*file, variables) != 0)
        throw MineFailure(path, CollectedMessages::LastInstalledOr(WriteBackFailure()));
    return MiningVariables::Names(profile, variables);
}
