#include "ClassBuilder/core/ImportJob.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "ClassBuilder/core/BuildTokens.h"
#include "ClassBuilder/core/DelimitedRendering.h"
#include "ClassBuilder/core/DescriptionFile.h"
#include "ClassBuilder/core/ImportFlat.h"
#include "ClassBuilder/core/RawChunks.h"
#include "ClassBuilder/core/RawRecords.h"
#include "ClassBuilder/core/VariableNames.h"
#include "classlib/base/CommandTarget.h"
#include "classlib/base/FileChooser.h"
#include "classlib/base/JobRunner.h"
#include "classlib/base/OrderedChunks.h"
#include "classlib/base/Progress.h"
#include "classlib/base/Registry.h"
#include "classlib/base/Routines.h"
#include "classlib/base/SilentProgress.h"
#include "classlib/base/ThreadsFor.h"
#include "classlib/base/UserMessages.h"
#include "classlib/mining/BdfFile.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

void RememberOutputDirectory(const std::string& miningFileName) {
    std::string directory;
    GetDirectory(2, directory, 300);
    const std::string chosen = std::filesystem::path(miningFileName).parent_path().string();
    if (!chosen.empty() && chosen != directory)
        SetDirectory(2, chosen);
}

// What the whole-file scan makes of one piece of the raw file.
struct ScanPiece {
    std::vector<char> Text;
    long Lines = 0;     // lines that hold something
    bool Whole = true;  // false: a line the pieces cannot take; the file goes line by line
};

// A thread's share of the whole-file scan, merged into layout once every piece is done: the
// widest field and line are the largest of any thread's, and the types widen as the lines of
// every thread would have widened them one after another (the result does not depend on the
// order in which the lines came).
void MergeScan(BuildLayout& layout, const BuildLayout& share, int userColumns) {
    for (int k = 0; k < MAX_BUILD_VARIABLES; ++k) {
        BuildVariable& v = layout.Variables[static_cast<std::size_t>(k)];
        const BuildVariable& s = share.Variables[static_cast<std::size_t>(k)];
        v.FieldLength = std::max(v.FieldLength, s.FieldLength);
        if (s.Type != TYPE_SKIP)
            v.Type = WidenedType(v.Type, s.Type, layout.TypeChosen(k, userColumns));
    }
}

const char* TypeName(int type) {
    switch (type) {
        case TYPE_INTEGER:
            return "Integer";
        case TYPE_DECIMAL:
            return "Decimal";
        case TYPE_CHARACTER:
            return "Character";
        default:
            return "blank";
    }
}

}  // namespace

ImportJob::ImportJob(const Builder& builder)
    : Layout(builder.Layout),
      DataFileName(builder.DataFileName),
      ReadBufferSize(builder.ReadBufferSize),
      QuotingAutomatic(!builder.Layout.FixedMode &&
                       builder.Quoting == QuotedFieldsChoice::Automatic) {}

ImportJob::ImportJob(BuildLayout layout, std::string dataFileName, int readBufferSize)
    : Layout(std::move(layout)),
      DataFileName(std::move(dataFileName)),
      ReadBufferSize(readBufferSize) {}

ImportJob::~ImportJob() = default;

int ImportJob::ScanDelimitedFile(Progress& progress) {
    progress.SetTitle("Scanning Input File");
    progress.SetItemLabel("Processing Line");

    FilePtr raw(std::fopen(DataFileName.c_str(), "rb"));
    if (!raw) {
        Messages().ShowMessage("Unable to open: " + DataFileName + "\n", "Note:");
        return -1;
    }
    // The widest field of every column, the types, and the field count of the widest line.
    // The columns the user saw keep a Skip. The lines passed over are those the rendering
    // passes over (and counts).
    const int userColumns = Layout.VariableCount;
    std::vector<int> sampleTypes;
    for (int k = 0; k < userColumns; ++k)
        sampleTypes.push_back(Layout.Variables[static_cast<std::size_t>(k)].Type);
    ScanRemarks_.clear();
    const BuildLayout sampleLayout = Layout;
    int scanned = ScanLines(progress, userColumns, raw.get(), sampleTypes);
    if (scanned == 2) {
        // A quoted field holds the delimiter after the sample: the whole file is read again with
        // quoted fields, before any record is written.
        const std::string remark = ScanRemarks_.back();
        Layout = sampleLayout;
        Layout.QuotedFields = true;
        std::rewind(raw.get());
        ScanRemarks_.clear();
        ScanRemarks_.push_back(remark);
        scanned = ScanLines(progress, userColumns, raw.get(), sampleTypes);
    }
    return scanned;
}

