/*
 * Trains a Kohonen map on the kept records of a mining file, writes each record's best cell back
 * into the file and produces the first visualization file of the map. Run checks the variables,
 * the sizes and the record count, then builds a fully connected two-layer network. It trains it
 * epoch by epoch, averaging the best-cell distances of consecutive steps into error-history
 * points. A second pass without training assigns every record to a cell, counts hits, measures the
 * errors and feeds the cell study. The mining file is rewritten in place during that pass, before
 * the VisFile is filled, segmented and written.
 */
#include "tools/kvmine/MapTrainer.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "classlib/base/ByteReader.h"
#include "classlib/base/ColorTables.h"
#include "classlib/base/Progress.h"
#include "classlib/kohonen/Network.h"
#include "classlib/mining/BdfFile.h"
#include "classlib/mining/Profile.h"
#include "classlib/visual/VisFile.h"
#include "tools/kvmine/CellStudy.h"
#include "tools/kvmine/MineFailure.h"
#include "tools/kvmine/MiningFiles.h"
#include "tools/kvmine/MiningSelection.h"
#include "tools/kvmine/RecordScaler.h"

namespace {

// One record through the network in the order the layers need it: the input neurons take the
// values, the map's neurons read them, measure their distances and the best cell is selected.
// Returns the best cell.
int Present(Network& net, Layer& input, Layer& map, const std::vector<double>& values,
            const std::string& path) {
    // values[i] feeds input neuron i, so the scaled record must hold one value per input neuron.
    for (std::size_t i = 0; i < values.size(); ++i)
        input.GetNeuron(static_cast<int>(i))->AcceptInput(values[i]);
    // The calls short-circuit, so the first failing step stops the rest. A negative SelectBestFit
    // means no cell was chosen.
    if (net.UpdateInputs() != 0 || net.CalculateNet() != 0 || net.CalculateOutput() != 0 ||
        net.SelectBestFit() < 0) {
        throw MineFailure(path, "the network could not take a record (details in the log)");
    }
    return map.GetSelected();
}

// The profile is written to bytes and read back into a new object. The VisFile thus holds its own
// Profile rather than the one owned by the BdfFile, which goes away when Run returns.
std::unique_ptr<Profile> CopyOf(const Profile& profile) {
    ByteWriter writer;
    profile.WriteBinary(writer);
    ByteReader reader(writer.Bytes());
    auto copy = std::make_unique<Profile>();
    copy->ReadBinary(reader);
    return copy;
}

void Check(bool ok, const std::string& path, const std::string& problem) {
    if (!ok)
        throw MineFailure(path, problem);
}

}  // namespace

// For side 10 the radius is 5; for sides 1 to 3 it is 1.
int MapTrainer::InitialRadius(int side) {
    return std::max(1, side / 2);
}

// Worked example: 5000 steps with radius 5 give 1000 steps per radius, so the result is 999. When
// there are fewer steps than the radius the result is clamped to 0, and a radius of 0 is treated
// as 1.
int MapTrainer::NeighborCountFor(std::int64_t steps, int radius) {
    const std::int64_t perRadius = steps / std::max(1, radius);
    return static_cast<int>(
        std::clamp<std::int64_t>(perRadius - 1, 0, std::numeric_limits<int>::max()));
}

// This is steps divided by MAX_ERROR_POINTS, rounded up, and at least 1. For 2500 steps it is 3,
// giving 833 full points and one partial point. For 0 steps it is 1.
int MapTrainer::StepsPerPointFor(std::int64_t steps) {
    return static_cast<int>(
        std::max<std::int64_t>(1, (steps + MAX_ERROR_POINTS - 1) / MAX_ERROR_POINTS));
}

