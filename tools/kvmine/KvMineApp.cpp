/*
 * Parses the kvmine command line with CLI11 and hands exactly one subcommand to the tool's
 * classes, printing that command's summary on Out_. Run works in two stages. The first try block
 * parses and finishes validation that needs the whole parse, returning EXIT_OK for help or version
 * and EXIT_USAGE for anything not understood, before any file is touched. The second runs the
 * chosen command and turns a MineFailure into one line on Err_ with EXIT_FAILED. A
 * CollectedMessages object spans the run, so library messages are collected rather than shown.
 */
#include "tools/kvmine/KvMineApp.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "ClassBuilder/core/FieldReading.h"
#include "classlib/base/CollectedMessages.h"
#include "classlib/base/FatalExitNotice.h"
#include "classlib/base/Progress.h"
#include "classlib/base/Routines.h"
#include "classlib/mining/BdfFile.h"
#include "classlib/training/MapScorer.h"
#include "classlib/training/MapTrainer.h"
#include "classlib/visual/VisFile.h"
#include "tools/kvmine/MapSegmentation.h"
#include "tools/kvmine/MineFailure.h"
#include "tools/kvmine/MiningBuild.h"
#include "tools/kvmine/MiningFiles.h"
#include "tools/kvmine/MiningSelection.h"
#include "tools/kvmine/ProfileFilters.h"
#include "tools/kvmine/ProfileReport.h"
#include "tools/kvmine/SegmentExport.h"

