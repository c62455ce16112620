#include "ClassBuilder/core/ImportJob.h"

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <vector>

#include "ClassBuilder/core/BuildTokens.h"
#include "ClassBuilder/core/DescriptionFile.h"
#include "ClassBuilder/core/ImportFlat.h"
#include "ClassBuilder/core/LineReader.h"
#include "classlib/base/CommandTarget.h"
#include "classlib/base/FileChooser.h"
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
    // Both passes read the lines the same way and stop at the same line.
    const auto logStop = [&](const char* pass, int result, std::string_view line, long lines) {
        if (result == -1)
            return;
        const char* why = result == -2   ? "an illegal character"
                          : line.empty() ? "an empty line"
                                         : "a line too long";
        LogF("Builder::ConvertDelimitedFile() - %s stopped at data line %ld (%s)\n", pass,
             lines + 1, why);
    };

    // Whole-file scan: the widest field of every column, the last type seen, the field count
    // of the last line.
    LineReader scan(raw.get());
    std::string_view line;
    if (Layout.FirstLineNames)
        scan.Next(line, static_cast<std::size_t>(ReadBufferSize));
    int widest = 0;
    long lines = 0;
    int n = 0;
    while ((n = ReadDataLine(scan, line, ReadBufferSize)) > 0) {
        if (Layout.ParseDelimitedLine(line, false) != 0) {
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
    logStop("Scan", n, line, lines);
    if (!Layout.FirstLineNames) {
        for (int k = 0; k < widest; ++k)
            Layout.Variables[k].Name = AutoVariableName(k);
    }

    progress.SetTitle("Creating Intermediate File");
    std::rewind(raw.get());
    LineReader render(raw.get());
    if (Layout.FirstLineNames)
        render.Next(line, static_cast<std::size_t>(ReadBufferSize));
    std::string rendered;
    lines = 0;
    while ((n = ReadDataLine(render, line, ReadBufferSize)) > 0) {
        if (Layout.ReplaceDelimitedLine(line, rendered)) {
            rendered.push_back('\n');
            if (std::fwrite(rendered.data(), 1, rendered.size(), intermediate) != rendered.size()) {
                Messages().ShowMessage("Unable to write to temporary file.", "Note!");
                Messages().ShowMessage("There may not be enough space left on the disk.", "Note!");
                return -1;
            }
        } else {
            WriteLog("BUFPTR IS NULL\n");
        }
        if (cancelled(++lines))
            return 1;
    }
    logStop("Rendering", n, line, lines);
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
        if (converted != 0) {
            progress.MakeVisible(0);
            return -1;
        }
        input = intermediate->Path();
    }

    const std::string option = Layout.FixedMode && Layout.FirstLineNames ? "SKIP_FIRST_LINE" : "";
    ImportFlat writer(miningFileName, Layout, input);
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

ImportRunner::~ImportRunner() {
    if (Thread_.joinable())
        Thread_.join();
}

bool ImportRunner::Start(std::unique_ptr<ImportJob> job, std::string miningFileName,
                         Progress* progress, CommandTarget* target) {
    bool idle = false;
    if (!Running_.compare_exchange_strong(idle, true))
        return false;
    if (Thread_.joinable())
        Thread_.join();
    Job_ = std::move(job);
    Thread_ = std::thread([this, name = std::move(miningFileName), progress, target] {
        Result_.store(Job_->ImportFile(name, progress, target));
        WriteLog("Builder::ImportFileThread() - Ending thread\n");
        Running_.store(false);
    });
    return true;
}

std::unique_ptr<ImportJob> ImportRunner::Finish() {
    if (Thread_.joinable())
        Thread_.join();
    Running_.store(false);
    return std::move(Job_);
}
