/*
 * Wraps the library results that several commands share, each throwing a MineFailure that names
 * the file concerned or returning the text for one. Opening, the scan check, record counting and
 * visualization reading all follow that pattern. OpenProblem and WriteBackFailure give the wording
 * reused elsewhere.
 */
#include "tools/kvmine/MiningFiles.h"

#include "classlib/base/Routines.h"
#include "classlib/mining/BdfFile.h"
#include "classlib/visual/VisFile.h"
#include "tools/kvmine/MineFailure.h"

std::string OpenProblem(MiningFile::Problem why, const std::string& systemError) {
    switch (why) {
        case MiningFile::Problem::Missing:
            // A missing file is reported by the system's error text alone.
            return systemError;
        case MiningFile::Problem::Directory:
            return "is a directory, not a mining file";
        case MiningFile::Problem::NotWritable:
            return "cannot be opened for update: " + systemError;
        case MiningFile::Problem::NotReadable:
            return "cannot be read: " + systemError;
        case MiningFile::Problem::Interrupted:
            return BDF_INTERRUPTED_MESSAGE;
        case MiningFile::Problem::NotMiningFile:
            return "is not a mining file (no YDFFILE signature)";
        // Every other refusal falls here and points to the log.
        default:
            return "is damaged or cannot be read as a mining file (details in " + LogPath() + ")";
    }
}

std::unique_ptr<BdfFile> OpenMiningFile(const std::string& path, MiningFile::Purpose purpose) {
    MiningFile::Opened opened = MiningFile::Open(path, purpose);
    if (!opened.File)
        throw MineFailure(path, OpenProblem(opened.Why, opened.SystemError));
    // The opened file's ownership is moved out to the caller.
    return std::move(opened.File);
}

void RequireScannedProfile(BdfFile& file) {
    Profile* profile = file.GetProfile();
    // A missing profile and a profile whose valid flag is anything other than 1 are refused alike.
    if (!profile || profile->GetValidProfile() != 1)
        throw MineFailure(file.FileName(), "its profile has not been scanned completely");
}

int CountDeleted(BdfFile& file) {
    MiningFile::RecordCounts counts;
    if (MiningFile::CountRecords(file, counts) != 0)
        throw MineFailure(file.FileName(), "cannot be read again");
    return counts.Deleted;
}

void ReadVisFile(VisFile& vis, const std::string& path) {
    if (vis.Read(path) != 0)
        throw MineFailure(path,
                          "cannot be read as a visualization file (details in " + LogPath() + ")");
}

std::string WriteBackFailure() {
    return "options and profile could not be written back (details in " + LogPath() + ")";
}