namespace {

// More threads than any machine this runs on has cores; a larger count is a typing error.
constexpr int MAX_THREADS = 1024;

// Installed by ReportFatalExits; OneLine flattens the log line so the notice stays one line on
// stderr, and the flush gets it out before the process ends.
void ReportFatalExit(const std::string& file, const std::string& logLine) {
    std::fprintf(stderr, "kvmine: %s: stopped: %s (log: %s)\n", file.c_str(),
                 CollectedMessages::OneLine(logLine).c_str(), LogPath().c_str());
    std::fflush(stderr);
}

// "K" or "FIRST..LAST" (FIRST not above LAST): the segment counts of kvmine segment.
std::optional<std::pair<int, int>> ParseCounts(const std::string& text) {
    // Accepts only one to six ASCII digits, so std::stoi can neither throw nor overflow an int; a
    // sign, a space or an empty side such as "..5" gives nullopt.
    const auto number = [](const std::string& digits) -> std::optional<int> {
        if (digits.empty() || digits.size() > 6 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        return std::stoi(digits);
    };
    // Only the first ".." splits: "2...5" gives "2" and ".5", and the dot fails the digit check.
    const std::size_t dots = text.find("..");
    if (dots == std::string::npos) {
        const auto k = number(text);
        // A single count K becomes (K, K), which Run treats as one segmentation, not a sweep.
        return k ? std::optional(std::pair(*k, *k)) : std::nullopt;
    }
    const auto first = number(text.substr(0, dots));
    const auto last = number(text.substr(dots + 2));
    // "5..3" is refused, while "4..4" is accepted and means the same as "4".
    if (!first || !last || *first > *last)
        return std::nullopt;
    return std::pair(*first, *last);
}

// The table of a sweep: per count its total error and Davies-Bouldin index ("-" where not
// defined), the kept count marked.
void PrintSweep(std::FILE* out, const MapSegmentation::SweepSummary& sweep) {
    // Columns are right-aligned to the header widths 8, 14 and 14; each row whose count equals
    // sweep.Kept gets the "  kept" suffix.
    std::fprintf(out, "%8s %14s %14s\n", "segments", "total error", "Davies-Bouldin");
    for (const SegmentationSweep::Row& row : sweep.Rows) {
        // A row with no index value prints "-" in place of a number.
        const std::string index =
            row.DaviesBouldin ? FormatText("%.6f", *row.DaviesBouldin) : std::string("-");
        std::fprintf(out, "%8d %14.6f %14s%s\n", row.Segments, row.TotalError, index.c_str(),
                     row.Segments == sweep.Kept ? "  kept" : "");
    }
}

// One instance receives every option of every subcommand, and only the fields of the parsed
// subcommand matter. File takes each command's first positional; for score that is the MAP. Method
// and Init stay text until the train branch maps them. FilterVars, Belows, Aboves and Actions are
// flat lists in option order that FilterGroups regroups.
struct Arguments {
    std::string File, Delimiter, Output;  // File: the first argument of every command
    MiningBuild::Settings Build;
    bool QuotedFields = false, PlainFields = false;  // build: --csv, --no-csv
    std::string MissingMarkers;                      // build: --na
    MapTrainer::Settings Train;
    std::string Method = "specified";
    std::string Init = "random";
    SegmentExport::Settings Export;
    std::vector<std::string> Names;
    bool Json = false;
    std::string Segments;
    int Keep = 0;
    std::string ScoreFile;
    MapScorer::Settings Score;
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
    // Walks parse_order, which lists option occurrences in command-line order, and gives each list
    // its own cursor, so occurrence n of --below takes Belows[n]. Example: "--var a --below 1
    // --var b --above 5 --below 2" gives a with Below 1 and b with Above 5 and Below 2.
    std::vector<ProfileFilters::VariableFilter> groups;
    std::size_t nextVar = 0, nextBelow = 0, nextAbove = 0, nextAction = 0;
    for (const CLI::Option* option : filter.parse_order()) {
        if (option == var) {
            // A new group has no bounds and no action; parts never given stay nullopt.
            groups.push_back(
                {a.FilterVars.at(nextVar++), std::nullopt, std::nullopt, std::nullopt});
            continue;
        }
        // Any other option, such as the FILE positional, is skipped here.
        if (option != below && option != above && option != action)
            continue;
        // A bound or action before the first --var has no group to join and is a usage error.
        if (groups.empty())
            throw CLI::ValidationError(option->get_name(), "comes before any --var NAME");
        // Always the latest --var, so settings attach to the variable named just before them.
        ProfileFilters::VariableFilter& g = groups.back();
        if (option == below) {
            // A second --below in one group is refused rather than silently replacing the first.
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
            // The option's check allows only mean or delete, so any value other than delete is
            // 'M'.
            g.Action = a.Actions.at(nextAction++) == "delete" ? 'D' : 'M';
        }
    }
    return groups;
}

// kvmine train: the map trained on the file's stored mining variables.
MapTrainer::Summary TrainMap(const std::string& path, const MapTrainer::Settings& settings,
                             Progress* progress) {
    // Opened for update because the Cluster column is updated during training.
    std::unique_ptr<BdfFile> file = OpenMiningFile(path, MiningFile::Purpose::Update);
    // An unscanned profile is refused by the trainer, before any record is read.
    const std::vector<int> mining = MiningVariables::Read(*file, *file->GetProfile());
    MapTrainer::Summary summary;
    const TrainingResult result = MapTrainer::Run(*file, mining, settings, progress, summary);
    // A failed result becomes a MineFailure carrying the file and the problem, which Run prints as
    // one line.
    if (!result.Ok())
        throw MineFailure(result.File(), result.Problem());
    return summary;
}

// kvmine score: the map of a visualization file used on the records of a mining file.
MapScorer::Summary ScoreMap(const std::string& map, const std::string& path,
                            const MapScorer::Settings& settings, Progress* progress) {
    // The map is read from the visualization file before the mining file is opened.
    VisFile vis;
    ReadVisFile(vis, map);
    std::unique_ptr<BdfFile> file = OpenMiningFile(path, MiningFile::Purpose::Update);
    MapScorer::Summary summary;
    const TrainingResult result = MapScorer::Run(vis, *file, settings, progress, summary);
    // A result that names no file is blamed on the map path, so the error line always names a
    // file.
    if (!result.Ok())
        throw MineFailure(result.File().empty() ? map : result.File(), result.Problem());
    return summary;
}

}  // namespace

void KvMineApp::ReportFatalExits() {
    // The file in the notice comes from the FatalExitNotice::During scope that Run opens with the
    // command's file.
    FatalExitNotice::Install(ReportFatalExit);
}

int KvMineApp::Run(int argc, const char* const* argv, Progress* progress) {
    // Registered through SetMessages for the whole run: library messages are kept instead of
    // shown, and every question gets No.
    CollectedMessages messages;
    Arguments a;
    CLI::App app("Kolvane batch tool: build, explore, train and segment without a window.",
                 "kvmine");
    // Exactly one subcommand: none, or two, is a parse error that ends as EXIT_USAGE.
    app.require_subcommand(1);
    app.set_version_flag("--version", "kvmine 1.1");
    app.footer(
        "A failed command prints one line, \"kvmine: FILE: PROBLEM\", and exits with 1 "
        "(2 for a command line that was not understood).");

    CLI::App* build = app.add_subcommand(
        "build", "Make a mining file from a raw text file and run its base scan.");
    build->add_option("RAW", a.File, "raw text file (fixed columns or delimited)")->required();
    build->add_option("OUT", a.Build.MiningFile, "mining file to write (.ydf)")->required();
    build->add_option("--layout", a.Build.LayoutFile,
                      "description file (.mdf) laid over the sample");
    build->add_option("--delimiter", a.Delimiter, "delimited input: comma, tab, space or semicolon")
        ->check(CLI::IsMember({"comma", "tab", "space", "semicolon"}));
    build->add_flag("--names", a.Build.FirstLineNames, "the first line holds the column names");
    CLI::Option* csv = build->add_flag(
        "--csv", a.QuotedFields,
        "quoted fields (RFC 4180): a field in double quotes may hold the delimiter, doubled "
        "quotes and line breaks (on by itself when the first lines quote a delimiter)");
    // --no-csv excludes --csv, so both together is a parse error; with neither, quoting stays
    // Automatic.
    build->add_flag("--no-csv", a.PlainFields, "never quoted fields: quotes protect nothing")
        ->excludes(csv);
    // The pointer lets Run tell an explicit --na "" (count above zero, empty text) from no --na at
    // all, which keeps the default markers.
    CLI::Option* na = build->add_option(
        "--na", a.MissingMarkers,
        "texts that stand for a missing value, separated by commas (default: " +
            FieldReading().MarkerList() + "); an empty list reads every text as it stands");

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
    // Each --var, --below, --above and --action occurrence takes one value (allow_extra_args
    // false), so FilterGroups can pair occurrences with list entries one to one.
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
    train->add_option("OUT", a.Train.VisFile, "visualization file to write (.bvf)")->required();
    train->add_option("--side", a.Train.Side, "map side N: N x N cells, 2 to 100")
        ->capture_default_str();
    train->add_option("--epochs", a.Train.Epochs, "passes over the records")->capture_default_str();
    train->add_option("--segments", a.Train.Segments, "segments of the first segmentation, 2 to 40")
        ->capture_default_str();
    train
        ->add_option("--method", a.Method,
                     "specified (the network's own step), gaussian (online, Gaussian "
                     "neighbourhood) or batch (batch map, Gaussian neighbourhood)")
        ->check(CLI::IsMember({"specified", "gaussian", "batch"}))
        ->capture_default_str();
    train
        ->add_option("--init", a.Init,
                     "first weights: random (from the suite's generator) or pca (the plane of the "
                     "two leading principal components)")
        ->check(CLI::IsMember({"random", "pca"}))
        ->capture_default_str();
    train
        ->add_option("--threads", a.Train.Threads,
                     "threads of the batch search and the assignment pass; 0: every core "
                     "(the results do not depend on it)")
        ->check(CLI::Range(0, MAX_THREADS))
        ->capture_default_str();

    CLI::App* segment = app.add_subcommand("segment", "Segment the map of a visualization file.");
    segment->add_option("FILE", a.File, "visualization file (.bvf)")->required();
    segment
        ->add_option("--segments", a.Segments,
                     "number of segments, 2 to 40, or a range FIRST..LAST to try every count")
        ->required()
        ->check([](const std::string& text) {
            return ParseCounts(text) ? std::string() : "expects K or FIRST..LAST";
        });
    // 0 means not given; with a range, Sweep is then passed 0.
    segment->add_option("--keep", a.Keep,
                        "with a range: the count to write (default: lowest Davies-Bouldin)");
    segment->add_option("-o,--output", a.Output, "write here instead of back into FILE");

    CLI::App* score = app.add_subcommand(
        "score", "Find the cell and segment of every record of a mining file on a trained map.");
    score->add_option("MAP", a.File, "visualization file (.bvf) written by kvmine train")
        ->required();
    score->add_option("FILE", a.ScoreFile, "mining file (.ydf); its Cluster column is updated")
        ->required();
    score->add_option("-o,--output", a.Score.CsvFile,
                      "CSV file: record number, cell, segment and error of every record");
    score
        ->add_option("--threads", a.Score.Threads,
                     "threads of the search; 0: every core (the results do not depend on it)")
        ->check(CLI::Range(0, MAX_THREADS))
        ->capture_default_str();

    CLI::App* exportCommand =
        app.add_subcommand("export", "Write the records of one segment as text.");
    exportCommand->add_option("FILE", a.File, "visualization file (.bvf)")->required();
    exportCommand->add_option("--segment", a.Export.Segment, "segment number, from 1")->required();
    exportCommand->add_option("-o,--output", a.Export.Output, "text file to write")->required();
    exportCommand->add_option("--ydf", a.Export.MiningFile,
                              "mining file (default: the one the visualization file names)");
    exportCommand->add_flag("--csv", a.Export.Csv, "comma-separated values instead of columns");

    // CLI11 would take an unknown word for a stray argument and ask for a subcommand.
    const auto known = [&app](const std::string& word) {
        return !app.get_subcommands([&word](CLI::App* sub) { return sub->check_name(word); })
                    .empty();
    };
    // Only a first argument that is not an option and names no subcommand is refused here; flags
    // such as --help or --version still reach CLI11.
    if (argc > 1 && argv[1][0] != '-' && !known(argv[1])) {
        std::fprintf(Err_, "kvmine: unknown command \"%s\" (see kvmine --help)\n", argv[1]);
        return EXIT_USAGE;
    }
    // Filled inside the parse try block, so a misplaced or repeated --below reports exactly like
    // any other usage error.
    std::vector<ProfileFilters::VariableFilter> groups;
    try {
        app.parse(argc, argv);
        if (filter->parsed())
            groups = FilterGroups(*filter, a, var, below, above, action);
        // --keep is meaningful only with a range: "--segments 5 --keep 5" is refused because first
        // equals last. Dereferencing is sound because the option's check already accepted the
        // text.
        if (segment->parsed() && a.Keep != 0 &&
            ParseCounts(a.Segments)->first == ParseCounts(a.Segments)->second)
            throw CLI::ValidationError("--keep", "needs a range of segment counts (FIRST..LAST)");
    } catch (const CLI::CallForHelp&) {
        // The help of the subcommand named, or of the tool.
        std::fputs(app.help().c_str(), Out_);
        return EXIT_OK;
    } catch (const CLI::CallForVersion& e) {
        std::fprintf(Out_, "%s\n", e.what());
        return EXIT_OK;
    } catch (const CLI::ParseError& e) {
        // The message names the subcommand that was recognised, e.g. "kvmine train: ... (see
        // kvmine train --help)"; with none it reads "kvmine: ...".
        const auto used = app.get_subcommands();
        const std::string where = used.empty() ? "" : " " + used.front()->get_name();
        std::fprintf(Err_, "kvmine%s: %s (see kvmine%s --help)\n", where.c_str(),
                     CollectedMessages::OneLine(e.what()).c_str(), where.c_str());
        return EXIT_USAGE;
    }

    try {
        // For the rest of this block, a fatal exit is reported with a.File; for score, that is the
        // map path.
        FatalExitNotice::During running(a.File);
        if (build->parsed()) {
            static const std::map<std::string, char> delimiters = {
                {"comma", ','}, {"tab", '\t'}, {"space", ' '}, {"semicolon", ';'}};
            a.Build.RawFile = a.File;
            // Only an explicit --na replaces the markers; --na "" gives an empty list, which, per
            // the option help, reads every text as it stands.
            if (na->count() > 0)
                a.Build.MissingMarkers = FieldReading::SplitMarkers(a.MissingMarkers);
            // 0 when no --delimiter was given; at() cannot throw because the option's check allows
            // only the map's four keys.
            a.Build.Delimiter = a.Delimiter.empty() ? 0 : delimiters.at(a.Delimiter);
            // The two flags exclude each other, so at most one is set; with neither, Automatic
            // lets the build decide.
            a.Build.Quoting = a.QuotedFields  ? QuotedFieldsChoice::On
                              : a.PlainFields ? QuotedFieldsChoice::Off
                                              : QuotedFieldsChoice::Automatic;
            const MiningBuild::Summary r = MiningBuild::Run(a.Build, progress);
            // Printed on Err_ when quoted fields were found, naming --no-csv as the way to read
            // without them.
            if (r.QuotedFieldsFound) {
                std::fprintf(Err_,
                             "kvmine: %s: quoted fields (RFC 4180) switched on: a quoted field "
                             "holds the delimiter (--no-csv reads it without)\n",
                             a.File.c_str());
            }
            std::fprintf(Out_, "%s: %d records of %d variables written and scanned\n",
                         a.Build.MiningFile.c_str(), r.Records, r.Variables);
            if (!r.Warning.empty()) {
                // One line: the note's lines joined.
                std::string warning = r.Warning;
                // Each newline becomes "; ", so "a\nb" prints as "a; b" and the warning stays on
                // one line.
                for (std::size_t at; (at = warning.find('\n')) != std::string::npos;)
                    warning.replace(at, 1, "; ");
                std::fprintf(Err_, "kvmine: %s: warning: %s\n", a.File.c_str(), warning.c_str());
            }
        } else if (info->parsed()) {
            // dump indents by 2 and replaces invalid UTF-8 instead of throwing, so an odd text in
            // a profile cannot stop the output.
            const nlohmann::ordered_json report = ProfileReport::Json(a.File);
            if (a.Json)
                std::fprintf(
                    Out_, "%s\n",
                    report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
            else
                ProfileReport::PrintText(report, a.File, Out_);
        } else if (select->parsed()) {
            std::string names;
            // Prints the names Select returns, each led by a space, not a.Names as typed.
            for (const std::string& name : MiningSelection::Select(a.File, a.Names))
                names += " " + name;
            std::fprintf(Out_, "%s: mining variables%s\n", a.File.c_str(), names.c_str());
        } else if (filter->parsed() || rescan->parsed()) {
            // groups is used only by filter; rescan applies the filters already stored in the
            // file.
            const ProfileFilters::Summary r = filter->parsed()
                                                  ? ProfileFilters::Apply(a.File, groups, progress)
                                                  : ProfileFilters::Rescan(a.File, progress);
            std::fprintf(Out_, "%s: filters applied, %d of %d records deleted\n", a.File.c_str(),
                         r.Deleted, r.Records);
        } else if (train->parsed()) {
            // Both texts were limited by their checks, so anything that is neither gaussian nor
            // batch is specified, and anything not pca is random.
            a.Train.Method = a.Method == "gaussian" ? MapTrainer::TrainingMethod::Gaussian
                             : a.Method == "batch"  ? MapTrainer::TrainingMethod::Batch
                                                    : MapTrainer::TrainingMethod::Specified;
            a.Train.Init =
                a.Init == "pca" ? MapTrainer::InitMethod::Pca : MapTrainer::InitMethod::Random;
            const MapTrainer::Summary r = TrainMap(a.File, a.Train, progress);
            const int side = a.Train.Side;
            std::fprintf(Out_,
                         "%s: %d x %d map trained on %d records (%d deleted left out), %d epochs, "
                         "%lld steps (%s, %s start); %d segments\n",
                         a.Train.VisFile.c_str(), side, side, r.Records, r.Deleted, a.Train.Epochs,
                         static_cast<long long>(r.Steps), MapTrainer::NameOf(a.Train.Method),
                         MapTrainer::NameOf(a.Train.Init), r.Segments);
            std::fprintf(Out_, "Mean quantisation error: %.6f\n", r.QuantizationError);
            std::fprintf(Out_, "Topographic error: %.6f\n", r.TopographicError);
            std::fprintf(Out_, "Explained variance: %.6f (total variance %.6f)\n",
                         r.ExplainedVariance, r.TotalVariance);
        } else if (segment->parsed()) {
            // Cannot fail: the option's check accepted this text at parse time.
            const auto [first, last] = *ParseCounts(a.Segments);
            MapSegmentation::Summary r;
            // A single count runs one segmentation; a range tries every count, prints the sweep
            // table, and then reports the kept segmentation.
            if (first == last) {
                r = MapSegmentation::Run(a.File, first, a.Output, progress);
            } else {
                const MapSegmentation::SweepSummary sweep =
                    MapSegmentation::Sweep(a.File, first, last, a.Keep, a.Output, progress);
                PrintSweep(Out_, sweep);
                r = sweep.Segmentation;
            }
            // With -o the result went to a.Output, so that path is the one printed.
            std::fprintf(Out_, "%s: %d segments\n", (a.Output.empty() ? a.File : a.Output).c_str(),
                         r.Segments);
            // Cells and Records are read at segment numbers 1 to Segments, so each needs Segments
            // + 1 entries; index 0 is not printed.
            for (int m = 1; m <= r.Segments; ++m) {
                std::fprintf(Out_, "  segment %d: %d cells, %d records\n", m,
                             r.Cells[static_cast<std::size_t>(m)],
                             r.Records[static_cast<std::size_t>(m)]);
            }
        } else if (score->parsed()) {
            const MapScorer::Summary r = ScoreMap(a.File, a.ScoreFile, a.Score, progress);
            std::fprintf(Out_,
                         "%s: %d records scored (%d deleted left out); %lld missing or invalid "
                         "values replaced by the training mean, %lld values outside the training "
                         "range clamped\n",
                         a.ScoreFile.c_str(), r.Records, r.Deleted,
                         static_cast<long long>(r.Replaced), static_cast<long long>(r.OutOfRange));
            std::fprintf(Out_, "Mean quantisation error: %.6f\n", r.QuantizationError);
            // Starts at 1, so entry 0 of SegmentRecords is never printed.
            for (std::size_t m = 1; m < r.SegmentRecords.size(); ++m)
                std::fprintf(Out_, "  segment %zu: %d records\n", m, r.SegmentRecords[m]);
        } else if (exportCommand->parsed()) {
            // The export reads the visualization file named by the first argument.
            a.Export.VisFile = a.File;
            const SegmentExport::Summary r = SegmentExport::Run(a.Export, progress);
            std::fprintf(Out_, "%s: %d records written\n", a.Export.Output.c_str(), r.Written);
        }
    } catch (const MineFailure& failure) {
        // Only MineFailure is caught here; any other exception leaves Run.
        if (progress)
            progress->MakeVisible(0);
        std::fprintf(Err_, "kvmine: %s\n", failure.what());
        return EXIT_FAILED;
    }
    return EXIT_OK;
}
