#include "ClassBuilder/core/ImportJob.h"

#include <unistd.h>
#include <filesystem>
#include <vector>

#include "ClassBuilder/core/BuildTokens.h"
#include "ClassBuilder/core/DescriptionFile.h"
#include "ClassBuilder/core/ImportFlat.h"
#include "ClassBuilder/core/LineReader.h"
#include "ClassBuilder/core/VariableNames.h"
#include "classlib/base/CommandTarget.h"
#include "classlib/base/FileChooser.h"
#include "classlib/base/JobRunner.h"
#include "classlib/base/Progress.h"
#include "classlib/base/Registry.h"
#include "classlib/base/Routines.h"
#include "classlib/base/SilentProgress.h"
#include "classlib/base/UserMessages.h"
#include "classlib/mining/BdfFile.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The intermediate file: a fresh name beside the mining file, removed whatever happens.
class IntermediateFile {
  public:
    explicit IntermediateFile(const std::string& miningFileName) {
        std::filesystem::path dir = std::filesystem::path(miningFileName).parent_path();
        Path_ = (dir.empty() ? std::string(".") : dir.string()) + "/zzjjyymm.XXXXXX";
        const int fd = mkstemp(Path_.data());
        if (fd < 0) {
            Path_.clear();
            return;
        }
        Stream_ = fdopen(fd, "wb");
        if (!Stream_) {
            close(fd);
            return;
        }
        // A rendered line is one write; the stream gathers a megabyte of them per system call.
        Buffer_.resize(1 << 20);
        std::setvbuf(Stream_, Buffer_.data(), _IOFBF, Buffer_.size());
    }
    ~IntermediateFile() {
        Close();
        if (!Path_.empty())
            std::remove(Path_.c_str());
    }
    // False when the data did not all reach the file.
    bool Close() {
        if (!Stream_)
            return true;
        const bool ok = std::fclose(Stream_) == 0;
        Stream_ = nullptr;
        return ok;
    }
    std::FILE* Stream() const { return Stream_; }
    const std::string& Path() const { return Path_; }

  private:
    std::string Path_;
    std::FILE* Stream_ = nullptr;
    std::vector<char> Buffer_;
};

void RememberOutputDirectory(const std::string& miningFileName) {
    std::string directory;
    GetDirectory(2, directory, 300);
    const std::string chosen = std::filesystem::path(miningFileName).parent_path().string();
    if (!chosen.empty() && chosen != directory)
        SetDirectory(2, chosen);
}

}  // namespace

ImportJob::ImportJob(const Builder& builder)
    : Layout(builder.Layout),
      DataFileName(builder.DataFileName),
      ReadBufferSize(builder.ReadBufferSize) {}

ImportJob::ImportJob(BuildLayout layout, std::string dataFileName, int readBufferSize)
    : Layout(std::move(layout)),
      DataFileName(std::move(dataFileName)),
      ReadBufferSize(readBufferSize) {}

ImportJob::~ImportJob() = default;