MapTrainer::Summary MapTrainer::Run(const Settings& settings, Progress* progress) {
    const std::string& path = settings.MiningFile;
    std::unique_ptr<BdfFile> file = OpenMiningFile(path);
    RequireScannedProfile(*file);
    Profile& profile = *file->GetProfile();

    const std::vector<int> mining = MiningSelection::Read(*file, profile);
    Check(!mining.empty(), path, "no mining variables chosen (kvmine select FILE VAR...)");
    Check(mining.size() <= static_cast<std::size_t>(MAX_INPUTS), path,
          "more mining variables than a map neuron takes (" + std::to_string(MAX_INPUTS) + ")");
    for (int v : mining) {
        const int type = profile.GetType(v);
        // Only the types 'I' and 'R' are accepted as inputs.
        Check(type == 'I' || type == 'R', path,
              "mining variable \"" + profile.GetName(v) + "\" is not numeric");
    }
    const int side = settings.Side;
    Check(side >= MIN_SIDE && side <= MAX_SIDE, settings.VisFile,
          "the map side must lie between " + std::to_string(MIN_SIDE) + " and " +
              std::to_string(MAX_SIDE));
    const int cells = side * side;
    Check(settings.Epochs >= 1, settings.VisFile, "at least one epoch is needed");
    // The upper limit is the smaller of MAX_SEGMENTS and the cell count, so side 2 allows at most
    // 4 segments.
    Check(settings.Segments >= 2 && settings.Segments <= std::min(MAX_SEGMENTS, cells),
          settings.VisFile,
          "the segment count must lie between 2 and " +
              std::to_string(std::min(MAX_SEGMENTS, cells)));
    // This counts one more than the number of cells, times every variable of the profile, not only
    // the mining ones. For example, side 100 over 30 variables gives 10001 times 30, which is
    // 300030 and is refused.
    Check(std::int64_t(cells + 1) * profile.GetVariableCount() <= MAX_STUDY_ENTRIES,
          settings.VisFile,
          "a map of " + std::to_string(cells) + " cells over " +
              std::to_string(profile.GetVariableCount()) + " variables is too large to study");

    const RecordCounts counts = CountRecords(*file);
    Check(counts.Kept > 0, path, "no record left to train on (all records are deleted)");
    // The product is formed in 64 bits and must fit in 32. It goes into the TOTALITERATIONS option
    // and into the 32-bit WordB of the .bvf.
    const std::int64_t steps = std::int64_t(counts.Kept) * settings.Epochs;
    Check(steps <= std::numeric_limits<std::int32_t>::max(), path,
          "records x epochs exceeds the step counter of the network");

    const RecordScaler scaler(profile, mining);
    const int inputs = static_cast<int>(mining.size());
    auto net = std::make_unique<Network>();
    Layer* input = net->AddLayer("Input");
    Layer* map = net->AddLayer("Kohonen");
    input->CreateNeurons(0, inputs);
    map->CreateNeurons(KOHONEN_LAYER, cells);
    map->SetMatrixInfo(side, side);
    // Every cell gets one connection from every input neuron, e.g. 100 cells times 3 inputs gives
    // 300 connections. LinkLayers runs only after all of them exist.
    for (int k = 0; k < cells; ++k) {
        for (int i = 0; i < inputs; ++i)
            Check(map->GetNeuron(k)->MakeConnection("Input", i, "Kohonen", k) == 0, path,
                  "the map could not be connected");
    }
    net->LinkLayers();
    map->SetWeightType("RANDOM");
    // The weight generator starts afresh on every thread: drawing on a new one gives every
    // training the same first weights, also a second training in the same process.
    std::thread([map] { map->InitWeights(); }).join();
    const int radius = InitialRadius(side);
    // Layer options are passed as text. The iteration total and the neighbour count both derive
    // from the same steps value, so the radius schedule spans the whole run.
    map->SetLayerOption("TOTALITERATIONS", std::to_string(steps));
    map->SetLayerOption("NEIGHBORHOOD", std::to_string(radius));
    map->SetLayerOption("NEIGHBORCOUNT", std::to_string(NeighborCountFor(steps, radius)));

    Summary summary;
    summary.Records = counts.Kept;
    summary.Deleted = counts.Deleted;
    summary.Steps = steps;
    summary.Cells = cells;
    summary.StepsPerPoint = StepsPerPointFor(steps);

    // The block sum and count carry over between epochs, so one error point may span the end of
    // one epoch and the start of the next. done also counts across all epochs, for the progress
    // display.
    std::vector<double> values;
    std::vector<double> history;
    double blockSum = 0.0;
    int blockCount = 0;
    std::int64_t done = 0;
    for (int epoch = 1; epoch <= settings.Epochs; ++epoch) {
        if (progress) {
            progress->SetTitle("Training: epoch " + std::to_string(epoch) + " of " +
                               std::to_string(settings.Epochs));
            progress->SetItemLabel("Records");
        }
        Check(file->Rewind() == 0, path, "cannot be read again");
        int read = 0;
        // This pass must yield exactly counts.Kept records, as the check after the loop requires.
        // The assignment pass below reads with 0 instead and also meets records marked 'D'.
        while (file->ReadNextLine(1) > 0) {
            ++read;
            scaler.ScaleRecord(*file, values);
            const int best = Present(*net, *input, *map, values, path);
            // The distance is taken before Train moves the weights, so each point measures the map
            // as it met the record.
            blockSum += map->GetNeuron(best)->GetOutput();
            Check(net->Train() == 0, path, "a training step failed (details in the log)");
            // With StepsPerPoint 3, a point is pushed after steps 3, 6, 9 and so on, each the mean
            // of those three distances.
            if (++blockCount == summary.StepsPerPoint) {
                history.push_back(blockSum / blockCount);
                blockSum = 0.0;
                blockCount = 0;
            }
            // A non-zero ShowRecordCount is treated as a cancel. Cluster numbers are not written
            // until the next pass, so a cancel here leaves them untouched.
            Check(ShowRecordCount(progress, ++done) == 0, path, "training cancelled");
        }
        // A pass that ends early (a read error) would leave the schedule unfinished.
        Check(read == counts.Kept, path, "changed or could not be read while training");
    }
    // A last partial block still yields a point; 2500 steps in blocks of 3 leave one step for it.
    if (blockCount > 0)
        history.push_back(blockSum / blockCount);

    // The counts of the trained map, taken at the final radius without changing a weight.
    map->ClearCounts();
    CellStudy study(profile, scaler, cells);
    if (progress) {
        progress->SetTitle("Assigning records to cells");
        progress->SetItemLabel("Records");
    }
    Check(file->Rewind() == 0, path, "cannot be read again");
    double distanceSum = 0.0;
    std::int64_t topographic = 0;
    std::int64_t seen = 0;
    while (file->ReadNextLine(0) > 0) {
        // A deleted record's cluster is set to -1, and it is rewritten only when it held something
        // else. Both kinds of record skip the rewrite when nothing changes.
        if (file->GetLineStatus() == 'D') {
            // A deleted record belongs to no cell of this map.
            if (file->GetClusterId() != -1) {
                file->SetClusterId(-1);
                Check(file->RewriteLine() == 0, path, "a record could not be rewritten");
            }
            continue;
        }
        scaler.ScaleRecord(*file, values);
        const int best = Present(*net, *input, *map, values, path);
        // The hit count is kept on the selected cell before the topographic error is read for the
        // same record.
        map->IncrementSelected();
        distanceSum += map->GetNeuron(best)->GetOutput();
        // Each record's error is non-negative and summed. Dividing by the record count below gives
        // the share the summary reports.
        const int error = map->TopologicalError();
        Check(error >= 0, path, "the topographic error could not be measured");
        topographic += error;
        if (file->GetClusterId() != best) {
            file->SetClusterId(best);
            Check(file->RewriteLine() == 0, path, "a record could not be rewritten");
        }
        study.AddRecord(*file, best);
        Check(ShowRecordCount(progress, ++seen) == 0, path, "cancelled while assigning records");
    }
    // Equality with counts.Kept, which was checked to be above 0, keeps both divisions below away
    // from zero.
    Check(seen == counts.Kept, path, "changed or could not be read while training");
    summary.QuantizationError = distanceSum / double(seen);
    summary.TopographicError = double(topographic) / double(seen);

    VisFile vis;
    vis.LeadWord = LEAD_WORD;
    // WordA holds the epoch count and WordB the step total.
    vis.WordA = settings.Epochs;
    vis.WordB = static_cast<std::int32_t>(steps);
    vis.MiningFilePath = settings.MiningFile;
    vis.MiningNames = MiningSelection::Names(profile, mining);
    vis.MiningIndexes.assign(mining.begin(), mining.end());
    vis.TheProfile = CopyOf(profile);
    // The study is finished only after all hits are counted on the map.
    vis.BaseStudy = study.Finish(*map, side, counts.Deleted);
    vis.BaseStudy->SetNames(profile.GetOriginalFileName(), profile.GetDataFileName());
    // The network moves into vis. map still points into it and serves as vis.Kohonen.
    vis.Net = std::move(net);
    vis.Kohonen = map;
    vis.Side = side;

    CreateClusterColors(settings.Segments);
    vis.Clusters = std::make_unique<DispClusters>(side, vis.BaseStudy->VarCount());
    vis.Clusters->SetBaseStudy(vis.BaseStudy.get());
    for (const std::string& name : vis.MiningNames)
        vis.Clusters->SetName(name);
    vis.Clusters->SetLayer(map);
    if (progress) {
        progress->SetTitle("Segmenting the map");
        progress->SetItemLabel("Restart");
    }
    // 1 means cancelled and any other non-zero value a failure; either way the .bvf is not
    // written, although cluster numbers already rewritten stay in the mining file.
    const int segmented = vis.Clusters->AutoSegment(map, settings.Segments, progress);
    Check(segmented != 1, settings.VisFile, "segmentation cancelled");
    Check(segmented == 0, settings.VisFile, "the map could not be segmented (details in the log)");
    vis.SegmentCount = settings.Segments;
    summary.Segments = settings.Segments;

    vis.Errors = std::make_unique<DispError>();
    DispError& errors = *vis.Errors;
    errors.ErrorArray = history;
    errors.StorageSize = static_cast<int>(history.size());
    errors.FileCounter = static_cast<int>(history.size());
    errors.StepsPerPoint = summary.StepsPerPoint;
    // Minimum and Maximum both start at 0.0, so the range they give always includes 0, and an
    // empty history leaves both at 0.0.
    errors.Maximum = 0.0;
    errors.Minimum = 0.0;
    for (double e : history) {
        errors.Maximum = std::max(errors.Maximum, e);
        errors.Minimum = std::min(errors.Minimum, e);
    }
    summary.ErrorPoints = static_cast<int>(history.size());

    Check(vis.Write(settings.VisFile) == 0, settings.VisFile, "cannot be written");
    if (progress)
        progress->MakeVisible(0);
    return summary;
}
