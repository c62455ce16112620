#include "tools/kvmine/SegmentExport.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "classlib/base/Progress.h"
#include "classlib/base/Routines.h"
#include "classlib/mining/BdfFile.h"
#include "classlib/mining/Profile.h"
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

// The mining file must be the one the map was made from: the viewer compares the ProcessID;
// the variables must match as well, or reading a value by the map's layout would go wrong.
void CheckSameFile(const Profile& mined, const Profile& recorded, const std::string& path) {
    bool same = mined.GetProcessID() == recorded.GetProcessID() &&
                mined.GetEntryCount() == recorded.GetEntryCount();
    for (int v = 0; same && v < mined.GetEntryCount(); ++v) {
        same = mined.GetName(v) == recorded.GetName(v) && mined.GetType(v) == recorded.GetType(v) &&
               mined.GetLength(v) == recorded.GetLength(v);
    }
    if (!same) {
        throw MineFailure(path,
                          "is not the Mining File that was used to create this visualization");
    }
}

std::string CsvText(const std::string& text) {
    const bool quote = text.find_first_of(",\"\r\n") != std::string::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote)
        return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

std::string CsvReal(double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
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
    CheckSameFile(profile, *vis.TheProfile, path);

    ReplacingFile output(settings.Output);
    std::FILE* out = std::fopen(output.TempPath().c_str(), "w");
    if (!out)
        throw MineFailure(settings.Output, "Unable to open file: " + settings.Output);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(out, std::fclose);
    std::setvbuf(out, nullptr, _IOFBF, 1 << 16);

    const int count = profile.GetVariableCount();
    for (int v = 0; v < count; ++v) {
        if (settings.Csv)
            std::fprintf(out, "%s%s", v ? "," : "", CsvText(profile.GetName(v)).c_str());
        else
            std::fprintf(out, "%s ", profile.GetName(v).c_str());
    }
    std::fputc('\n', out);

    if (progress) {
        progress->SetTitle("Writing segment " + std::to_string(settings.Segment));
        progress->SetItemLabel("Records");
    }
    std::int64_t read = 0;
    while (file->ReadNextLine(1) > 0) {
        const std::int32_t id = file->GetClusterId();
        if (id < 0)
            throw MineFailure(path, "The source YDF file has not been processed");
        if (id >= vis.Side * vis.Side) {
            throw MineFailure(path, "cluster number " + std::to_string(id) +
                                        " lies outside the map: the file does not belong to it");
        }
        if (ShowRecordCount(progress, ++read) != 0)
            throw MineFailure(settings.Output, "cancelled");
        if (vis.Kohonen->GetNeuron(id)->GetGID() != settings.Segment)
            continue;
        ++summary.Written;
        for (int v = 0; v < count; ++v) {
            char status = ' ';
            const int type = profile.GetType(v);
            if (settings.Csv && v > 0)
                std::fputc(',', out);
            if (type == 'I') {
                std::fprintf(out, settings.Csv ? "%d" : "%10d", file->GetInt(v, status));
            } else if (type == 'R') {
                const double value = file->GetReal(v, status);
                if (settings.Csv)
                    std::fputs(CsvReal(value).c_str(), out);
                else
                    std::fprintf(out, "%20.8f", value);
            } else if (type == 'C') {
                const std::string& text = file->GetChar(v);
                if (settings.Csv)
                    std::fputs(CsvText(text).c_str(), out);
                else
                    std::fprintf(out, "%20s", text.c_str());
            }
        }
        std::fputc('\n', out);
    }
    const bool failed = std::ferror(out) != 0;
    if (std::fclose(closer.release()) != 0 || failed)
        throw MineFailure(settings.Output, "cannot be written");
    output.Commit();
    if (progress)
        progress->MakeVisible(0);
    return summary;
}