int ImportJob::ScanLines(Progress& progress, int userColumns, std::FILE* raw,
                         const std::vector<int>& sampleTypes) {
    const bool watchQuotes = QuotingAutomatic && !Layout.QuotedFields;
    Layout.QuotedDelimiterSeen = false;
    const int inPieces = ScanInPieces(progress, userColumns);
    if (inPieces == 1)
        return 1;
    if (inPieces == 0) {
        NameColumns();
        SettleTypes(sampleTypes);
        return 0;
    }
    RawRecords scan(raw, ReadBufferSize, true, Layout.QuotedFields ? Layout.Delimiter : 0);
    ImportCounts read;  // for the line numbers an editor shows
    if (Layout.FirstLineNames)
        scan.SkipLine(&read);
    std::string_view line;
    int widest = 0;
    long lines = 0;
    for (int n; (n = scan.Next(line, &read)) != -1;) {
        // A carriage return inside a quoted value stops the line only without quoted fields.
        if (n == -2 && watchQuotes && CsvFields::QuotesDelimiter(line, Layout.Delimiter))
            Layout.QuotedDelimiterSeen = true;
        else if (n <= 0)
            continue;
        if (Layout.ParseDelimitedLine(line, false, userColumns) != 0) {
            Messages().ShowMessage("Data line " + std::to_string(lines + 1) + " holds more than " +
                                       std::to_string(MAX_BUILD_VARIABLES) +
                                       " fields, the most the builder can lay out.",
                                   "Note");
            return -1;
        }
        widest = std::max(widest, Layout.VariableCount);
        if (watchQuotes && Layout.QuotedDelimiterSeen) {
            ScanRemarks_.push_back(
                "quoted fields switched on: a quoted field holds the "
                "delimiter (first: line " +
                std::to_string(read.Lines) + ")");
            return 2;
        }
        if (++lines % 100 == 0 && progress.SetItemText(std::to_string(lines))) {
            progress.MakeVisible(0);
            Messages().ShowMessage("Action Canceled", "Note");
            return 1;
        }
    }
    Layout.VariableCount = widest;
    NameColumns();
    SettleTypes(sampleTypes);
    return 0;
}

void ImportJob::SettleTypes(const std::vector<int>& sampleTypes) {
    const int userColumns = static_cast<int>(sampleTypes.size());
    for (int k = 0; k < Layout.VariableCount; ++k) {
        BuildVariable& v = Layout.Variables[static_cast<std::size_t>(k)];
        const bool chosen = Layout.TypeChosen(k, userColumns);
        // A column no line fills holds nothing but missing values, as numbers.
        if (!chosen && v.Type == TYPE_SKIP)
            v.Type = TYPE_DECIMAL;
        if (k >= userColumns) {
            ScanRemarks_.push_back("column " + v.Name + ": not in the sample, " + TypeName(v.Type) +
                                   " in the whole file");
            continue;
        }
        const int before = v.Untyped ? -1 : sampleTypes[static_cast<std::size_t>(k)];
        if (before != v.Type && !(chosen && v.Type == TYPE_SKIP)) {
            ScanRemarks_.push_back("column " + v.Name + ": " + TypeName(before) +
                                   " in the sample, " + TypeName(v.Type) + " in the whole file");
        }
    }
}

void ImportJob::NameColumns() {
    if (!Layout.FirstLineNames) {
        for (int k = 0; k < Layout.VariableCount; ++k)
            Layout.Variables[k].Name = AutoVariableName(k);
    } else {
        Layout.AlignColumnNames();
        if (Layout.RowNames) {
            ScanRemarks_.push_back(
                "the names line has one name fewer than the data lines have "
                "fields: the names belong to the last fields, the first "
                "column is named row");
        } else if (Layout.HeaderNameCount != Layout.VariableCount) {
            ScanRemarks_.push_back("the names line has " + std::to_string(Layout.HeaderNameCount) +
                                   " names, the widest data line " +
                                   std::to_string(Layout.VariableCount) + " fields");
        }
        RepairColumnNames(Layout);
    }
}

