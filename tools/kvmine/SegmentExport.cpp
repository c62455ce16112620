#include "tools/kvmine/SegmentExport.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "classlib/base/Progress.h"
#include "classlib/base/Routines.h"
#include "classlib/mining/BdfFile.h"
#include "classlib/mining/Profile.h"
#include "classlib/visual/SegmentWriter.h"
#include "classlib/visual/VisFile.h"
#include "tools/kvmine/MineFailure.h"
#include "tools/kvmine/MiningFiles.h"
#include "tools/kvmine/ReplacingFile.h"

namespace {

bool Exists(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string FindMiningFile(const SegmentExport::Settings& settings, const VisFile& vis) {
    if (!settings.MiningFile.empty())
        return settings.MiningFile;
    if (Exists(vis.MiningFilePath))
        return vis.MiningFilePath;
    // The viewer looks for the file by its name alone; beside the .bvf is where it travels.
    const std::filesystem::path beside = std::filesystem::path(settings.VisFile).parent_path() /
                                         std::filesystem::path(vis.MiningFilePath).filename();
    if (!vis.MiningFilePath.empty() && Exists(beside.string()))
        return beside.string();
    throw MineFailure(settings.VisFile, "its mining file \"" + vis.MiningFilePath +
                                            "\" was not found; name it with --ydf PATH");
}

}  // namespace

SegmentExport::Summary SegmentExport::Run(const Settings& settings, Progress* progress) {
    VisFile vis;
    if (vis.Read(settings.VisFile) != 0) {
        throw MineFailure(settings.VisFile,
                          "cannot be read as a visualization file (details in " + LogPath() + ")");
    }
    if (settings.Segment < 1 || settings.Segment > vis.SegmentCount) {
        throw MineFailure(settings.VisFile,
                          "Segment ID must be between 1 and " + std::to_string(vis.SegmentCount));
    }
    Summary summary;
    summary.MiningFile = FindMiningFile(settings, vis);
    const std::string& path = summary.MiningFile;
    std::unique_ptr<BdfFile> file = OpenMiningFile(path);
    const Profile& profile = *file->GetProfile();

    if (!SegmentWriter::SameMiningFile(profile, *vis.TheProfile)) {
        throw MineFailure(path,
                          "is not the Mining File that was used to create this visualization");
    }

    ReplacingFile output(settings.Output);
    std::FILE* out = std::fopen(output.TempPath().c_str(), "w");
    if (!out)
        throw MineFailure(settings.Output, "Unable to open file: " + settings.Output);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(out, std::fclose);
    std::setvbuf(out, nullptr, _IOFBF, 1 << 16);

    const SegmentWriter::Result written = SegmentWriter::Write(
        *file, *vis.Kohonen, vis.Side * vis.Side, settings.Segment,
        settings.Csv ? SegmentWriter::Layout::Csv : SegmentWriter::Layout::Columns, out, progress);
    switch (written.Status) {
        case SegmentWriter::Outcome::NotProcessed:
            throw MineFailure(path, "The source YDF file has not been processed");
        case SegmentWriter::Outcome::OutsideMap:
            throw MineFailure(path, "cluster number " + std::to_string(written.ClusterId) +
                                        " lies outside the map: the file does not belong to it");
        case SegmentWriter::Outcome::Cancelled:
            throw MineFailure(settings.Output, "cancelled");
        case SegmentWriter::Outcome::Written:
        case SegmentWriter::Outcome::WriteFailed:
            break;
    }
    summary.Written = static_cast<int>(written.Written);
    const bool failed = std::ferror(out) != 0;
    if (std::fclose(closer.release()) != 0 || failed)
        throw MineFailure(settings.Output, "cannot be written");
    output.Commit();
    if (progress)
        progress->MakeVisible(0);
    return summary;
}
