/*
 * Saves one segment's records from a mining file in steps that must run in order. FindMiningFile
 * locates the file a visualization names. CheckPair refuses a file that is not that map's mining
 * file, or was left marked by an interrupted update. Save writes the records into a temporary file
 * through SegmentWriter, closes it, and only then commits it under the output name. Each refusal
 * returns its own Outcome, and PairProblem supplies the user text for the pair refusals.
 */
#include "classlib/visual/SegmentFile.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "classlib/base/DiagnosticLog.h"
#include "classlib/base/Progress.h"
#include "classlib/base/ReplacingFile.h"
#include "classlib/mining/BdfFile.h"
#include "classlib/visual/VisFile.h"

namespace {

bool IsFile(const std::string& path) {
    struct stat info {};
    // Only a regular file counts; a folder, or a path stat cannot reach, is treated as absent.
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::string SegmentFile::FindMiningFile(const VisFile& vis,
                                        const std::vector<std::string>& folders) {
    // The full recorded path wins when it still leads to a file; otherwise only its last component
    // is tried in each folder, in the order given, and the first hit is returned.
    if (IsFile(vis.MiningFilePath))
        return vis.MiningFilePath;
    if (vis.MiningFilePath.empty())
        return {};
    const std::filesystem::path name = std::filesystem::path(vis.MiningFilePath).filename();
    for (const std::string& folder : folders) {
        const std::string candidate = (std::filesystem::path(folder) / name).string();
        if (IsFile(candidate))
            return candidate;
    }
    return {};
}

SegmentFile::Outcome SegmentFile::CheckPair(BdfFile& file, const VisFile& vis) {
    const Profile* mined = file.GetProfile();
    // A missing profile on either side counts as a different mining file, so no later step
    // dereferences a null profile.
    if (!mined || !vis.TheProfile || !SegmentWriter::SameMiningFile(*mined, *vis.TheProfile)) {
        LogF("SegmentFile::Save() - %s is not the mining file of the map\n",
             file.FileName().c_str());
        return Outcome::OtherMiningFile;
    }
    Outcome why = Outcome::Saved;
    // The interruption marks are checked before the map tie, so a file that is both marked and
    // tied to another map reports the interruption.
    if (file.GetUpdateMark() == BDF_MARK_FILTERING)
        why = Outcome::Interrupted;
    else if (file.GetUpdateMark() == BDF_MARK_CLUSTERING)
        why = Outcome::ColumnInterrupted;
    else if (file.ClusterMap() != vis.MapId)
        why = Outcome::OtherMap;
    if (why != Outcome::Saved) {
        LogF("SegmentFile::CheckPair() - %s: %s (map \"%s\", column \"%s\")\n",
             file.FileName().c_str(), PairProblem(why), vis.MapId.c_str(),
             file.ClusterMap().c_str());
    }
    return why;
}

const char* SegmentFile::PairProblem(Outcome why) {
    switch (why) {
        case Outcome::Interrupted:
            return BDF_INTERRUPTED_MESSAGE;
        case Outcome::ColumnInterrupted:
            return "an update of its Cluster column was interrupted; train or score again";
        case Outcome::OtherMap:
            return "its Cluster column belongs to another map; train or score again";
        case Outcome::OtherMiningFile:
            return "is not the Mining File that was used to create this visualization";
        // Saved and the outcomes after the pair check have no pair text.
        default:
            return "";
    }
}

SegmentFile::Result SegmentFile::Save(BdfFile& file, const VisFile& vis, int segment,
                                      SegmentWriter::Layout layout, const std::string& output,
                                      Progress* progress) {
    Result result;
    result.Status = CheckPair(file, vis);
    if (result.Status != Outcome::Saved)
        return result;
    ReplacingFile target(output);
    if (!target.Reserved()) {
        result.Status = Outcome::NotReserved;
        result.SystemError = target.Error();
        return result;
    }
    // fclose is the deleter, so every early return below closes the temporary file; release()
    // hands the stream to the explicit close, whose result is checked.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(target.TempPath().c_str(), "w"),
                                                        std::fclose);
    if (!out) {
        LogF("SegmentFile::Save() - Unable to open %s\n", target.TempPath().c_str());
        result.Status = Outcome::NotOpened;
        return result;
    }
    // A 64 KiB buffer for the many small writes made per record.
    std::setvbuf(out.get(), nullptr, _IOFBF, 1 << 16);

    // The map holds Side x Side cells; the writer reads from the file's current record, so the
    // caller positions it beforehand.
    result.Writer = SegmentWriter::Write(file, *vis.Kohonen, vis.Side * vis.Side, segment, layout,
                                         out.get(), progress);
    const SegmentWriter::Outcome written = result.Writer.Status;
    // WriteFailed still goes on to the close check, where ferror turns it into NotWritten; any
    // other writer outcome returns Stopped, with Writer.Status saying why.
    if (written != SegmentWriter::Outcome::Written &&
        written != SegmentWriter::Outcome::WriteFailed) {
        result.Status = Outcome::Stopped;
        return result;
    }
    // The error flag is read before closing because the stream cannot be asked once it is closed;
    // a failing close, such as buffered data that cannot be flushed, also counts.
    const bool failed = std::ferror(out.get()) != 0;
    if (std::fclose(out.release()) != 0 || failed) {
        LogF("SegmentFile::Save() - Unable to write %s\n", target.TempPath().c_str());
        result.Status = Outcome::NotWritten;
        return result;
    }
    // Only a committed file takes the output name; a failure here keeps the system's reason in
    // SystemError.
    if (target.Commit() != 0) {
        result.Status = Outcome::NotCommitted;
        result.SystemError = target.Error();
        return result;
    }
    if (progress)
        progress->MakeVisible(0);
    return result;
}
