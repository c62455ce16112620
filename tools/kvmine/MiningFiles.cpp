#include "tools/kvmine/MiningFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "classlib/base/Progress.h"
#include "classlib/base/Routines.h"
#include "classlib/base/UserMessages.h"
#include "classlib/mining/BdfFile.h"
#include "tools/kvmine/CollectedMessages.h"
#include "tools/kvmine/MineFailure.h"

std::unique_ptr<BdfFile> OpenMiningFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        throw MineFailure(path, std::strerror(errno));
    if (S_ISDIR(info.st_mode))
        throw MineFailure(path, "is a directory, not a mining file");
    if (::access(path.c_str(), R_OK | W_OK) != 0)
        throw MineFailure(path,
                          std::string("cannot be opened for update: ") + std::strerror(errno));
    auto file = std::make_unique<BdfFile>(path);
    const int opened = file->Open();
    if (opened == -2)
        throw MineFailure(path, "is not a mining file (no YDFFILE signature)");
    if (opened != 0) {
        throw MineFailure(
            path, "is damaged or cannot be read as a mining file (details in " + LogPath() + ")");
    }
    return file;
}

void RequireScannedProfile(BdfFile& file) {
    Profile* profile = file.GetProfile();
    if (!profile || profile->GetValidProfile() != 1)
        throw MineFailure(file.FileName(), "its profile has not been scanned completely");
}

void UpdateMiningFile(BdfFile& file) {
    ClearCollectedMessages();
    if (file.UpdateProfile() != 0)
        throw MineFailure(file.FileName(), LastMessageOr(WriteBackFailure()));
}

void ClearCollectedMessages() {
    if (auto* messages = dynamic_cast<CollectedMessages*>(&Messages()))
        messages->Clear();
}

std::string LastMessageOr(const std::string& fallback) {
    const auto* messages = dynamic_cast<const CollectedMessages*>(&Messages());
    const std::string last = messages ? messages->Last() : std::string();
    return last.empty() ? fallback : last;
}

std::string WriteBackFailure() {
    return "options and profile could not be written back (details in " + LogPath() + ")";
}

RecordCounts CountRecords(BdfFile& file) {
    if (file.Rewind() != 0)
        throw MineFailure(file.FileName(), "cannot be read again");
    RecordCounts counts;
    while (file.ReadNextLine(0) > 0) {
        if (file.GetLineStatus() == 'D')
            ++counts.Deleted;
        else
            ++counts.Kept;
    }
    return counts;
}

int ShowRecordCount(Progress* progress, long records) {
    if (!progress || records % 1000 != 0)
        return 0;
    return progress->SetItemText(std::to_string(records));
}
