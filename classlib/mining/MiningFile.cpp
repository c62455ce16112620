/*
 * Opens a mining file only after checking the path with stat and access, and turns each refusal
 * into a Problem that carries the system's error text where there is one. Open tests in a fixed
 * order (existence, directory, permission for the purpose, signature, readability, interrupted
 * update) and returns the first problem it finds. CountRecords and ShowRecordCount are helpers for
 * the record passes made on a file once it is open.
 */
#include "classlib/mining/MiningFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "classlib/base/DiagnosticLog.h"
#include "classlib/base/Progress.h"
#include "classlib/mining/BdfFile.h"

namespace {

// Logs the refusal, adding ": " and the system error only when there is one, and returns no file.
MiningFile::Opened Refused(const std::string& path, MiningFile::Problem why,
                           std::string systemError) {
    LogF("MiningFile::Open() - Unable to open %s%s%s\n", path.c_str(),
         systemError.empty() ? "" : ": ", systemError.c_str());
    return {nullptr, why, std::move(systemError)};
}

}  // namespace

MiningFile::Opened MiningFile::Open(const std::string& path, Purpose purpose) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return Refused(path, Problem::Missing, std::strerror(errno));
    if (S_ISDIR(info.st_mode))
        return Refused(path, Problem::Directory, "a directory");
    // Checked ahead, so that a file the user may only read is refused before any work, and only
    // where the work writes.
    const bool reading = purpose == Purpose::Read;
    // Update and Refilter both ask for read and write access; only Read asks for read access
    // alone.
    if (::access(path.c_str(), reading ? R_OK : R_OK | W_OK) != 0) {
        return Refused(path, reading ? Problem::NotReadable : Problem::NotWritable,
                       std::strerror(errno));
    }
    auto file = std::make_unique<BdfFile>(path);
    const int opened = file->Open();
    // -2 from BdfFile::Open is the only result taken as a missing signature; any other nonzero
    // result is reported as Damaged without a log line here.
    if (opened == -2)
        return Refused(path, Problem::NotMiningFile, "no YDFFILE signature");
    if (opened != 0)
        return {nullptr, Problem::Damaged, {}};
    if (file->GetUpdateMark() == BDF_MARK_FILTERING && purpose != Purpose::Refilter) {
        LogF("MiningFile::Open() - An update of %s was interrupted\n", path.c_str());
        return {nullptr, Problem::Interrupted, {}};
    }
    return {std::move(file), Problem::None, {}};
}

int MiningFile::CountRecords(BdfFile& file, RecordCounts& counts) {
    counts = {};
    if (file.Rewind() != 0)
        return -1;
    // The pass ends at the first read that returns 0 or less, and the function then returns 0 with
    // the counts reached so far.
    while (file.ReadNextLine(0) > 0) {
        if (file.GetLineStatus() == 'D')
            ++counts.Deleted;
        else
            ++counts.Kept;
    }
    return 0;
}

int MiningFile::ShowRecordCount(Progress* progress, std::int64_t records) {
    // With records 2000 the count "2000" is shown; with 2001, or with a null progress, the
    // function returns 0 and shows nothing.
    if (!progress || records % 1000 != 0)
        return 0;
    return progress->SetItemText(std::to_string(records));
}
