/*
 * Turns a raw text file into a mining file in one call, returning either the first step that
 * stopped it or the counts of records and variables. Run fills a Builder from the settings, checks
 * that the raw file opens, and requires builder.ParseTry to succeed with at least one line; it
 * then applies a layout file when one is named. An ImportJob writes the records to the temporary
 * path of a ReplacingFile. That file is opened, its profile scanned and updated, then closed
 * before Commit gives it its final name. When stepStarts is not null, it is called as each stage
 * begins.
 */
#include "ClassBuilder/core/RawImport.h"

#include <cstdio>
#include <memory>

#include "ClassBuilder/core/Builder.h"
#include "ClassBuilder/core/DescriptionFile.h"
#include "ClassBuilder/core/ImportJob.h"
#include "classlib/base/Progress.h"
#include "classlib/base/ReplacingFile.h"
#include "classlib/mining/BdfFile.h"

namespace {

// A Result holding only the step that stopped the run and, when given, the system's error text;
// its other fields keep their defaults.
RawImport::Result Stopped(RawImport::Step step, std::string systemError = {}) {
    RawImport::Result result;
    result.Status = step;
    result.SystemError = std::move(systemError);
    return result;
}

void StepStarts(void (*stepStarts)()) {
    if (stepStarts)
        stepStarts();
}

// Counts the layout's variables whose type is not TYPE_SKIP; a count of 0 ends a fixed-mode run at
// NothingKept.
int KeptVariables(const BuildLayout& layout) {
    int kept = 0;
    for (int k = 0; k < layout.VariableCount; ++k) {
        if (layout.Variables[static_cast<std::size_t>(k)].Type != TYPE_SKIP)
            ++kept;
    }
    return kept;
}

}  // namespace

RawImport::Result RawImport::Run(const Settings& settings, Progress* progress,
                                 void (*stepStarts)()) {
    StepStarts(stepStarts);
    Builder builder;
    builder.DataFileName = settings.RawFile;
    // A delimiter of 0 selects fixed mode; any other value replaces the layout's delimiter.
    builder.Layout.FixedMode = settings.Delimiter == 0;
    if (settings.Delimiter != 0)
        builder.Layout.Delimiter = settings.Delimiter;
    builder.Layout.FirstLineNames = settings.FirstLineNames;
    builder.Quoting = settings.Quoting;
    builder.Layout.Reading.SetMarkers(settings.MissingMarkers);
    // The file is opened only to tell an unreadable raw file apart from one that cannot be cut.
    if (std::FILE* probe = std::fopen(settings.RawFile.c_str(), "rb"))
        std::fclose(probe);
    else
        return Stopped(Step::RawUnreadable);
    if (builder.ParseTry() != 0 || builder.LineArrayCount == 0)
        return Stopped(Step::NotCut);
    if (!settings.LayoutFile.empty()) {
        StepStarts(stepStarts);
        if (LoadDescription(builder.Layout, settings.LayoutFile) != 0)
            return Stopped(Step::LayoutRefused);
    }
    // In delimited mode the whole-file scan decides the kept columns again; in fixed mode a
    // layout of nothing but skipped columns would make a file of cluster numbers only.
    if (builder.Layout.FixedMode && KeptVariables(builder.Layout) == 0)
        return Stopped(Step::NothingKept);

    ReplacingFile output(settings.MiningFile);
    if (!output.Reserved())
        return Stopped(Step::NotReserved, output.Error());
    StepStarts(stepStarts);
    ImportJob job(builder);
    const int written = job.WriteMiningFile(output.TempPath(), progress);
    // -2 from WriteMiningFile means cancelled; any other nonzero result means the write failed.
    if (written != 0)
        return Stopped(written == -2 ? Step::Cancelled : Step::NotWritten);
    // The records go to the disk while the base scan reads them from the cache.
    output.StartWriteBack();

    Result result;
    // Reported only when quoting was left to automatic detection and the job found quoted fields.
    result.QuotedFieldsFound =
        job.Layout.QuotedFields && settings.Quoting == QuotedFieldsChoice::Automatic;
    if (job.Summary.HasNews())
        result.SkippedNote = job.ClosingNote();
    MiningFile::Opened opened = MiningFile::Open(output.TempPath());
    if (!opened.File) {
        result.Status = Step::NotOpened;
        result.Opened = opened.Why;
        result.SystemError = opened.SystemError;
        return result;
    }
    BdfFile& file = *opened.File;
    Profile* profile = file.GetProfile();
    if (profile->Scan(file, 'B', progress) != 0)
        return Stopped(Step::ScanStopped);
    // The profile names the file it was created as: the final name, not the temporary one.
    profile->SetOriginalFileName(settings.MiningFile);
    StepStarts(stepStarts);
    if (file.UpdateProfile() != 0)
        return Stopped(Step::NotUpdated);
    result.Records = profile->GetLineCount();
    result.Variables = profile->GetVariableCount();
    // The mining file is closed before Commit puts the temporary file under the final name.
    opened.File.reset();
    if (output.Commit() != 0)
        return Stopped(Step::NotCommitted, output.Error());
    if (progress)
        progress->MakeVisible(0);
    return result;
}
