#include "tools/kvmine/MiningBuild.h"

#include <memory>

#include "ClassBuilder/core/Builder.h"
#include "ClassBuilder/core/DescriptionFile.h"
#include "ClassBuilder/core/ImportJob.h"
#include "classlib/base/Progress.h"
#include "classlib/base/Routines.h"
#include "classlib/base/UserMessages.h"
#include "classlib/mining/BdfFile.h"
#include "tools/kvmine/CollectedMessages.h"
#include "tools/kvmine/MineFailure.h"
#include "tools/kvmine/MiningFiles.h"
#include "tools/kvmine/ReplacingFile.h"

namespace {

// The message a library step left, or fallback when it left none.
std::string Reason(const CollectedMessages* messages, const std::string& fallback) {
    const std::string last = messages ? messages->Last() : std::string();
    return last.empty() ? fallback : last;
}

}  // namespace

MiningBuild::Summary MiningBuild::Run(const Settings& settings, Progress* progress) {
    // The steps below report through the process's messages; the tool's collector keeps them.
    auto* messages = dynamic_cast<CollectedMessages*>(&Messages());
    if (messages)
        messages->Clear();

    Builder builder;
    builder.DataFileName = settings.RawFile;
    builder.Layout.FixedMode = settings.Delimiter == 0;
    if (settings.Delimiter != 0)
        builder.Layout.Delimiter = settings.Delimiter;
    builder.Layout.FirstLineNames = settings.FirstLineNames;
    if (std::FILE* probe = std::fopen(settings.RawFile.c_str(), "rb")) {
        std::fclose(probe);
    } else {
        throw MineFailure(settings.RawFile, "cannot be opened for reading");
    }
    if (builder.ParseTry() != 0 || builder.LineArrayCount < SAMPLE_LINES) {
        throw MineFailure(settings.RawFile,
                          Reason(messages, "its first lines could not be cut into variables"));
    }
    if (!settings.LayoutFile.empty()) {
        if (messages)
            messages->Clear();
        if (LoadDescription(builder.Layout, settings.LayoutFile) != 0)
            throw MineFailure(settings.LayoutFile, Reason(messages, "description file refused"));
    }
    int kept = 0;
    for (int k = 0; k < builder.Layout.VariableCount; ++k) {
        if (builder.Layout.Variables[static_cast<std::size_t>(k)].Type != TYPE_SKIP)
            ++kept;
    }
    // In delimited mode the whole-file scan decides the kept columns again; in fixed mode a
    // layout of nothing but skipped columns would make a file of cluster numbers only.
    if (builder.Layout.FixedMode && kept == 0)
        throw MineFailure(settings.RawFile, "the layout keeps no variable (every column is Skip)");

    ReplacingFile output(settings.MiningFile);
    if (messages)
        messages->Clear();
    ImportJob job(builder);
    const int written = job.WriteMiningFile(output.TempPath(), progress);
    if (written == -2)
        throw MineFailure(settings.MiningFile, "cancelled while writing the records");
    if (written != 0) {
        throw MineFailure(
            settings.MiningFile,
            Reason(messages, "the records could not be written (details in " + LogPath() + ")"));
    }

    Summary summary;
    if (job.Summary.Skipped > 0)
        summary.Warning = job.ClosingNote();
    try {
        std::unique_ptr<BdfFile> file = OpenMiningFile(output.TempPath());
        Profile* profile = file->GetProfile();
        if (profile->Scan(*file, 'B', progress) != 0)
            throw MineFailure(settings.MiningFile, "the base scan was cancelled or failed");
        // The profile names the file it was created as: the final name, not the temporary one.
        profile->SetOriginalFileName(settings.MiningFile);
        UpdateMiningFile(*file);
        summary.Records = profile->GetLineCount();
        summary.Variables = profile->GetVariableCount();
    } catch (const MineFailure& failure) {
        throw MineFailure(settings.MiningFile, failure.Problem());
    }
    output.Commit();
    if (progress)
        progress->MakeVisible(0);
    return summary;
}