bool ImportJob::OpenPieces(RawChunks& chunks) const {
    return !Layout.FixedMode && !Layout.QuotedFields &&
           chunks.Open(DataFileName, Layout.FirstLineNames, ChunkBytes,
                       static_cast<std::size_t>(std::max(ReadBufferSize, 0))) &&
           chunks.Count() >= 2;
}

int ImportJob::ScanInPieces(Progress& progress, int userColumns) {
    RawChunks chunks;
    if (!OpenPieces(chunks))
        return 2;
    // Each thread widens a layout of its own from nothing: no widths, no types beyond the
    // user's columns, the user's columns' types as they are.
    const int threads = ThreadsFor(Threads);
    BuildLayout start = Layout;
    for (int k = 0; k < MAX_BUILD_VARIABLES; ++k) {
        start.Variables[static_cast<std::size_t>(k)].FieldLength = 0;
        if (!start.TypeChosen(k, userColumns))
            start.Variables[static_cast<std::size_t>(k)].Type = TYPE_SKIP;
    }
    std::vector<BuildLayout> shares(static_cast<std::size_t>(threads), start);
    std::vector<BuildLayout::ColumnTally> tallies(static_cast<std::size_t>(threads));
    std::vector<int> widest(static_cast<std::size_t>(threads), 0);
    const auto work = [&](int chunk, int t, ScanPiece& out) {
        out.Lines = 0;
        std::string_view text;
        out.Whole = chunks.Read(chunk, out.Text, text) == RawChunks::Outcome::Lines;
        BuildLayout& share = shares[static_cast<std::size_t>(t)];
        BuildLayout::ColumnTally& tally = tallies[static_cast<std::size_t>(t)];
        int& wide = widest[static_cast<std::size_t>(t)];
        const bool plain = RawChunks::PlainText(text);
        std::string_view line;
        while (out.Whole && RawChunks::NextLine(text, line)) {
            const int n = chunks.Verdict(line, plain);
            // Too many fields: the line-by-line scan tells which line.
            out.Whole = n != RawChunks::TOO_LONG &&
                        (n <= 0 || share.TallyDelimitedLine(line, tally, userColumns) == 0);
            // A carriage return inside a quoted value stops the line only without quoted fields.
            if (n == -2 && QuotingAutomatic && CsvFields::QuotesDelimiter(line, share.Delimiter))
                share.QuotedDelimiterSeen = true;
            if (out.Whole && n > 0) {
                wide = std::max(wide, share.VariableCount);
                ++out.Lines;
            }
        }
    };
    long lines = 0;
    bool whole = true;
    bool cancelled = false;
    const auto deliver = [&](int, ScanPiece& piece) {
        whole = piece.Whole;
        lines += piece.Lines;
        cancelled = whole && progress.SetItemText(std::to_string(lines));
        return whole && !cancelled;
    };
    OrderedChunks<ScanPiece>::Run(chunks.Count(), threads, work, deliver);
    if (cancelled) {
        progress.MakeVisible(0);
        Messages().ShowMessage("Action Canceled", "Note");
        return 1;
    }
    if (!whole)
        return 2;
    // The line-by-line scan tells where quoted fields start.
    if (QuotingAutomatic && !Layout.QuotedFields) {
        for (const BuildLayout& share : shares) {
            if (share.QuotedDelimiterSeen)
                return 2;
        }
    }
    for (std::size_t t = 0; t < shares.size(); ++t) {
        shares[t].TakeTally(tallies[t], userColumns);
        MergeScan(Layout, shares[t], userColumns);
    }
    Layout.VariableCount = *std::max_element(widest.begin(), widest.end());
    return 0;
}

