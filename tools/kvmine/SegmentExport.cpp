/*
 * Carries out kvmine export. It reads the visualization file, checks that the requested segment
 * exists, finds the mining file that belongs with it, and hands both to SegmentFile::Save with
 * either the CSV or the column layout. Each outcome Save reports becomes a MineFailure naming the
 * file at fault: the mining file for pairing, processing and map problems, and the output file for
 * creation and write problems. On success it returns the written count and the mining file path it
 * used.
 */
#include "tools/kvmine/SegmentExport.h"

#include <filesystem>
#include <memory>

#include "classlib/mining/BdfFile.h"
#include "classlib/visual/SegmentFile.h"
#include "classlib/visual/VisFile.h"
#include "tools/kvmine/MineFailure.h"
#include "tools/kvmine/MiningFiles.h"

SegmentExport::Summary SegmentExport::Run(const Settings& settings, Progress* progress) {
    VisFile vis;
    ReadVisFile(vis, settings.VisFile);
    // Segment IDs count from 1. For example, with SegmentCount 5 only the values 1 to 5 pass.
    if (settings.Segment < 1 || settings.Segment > vis.SegmentCount) {
        throw MineFailure(settings.VisFile,
                          "Segment ID must be between 1 and " + std::to_string(vis.SegmentCount));
    }
    Summary summary;
    // Beside the .bvf is where a mining file travels with it.
    summary.MiningFile =
        !settings.MiningFile.empty()
            ? settings.MiningFile
            : SegmentFile::FindMiningFile(
                  vis, {std::filesystem::path(settings.VisFile).parent_path().string()});
    const std::string& path = summary.MiningFile;
    // An empty result means FindMiningFile did not find the named mining file next to the
    // visualization file.
    if (path.empty()) {
        throw MineFailure(settings.VisFile, "its mining file \"" + vis.MiningFilePath +
                                                "\" was not found; name it with --ydf PATH");
    }
    std::unique_ptr<BdfFile> file = OpenMiningFile(path, MiningFile::Purpose::Read);
    const SegmentFile::Result r = SegmentFile::Save(
        *file, vis, settings.Segment,
        settings.Csv ? SegmentWriter::Layout::Csv : SegmentWriter::Layout::Columns, settings.Output,
        progress);
    const std::string& out = settings.Output;
    // Mismatches in the file pairing are blamed on the mining file, with SegmentFile's own
    // wording. Failures to reserve, open, write or commit the output are blamed on the output
    // path.
    switch (r.Status) {
        case SegmentFile::Outcome::Saved:
            break;
        case SegmentFile::Outcome::OtherMiningFile:
        case SegmentFile::Outcome::Interrupted:
        case SegmentFile::Outcome::ColumnInterrupted:
        case SegmentFile::Outcome::OtherMap:
            throw MineFailure(path, SegmentFile::PairProblem(r.Status));
        case SegmentFile::Outcome::NotReserved:
        case SegmentFile::Outcome::NotCommitted:
            throw MineFailure(out, "cannot be written: " + r.SystemError);
        case SegmentFile::Outcome::NotOpened:
            throw MineFailure(out, "Unable to open file: " + out);
        case SegmentFile::Outcome::NotWritten:
            throw MineFailure(out, "cannot be written");
        case SegmentFile::Outcome::Stopped:
            // A stop caused by the writer points to the mining file being unprocessed or not
            // belonging to the map. A stop for any other writer status is reported as a user
            // cancellation.
            if (r.Writer.Status == SegmentWriter::Outcome::NotProcessed)
                throw MineFailure(path, "The source YDF file has not been processed");
            if (r.Writer.Status == SegmentWriter::Outcome::OutsideMap) {
                throw MineFailure(path,
                                  "cluster number " + std::to_string(r.Writer.ClusterId) +
                                      " lies outside the map: the file does not belong to it");
            }
            throw MineFailure(out, "cancelled");
    }
    // The writer's count is narrowed to int for the summary.
    summary.Written = static_cast<int>(r.Writer.Written);
    return summary;
}
