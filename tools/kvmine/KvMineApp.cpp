#include "tools/kvmine/KvMineApp.h"

#include <CLI/CLI.hpp>

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "classlib/base/Progress.h"
#include "classlib/base/Routines.h"
#include "classlib/mining/BdfFile.h"
#include "classlib/training/MapTrainer.h"
#include "tools/kvmine/CollectedMessages.h"
#include "tools/kvmine/MapSegmentation.h"
#include "tools/kvmine/MineFailure.h"
#include "tools/kvmine/MiningBuild.h"
#include "tools/kvmine/MiningFiles.h"
#include "tools/kvmine/MiningSelection.h"
#include "tools/kvmine/ProfileFilters.h"
#include "tools/kvmine/ProfileReport.h"
#include "tools/kvmine/ReplacingFile.h"
#include "tools/kvmine/SegmentExport.h"

namespace {

// The command running now, for the report of a process that a library condition ends.
std::mutex CommandMutex;
std::string CommandFile;
std::atomic<bool> CommandRunning{false};

class RunningCommand {
  public:
    explicit RunningCommand(const std::string& file) {
        std::lock_guard lock(CommandMutex);
        CommandFile = file;
        CommandRunning = true;
    }
    ~RunningCommand() { CommandRunning = false; }
    RunningCommand(const RunningCommand&) = delete;
    RunningCommand& operator=(const RunningCommand&) = delete;
};

// The last non-empty line of the log, without its line end.
std::string LastLogLine() {
    std::FILE* f = std::fopen(LogPath().c_str(), "rb");
    if (!f)
        return {};
    char buffer[4096];
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    const long start = size > long(sizeof buffer) ? size - long(sizeof buffer) : 0;
    std::fseek(f, start, SEEK_SET);
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, f);
    std::fclose(f);
    std::string text(buffer, got);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    const std::size_t cut = text.find_last_of('\n');
    return OneLine(cut == std::string::npos ? text : text.substr(cut + 1));
}

void ReportFatalExit() {
    if (!CommandRunning.load())
        return;
    ReplacingFile::RemovePending();
    std::string file;
    {
        std::lock_guard lock(CommandMutex);
        file = CommandFile;
    }
    std::fprintf(stderr, "kvmine: %s: stopped: %s (log: %s)\n", file.c_str(), LastLogLine().c_str(),
                 LogPath().c_str());
    std::fflush(stderr);
}

struct Arguments {
    std::string File, Second, Layout, Delimiter, Output, MiningFile;
    std::vector<std::string> Names;
    bool FirstLineNames = false, Json = false, Csv = false;
    int Side = 10, Epochs = 5, Segments = 4, Segment = 0;
    std::vector<std::string> FilterVars, Actions;
    std::vector<double> Belows, Aboves;
};

// The filter groups in command-line order: every --var starts one, and the --below, --above
// and --action after it belong to it.
std::vector<ProfileFilters::VariableFilter> FilterGroups(const CLI::App& filter, const Arguments& a,
                                                         const CLI::Option* var,
                                                         const CLI::Option* below,
                                                         const CLI::Option* above,
                                                         const CLI::Option* action) {
    std::vector<ProfileFilters::VariableFilter> groups;
    std::size_t nextVar = 0, nextBelow = 0, nextAbove = 0, nextAction = 0;
    for (const CLI::Option* option : filter.parse_order()) {
        if (option == var) {
            groups.push_back(
                {a.FilterVars.at(nextVar++), std::nullopt, std::nullopt, std::nullopt});
            continue;
        }
        if (option != below && option != above && option != action)
            continue;
        if (groups.empty())
            throw CLI::ValidationError(option->get_name(), "comes before any --var NAME");
        ProfileFilters::VariableFilter& g = groups.back();
        if (option == below) {
            if (g.Below)
                throw CLI::ValidationError("--below", "given twice for " + g.Name);
            g.Below = a.Belows.at(nextBelow++);
        } else if (option == above) {
            if (g.Above)
                throw CLI::ValidationError("--above", "given twice for " + g.Name);
            g.Above = a.Aboves.at(nextAbove++);
        } else {
            if (g.Action)
                throw CLI::ValidationError("--action", "given twice for " + g.Name);
            g.Action = a.Actions.at(nextAction++) == "delete" ? 'D' : 'M';
        }
    }
    return groups;
}

// kvmine train: the map trained on the file's stored mining variables.
MapTrainer::Summary TrainMap(const std::string& path, const MapTrainer::Settings& settings,
                             Progress* progress) {
    std::unique_ptr<BdfFile> file = OpenMiningFile(path);
    RequireScannedProfile(*file);
    const std::vector<int> mining = MiningSelection::Read(*file, *file->GetProfile());
    MapTrainer::Summary summary;
    const TrainingResult result = MapTrainer::Run(*file, mining, settings, progress, summary);
    if (!result.Ok())
        throw MineFailure(result.File(), result.Problem());
    return summary;
}

}  // namespace