int ImportJob::ConvertDelimitedFile(Progress& progress, std::FILE* intermediate) {
    progress.SetTitle("Scanning Input File");
    progress.SetItemLabel("Processing Line");
    Summary = ImportCounts();

    FilePtr raw(std::fopen(DataFileName.c_str(), "rb"));
    if (!raw) {
        Messages().ShowMessage("Unable to open: " + DataFileName + "\n", "Note:");
        return -1;
    }
    const auto cancelled = [&](long lines) {
        if (lines % 100 != 0 || !progress.SetItemText(std::to_string(lines)))
            return false;
        progress.MakeVisible(0);
        Messages().ShowMessage("Action Canceled", "Note");
        return true;
    };
    // Both passes read the lines the same way and pass over the same lines: empty ones, which
    // carry no record, and those too long or holding a control character, which the rendering
    // pass counts. counts is null in the scan.
    const auto nextDataLine = [&](LineReader& reader, std::string_view& line,
                                  ImportCounts* counts) {
        for (;;) {
            const int n = ReadDataLine(reader, line, ReadBufferSize, true);
            if (n == -1)
                return false;
            if (counts)
                counts->Read();
            if (n > 0)
                return true;
            if (n == -2 && counts)
                counts->Skip(ImportCounts::CONTROL_CHARACTER);
            else if (!line.empty() && counts)
                counts->Skip(ImportCounts::TOO_LONG);
        }
    };
    const auto skipNames = [&](LineReader& reader, ImportCounts* counts) {
        std::string_view names;
        if (Layout.FirstLineNames &&
            reader.Next(names, static_cast<std::size_t>(ReadBufferSize)) !=
                LineReader::Result::End &&
            counts) {
            counts->Read();
        }
    };

    // Whole-file scan: the widest field of every column, the types, and the field count of the
    // widest line. The columns the user saw keep a Skip.
    const int userColumns = Layout.VariableCount;
    LineReader scan(raw.get());
    std::string_view line;
    skipNames(scan, nullptr);
    int widest = 0;
    long lines = 0;
    while (nextDataLine(scan, line, nullptr)) {
        if (Layout.ParseDelimitedLine(line, false, userColumns) != 0) {
            Messages().ShowMessage("Data line " + std::to_string(lines + 1) + " holds more than " +
                                       std::to_string(MAX_BUILD_VARIABLES) +
                                       " fields, the most the builder can lay out.",
                                   "Note");
            return -1;
        }
        widest = std::max(widest, Layout.VariableCount);
        if (cancelled(++lines))
            return 1;
    }
    Layout.VariableCount = widest;
    if (!Layout.FirstLineNames) {
        for (int k = 0; k < widest; ++k)
            Layout.Variables[k].Name = AutoVariableName(k);
    } else {
        RepairColumnNames(Layout);
    }

    progress.SetTitle("Creating Intermediate File");
    std::rewind(raw.get());
    LineReader render(raw.get());
    skipNames(render, &Summary);
    std::string rendered;
    lines = 0;
    while (nextDataLine(render, line, &Summary)) {
        if (Layout.ReplaceDelimitedLine(line, rendered, '\0')) {
            rendered.push_back('\n');
            if (std::fwrite(rendered.data(), 1, rendered.size(), intermediate) != rendered.size()) {
                Messages().ShowMessage("Unable to write to temporary file.", "Note!");
                Messages().ShowMessage("There may not be enough space left on the disk.", "Note!");
                return -1;
            }
            ++Summary.Records;
        } else {
            WriteLog("BUFPTR IS NULL\n");
            Summary.Skip(ImportCounts::NOT_RENDERED);
        }
        if (cancelled(++lines))
            return 1;
    }
    if (std::fflush(intermediate) != 0) {
        Messages().ShowMessage("Unable to write to temporary file.", "Note!");
        Messages().ShowMessage("There may not be enough space left on the disk.", "Note!");
        return -1;
    }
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

    std::string input = DataFileName;
    std::unique_ptr<IntermediateFile> intermediate;
    if (!Layout.FixedMode) {
        intermediate = std::make_unique<IntermediateFile>(miningFileName);
        if (!intermediate->Stream()) {
            Messages().ShowMessage("Unable to write to temporary file.", "Note!");
            progress.MakeVisible(0);
            return -1;
        }
        int converted = ConvertDelimitedFile(progress, intermediate->Stream());
        if (!intermediate->Close() && converted == 0) {
            Messages().ShowMessage("Unable to write to temporary file.", "Note!");
            Messages().ShowMessage("There may not be enough space left on the disk.", "Note!");
            converted = -1;
        }
        if (converted == 0 && Summary.Records == 0) {
            LogF("Builder::ConvertDelimitedFile() - No record: %s\n", Summary.Note().c_str());
            Messages().ShowMessage(Summary.NoRecordMessage(), "Note");
            converted = -1;
        }
        if (converted != 0) {
            progress.MakeVisible(0);
            return -1;
        }
        input = intermediate->Path();
    }

    const std::string option = Layout.FixedMode && Layout.FirstLineNames ? "SKIP_FIRST_LINE" : "";
    ImportFlat writer(miningFileName, Layout, input);
    if (!Layout.FixedMode) {
        writer.RenderedInput = true;
        // A rendered line is as wide as the columns; it must not be taken for a line too long.
        writer.LineCapacity = std::max(IMPORT_LINE_CAPACITY, Layout.LayOutColumns() + 1);
    }
    const int created =
        writer.CreateImportFile(&progress, Layout.VariableCount, option, DataFileName);
    intermediate.reset();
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
    // The rendering has a line for every record and nothing else: the raw file's counts stand.
    if (Layout.FixedMode)
        Summary = writer.Counts();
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
    if (SelectFile("*.ydf", path, "") != 1)
        return 1;
    name = WithExtension(path, ".ydf");
    return 0;
}

bool StartImport(JobRunner& runner, ImportJob& job, const std::string& miningFileName,
                 Progress* progress, CommandTarget* target) {
    return runner.Start([&job, miningFileName, progress,
                         target] { return job.ImportFile(miningFileName, progress, target); },
                        [](int) { WriteLog("Builder::ImportFileThread() - Ending thread\n"); });
}
