/*
 * Runs RawImport to build a mining file from a raw file and turns each step it stopped at into a
 * MineFailure. The failure names whichever file that step concerns: the raw file, the description
 * file or the mining file being written. Messages the library collected during the run take
 * precedence over the fixed texts wherever LastInstalledOr is used.
 */
#include "tools/kvmine/MiningBuild.h"

#include "classlib/base/Routines.h"
#include "tools/kvmine/MineFailure.h"
#include "tools/kvmine/MiningFiles.h"

MiningBuild::Summary MiningBuild::Run(const Settings& settings, Progress* progress) {
    // Each step reports through the process's messages; the tool's collector keeps them.
    const RawImport::Result r =
        RawImport::Run(settings, progress, CollectedMessages::ClearInstalled);
    const std::string& raw = settings.RawFile;
    const std::string& out = settings.MiningFile;
    switch (r.Status) {
        case RawImport::Step::Done:
            // The fields are returned in the Summary's order: records, variables, the
            // skipped-lines note as Warning, and the quoted-fields flag.
            return {r.Records, r.Variables, r.SkippedNote, r.QuotedFieldsFound};
        case RawImport::Step::RawUnreadable:
            throw MineFailure(raw, "cannot be opened for reading");
        case RawImport::Step::NotCut:
            throw MineFailure(raw, CollectedMessages::LastInstalledOr(
                                       "its first lines could not be cut into variables"));
        case RawImport::Step::LayoutRefused:
            throw MineFailure(settings.LayoutFile,
                              CollectedMessages::LastInstalledOr("description file refused"));
        case RawImport::Step::NothingKept:
            throw MineFailure(raw, "the layout keeps no variable (every column is Skip)");
        case RawImport::Step::NotReserved:
        // Both reserving and committing the output report the system's error text after the same
        // prefix.
        case RawImport::Step::NotCommitted:
            throw MineFailure(out, "cannot be written: " + r.SystemError);
        case RawImport::Step::Cancelled:
            throw MineFailure(out, "cancelled while writing the records");
        case RawImport::Step::NotWritten:
            throw MineFailure(
                out, CollectedMessages::LastInstalledOr(
                         "the records could not be written (details in " + LogPath() + ")"));
        case RawImport::Step::NotOpened:
            // OpenProblem gives the same wording the other commands use when opening a mining
            // file.
            throw MineFailure(out, OpenProblem(r.Opened, r.SystemError));
        case RawImport::Step::ScanStopped:
            throw MineFailure(out, "the base scan was cancelled or failed");
        case RawImport::Step::NotUpdated:
            // NotUpdated leaves the switch, like any status not listed, and reaches the write-back
            // failure thrown below.
            break;
    }
    throw MineFailure(out, CollectedMessages::LastInstalledOr(WriteBackFailure()));
}