void KvMineApp::ReportFatalExits() {
    static std::once_flag once;
    std::call_once(once, [] { std::atexit(ReportFatalExit); });
}

int KvMineApp::Run(int argc, const char* const* argv, Progress* progress) {
    CollectedMessages messages;
    Arguments a;
    CLI::App app("Kolvane batch tool: build, explore, train and segment without a window.",
                 "kvmine");
    app.require_subcommand(1);
    app.set_version_flag("--version", "kvmine 1.1");
    app.footer(
        "A failed command prints one line, \"kvmine: FILE: PROBLEM\", and exits with 1 "
        "(2 for a command line that was not understood).");

    CLI::App* build = app.add_subcommand(
        "build", "Make a mining file from a raw text file and run its base scan.");
    build->add_option("RAW", a.File, "raw text file (fixed columns or delimited)")->required();
    build->add_option("OUT", a.Second, "mining file to write (.ydf)")->required();
    build->add_option("--layout", a.Layout, "description file (.mdf) laid over the sample");
    build->add_option("--delimiter", a.Delimiter, "delimited input: comma, tab or space")
        ->check(CLI::IsMember({"comma", "tab", "space"}));
    build->add_flag("--names", a.FirstLineNames, "the first line holds the column names");

    CLI::App* info = app.add_subcommand("info", "Show the profile of a mining file.");
    info->add_option("FILE", a.File, "mining file (.ydf)")->required();
    info->add_flag("--json", a.Json, "one JSON document instead of text");

    CLI::App* select = app.add_subcommand(
        "select", "Choose the mining variables (stored as the options \"KohSel\").");
    select->add_option("FILE", a.File, "mining file (.ydf)")->required();
    select->add_option("VAR", a.Names, "numeric variables to train the map on")->required();

    CLI::App* filter = app.add_subcommand(
        "filter", "Set filters, then rescan the records and the statistics as the explorer does.");
    filter->add_option("FILE", a.File, "mining file (.ydf)")->required();
    CLI::Option* var =
        filter->add_option("--var", a.FilterVars, "starts the settings of one variable")
            ->required()
            ->allow_extra_args(false);
    CLI::Option* below =
        filter->add_option("--below", a.Belows, "\"Less Than\": a value below X is filtered")
            ->allow_extra_args(false);
    CLI::Option* above =
        filter->add_option("--above", a.Aboves, "\"Greater Than\": a value above Y is filtered")
            ->allow_extra_args(false);
    CLI::Option* action =
        filter
            ->add_option("--action", a.Actions,
                         "for a filtered, missing or invalid value: mean (substitute the "
                         "variable's mean) or delete (the record); default: as stored")
            ->allow_extra_args(false)
            ->check(CLI::IsMember({"mean", "delete"}));

    CLI::App* rescan =
        app.add_subcommand("rescan", "Apply the stored filters again and rescan the statistics.");
    rescan->add_option("FILE", a.File, "mining file (.ydf)")->required();

    CLI::App* train = app.add_subcommand(
        "train", "Train a Kohonen map on the mining variables and write a visualization file.");
    train->add_option("FILE", a.File, "mining file (.ydf); its Cluster column is updated")
        ->required();
    train->add_option("OUT", a.Second, "visualization file to write (.bvf)")->required();
    train->add_option("--side", a.Side, "map side N: N x N cells, 2 to 100")->capture_default_str();
    train->add_option("--epochs", a.Epochs, "passes over the records")->capture_default_str();
    train->add_option("--segments", a.Segments, "segments of the first segmentation, 2 to 40")
        ->capture_default_str();

    CLI::App* segment = app.add_subcommand("segment", "Segment the map of a visualization file.");
    segment->add_option("FILE", a.File, "visualization file (.bvf)")->required();
    segment->add_option("--segments", a.Segments, "number of segments, 2 to 40")->required();
    segment->add_option("-o,--output", a.Output, "write here instead of back into FILE");

    CLI::App* exportCommand =
        app.add_subcommand("export", "Write the records of one segment as text.");
    exportCommand->add_option("FILE", a.File, "visualization file (.bvf)")->required();
    exportCommand->add_option("--segment", a.Segment, "segment number, from 1")->required();
    exportCommand->add_option("-o,--output", a.Output, "text file to write")->required();
    exportCommand->add_option("--ydf", a.MiningFile,
                              "mining file (default: the one the visualization file names)");
    exportCommand->add_flag("--csv", a.Csv, "comma-separated values instead of columns");

    // CLI11 would take an unknown word for a stray argument and ask for a subcommand.
    const auto known = [&app](const std::string& word) {
        return !app.get_subcommands([&word](CLI::App* sub) { return sub->check_name(word); })
                    .empty();
    };
    if (argc > 1 && argv[1][0] != '-' && !known(argv[1])) {
        std::fprintf(Err_, "kvmine: unknown command \"%s\" (see kvmine --help)\n", argv[1]);
        return EXIT_USAGE;
    }
    std::vector<ProfileFilters::VariableFilter> groups;
    try {
        app.parse(argc, argv);
        if (filter->parsed())
            groups = FilterGroups(*filter, a, var, below, above, action);
    } catch (const CLI::CallForHelp&) {
        // The help of the subcommand named, or of the tool.
        std::fputs(app.help().c_str(), Out_);
        return EXIT_OK;
    } catch (const CLI::CallForVersion& e) {
        std::fprintf(Out_, "%s\n", e.what());
        return EXIT_OK;
    } catch (const CLI::ParseError& e) {
        const auto used = app.get_subcommands();
        const std::string where = used.empty() ? "" : " " + used.front()->get_name();
        std::fprintf(Err_, "kvmine%s: %s (see kvmine%s --help)\n", where.c_str(),
                     OneLine(e.what()).c_str(), where.c_str());
        return EXIT_USAGE;
    }

    try {
        RunningCommand running(a.File);
        if (build->parsed()) {
            static const std::map<std::string, char> delimiters = {
                {"comma", ','}, {"tab", '\t'}, {"space", ' '}};
            MiningBuild::Settings s;
            s.RawFile = a.File;
            s.MiningFile = a.Second;
            s.LayoutFile = a.Layout;
            s.Delimiter = a.Delimiter.empty() ? 0 : delimiters.at(a.Delimiter);
            s.FirstLineNames = a.FirstLineNames;
            const MiningBuild::Summary r = MiningBuild::Run(s, progress);
            std::fprintf(Out_, "%s: %d records of %d variables written and scanned\n",
                         a.Second.c_str(), r.Records, r.Variables);
            if (!r.Warning.empty())
                std::fprintf(Err_, "kvmine: %s: warning: %s\n", a.File.c_str(), r.Warning.c_str());
        } else if (info->parsed()) {
            const nlohmann::ordered_json report = ProfileReport::Json(a.File);
            if (a.Json)
                std::fprintf(Out_, "%s\n", report.dump(2).c_str());
            else
                ProfileReport::PrintText(report, a.File, Out_);
        } else if (select->parsed()) {
            std::string names;
            for (const std::string& name : MiningSelection::Select(a.File, a.Names))
                names += " " + name;
            std::fprintf(Out_, "%s: mining variables%s\n", a.File.c_str(), names.c_str());
        } else if (filter->parsed() || rescan->parsed()) {
            const ProfileFilters::Summary r = filter->parsed()
                                                  ? ProfileFilters::Apply(a.File, groups, progress)
                                                  : ProfileFilters::Rescan(a.File, progress);
            std::fprintf(Out_, "%s: filters applied, %d of %d records deleted\n", a.File.c_str(),
                         r.Deleted, r.Records);
        } else if (train->parsed()) {
            MapTrainer::Settings s;
            s.VisFile = a.Second;
            s.Side = a.Side;
            s.Epochs = a.Epochs;
            s.Segments = a.Segments;
            const MapTrainer::Summary r = TrainMap(a.File, s, progress);
            std::fprintf(Out_,
                         "%s: %d x %d map trained on %d records (%d deleted left out), %d epochs, "
                         "%lld steps; %d segments\n",
                         a.Second.c_str(), a.Side, a.Side, r.Records, r.Deleted, a.Epochs,
                         static_cast<long long>(r.Steps), r.Segments);
            std::fprintf(Out_, "Mean quantisation error: %.6f\n", r.QuantizationError);
            std::fprintf(Out_, "Topographic error: %.6f\n", r.TopographicError);
        } else if (segment->parsed()) {
            const MapSegmentation::Summary r =
                MapSegmentation::Run(a.File, a.Segments, a.Output, progress);
            std::fprintf(Out_, "%s: %d segments\n", (a.Output.empty() ? a.File : a.Output).c_str(),
                         r.Segments);
            for (int m = 1; m <= r.Segments; ++m) {
                std::fprintf(Out_, "  segment %d: %d cells, %d records\n", m,
                             r.Cells[static_cast<std::size_t>(m)],
                             r.Records[static_cast<std::size_t>(m)]);
            }
        } else if (exportCommand->parsed()) {
            SegmentExport::Settings s;
            s.VisFile = a.File;
            s.Segment = a.Segment;
            s.Output = a.Output;
            s.MiningFile = a.MiningFile;
            s.Csv = a.Csv;
            const SegmentExport::Summary r = SegmentExport::Run(s, progress);
            std::fprintf(Out_, "%s: %d records written\n", a.Output.c_str(), r.Written);
        }
    } catch (const MineFailure& failure) {
        if (progress)
            progress->MakeVisible(0);
        std::fprintf(Err_, "kvmine: %s\n", failure.what());
        return EXIT_FAILED;
    }
    return EXIT_OK;
}