int ImportJob::WriteMiningFile(const std::string& miningFileName, Progress* progressSink) {
    SilentProgress silent;
    Progress& progress = progressSink ? *progressSink : silent;
    Summary = ImportCounts();
    // The names reach the profile: refused here as a description file refuses them, before
    // anything is read or written.
    if (const std::string problem = LayoutNameProblem(Layout, true); !problem.empty()) {
        Messages().ShowMessage(problem + " No mining file was written.", "Note");
        return -1;
    }
    progress.MakeVisible(1);

    const std::string option = Layout.FixedMode && Layout.FirstLineNames ? "SKIP_FIRST_LINE" : "";
    ImportFlat writer(miningFileName, Layout, DataFileName);
    int created = 0;
    if (Layout.FixedMode) {
        created = writer.CreateImportFile(&progress, Layout.VariableCount, option, DataFileName);
    } else {
        if (ScanDelimitedFile(progress) != 0) {
            progress.MakeVisible(0);
            return -1;
        }
        FilePtr raw(std::fopen(DataFileName.c_str(), "rb"));
        if (!raw) {
            Messages().ShowMessage("Unable to open: " + DataFileName + "\n", "Note:");
            progress.MakeVisible(0);
            return -1;
        }
        // The records go to the writer as they are read, with the values their rendering would
        // hold; the heading of the stage that once wrote the renderings to a file is kept, and
        // the writer's own follows at once.
        progress.SetTitle("Creating Intermediate File");
        Layout.LayOutColumns();  // the columns the values take, for the writer's record layout
        RawChunks chunks;
        created = OpenPieces(chunks)
                      ? writer.CreateImportFile(&progress, Layout.VariableCount, DataFileName,
                                                chunks, ThreadsFor(Threads))
                      : 1;
        if (created == 1) {
            DelimitedRendering rendering(raw.get(), Layout, ReadBufferSize, writer.LineCounts());
            created =
                writer.CreateImportFile(&progress, Layout.VariableCount, DataFileName, rendering);
        }
    }
    Summary = writer.Counts();
    Summary.Remarks.insert(Summary.Remarks.begin(), ScanRemarks_.begin(), ScanRemarks_.end());
    if (created == -2) {
        progress.MakeVisible(0);
        Messages().ShowMessage("Import file canceled", option.empty() ? "NOte" : "Note");
        return -2;
    }
    if (created != 0) {
        WriteLog("Builder::ImportFile() - error 3\n");
        progress.MakeVisible(0);
        return -1;
    }
    return 0;
}

int ImportJob::ImportFile(const std::string& miningFileName, Progress* progress,
                          CommandTarget* target) {
    const int written = WriteMiningFile(miningFileName, progress);
    if (written != 0)
        return written;

    auto file = std::make_unique<BdfFile>(miningFileName);
    if (file->Open() != 0) {
        WriteLog("Builder::ImportFile() - error 3\n");
        if (progress)
            progress->MakeVisible(0);
        return -1;
    }
    Profile* profile = file->GetProfile();
    profile->SetBoundFile(file.get());
    MiningFile = std::move(file);
    if (profile->BuildProfile(target, COMMAND_SCAN_DONE, 'B') != 0) {
        if (progress)
            progress->MakeVisible(0);
        return -1;
    }
    RememberOutputDirectory(miningFileName);
    return 0;
}

int ChooseMiningFileName(std::string& name) {
    std::string directory;
    GetDirectory(2, directory, 300);
    std::string path = directory.empty() ? "*.ydf" : directory + "/*.ydf";
    if (SelectSaveFile("*.ydf", path, [](const std::string& chosen) {
            return WithExtension(chosen, ".ydf");
        }) != 1)
        return 1;
    name = path;
    return 0;
}

bool StartImport(JobRunner& runner, ImportJob& job, const std::string& miningFileName,
                 Progress* progress, CommandTarget* target) {
    return runner.Start([&job, miningFileName, progress,
                         target] { return job.ImportFile(miningFileName, progress, target); },
                        [target](int result) {
                            WriteLog("Builder::ImportFileThread() - Ending thread\n");
                            // Without a scan started nothing else tells the window the job ended.
                            if (result != 0 && target)
                                target->PostCommand(COMMAND_IMPORT_STOPPED, result);
                        });
}
