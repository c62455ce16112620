/*
 * Scores a mining file against a map read from a visualization file. It checks the map, matches
 * the map's mining variables by name, and rebuilds a RecordScaler from the low, high and
 * substitute values carried in the study's segment 0. It then reads the file in blocks, searches
 * each block's best cells on threads, and writes the cluster numbers back through
 * ClusterColumnWriter. Every check that can refuse the map runs before the update lock is taken
 * and the rewrite mark is set. Per-record lines can go to a CSV that replaces its target only when
 * it is committed.
 */
#include "classlib/training/MapScorer.h"

#include <cstdio>

#include "classlib/base/Progress.h"
#include "classlib/base/ReplacingFile.h"
#include "classlib/kohonen/Layer.h"
#include "classlib/kohonen/Network.h"
#include "classlib/kohonen/Neuron.h"
#include "classlib/mining/BdfFile.h"
#include "classlib/mining/MiningFile.h"
#include "classlib/mining/Profile.h"
#include "classlib/training/AssignmentBlocks.h"
#include "classlib/training/ClusterColumnWriter.h"
#include "classlib/training/MapTrainer.h"
#include "classlib/training/RecordScaler.h"
#include "classlib/visual/VisFile.h"
#include "classlib/visual/VisStudy.h"

namespace {

// The carried reals of the study's record 0 that hold the training scale.
constexpr int CARRIED_LOW = 2;
constexpr int CARRIED_HIGH = 3;
constexpr int CARRIED_SUBSTITUTE = 4;

// Names are joined with ", ": {"a", "b"} gives "a, b", and an empty list gives an empty string.
std::string JoinNames(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// A CSV listing written under a temporary name and put in place when complete.
class Listing {
  public:
    // The stream is opened on the temporary path only when the ReplacingFile reserved one;
    // otherwise Ok() is false.
    explicit Listing(const std::string& path) : File_(path) {
        if (File_.Reserved())
            Stream_ = std::fopen(File_.TempPath().c_str(), "w");
    }
    ~Listing() {
        if (Stream_)
            std::fclose(Stream_);
    }
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;
    bool Ok() const { return Stream_ != nullptr; }
    // %.17g keeps enough digits for a double to read back unchanged.
    void Line(std::int64_t record, int cell, int segment, double error) {
        std::fprintf(Stream_, "%lld,%d,%d,%.17g\n", static_cast<long long>(record), cell, segment,
                     error);
    }
    void Header() { std::fputs("record,cell,segment,error\n", Stream_); }
    // Both the stream's error flag and fclose are checked before the temporary file replaces the
    // target. Clearing Stream_ keeps the destructor from closing the stream a second time.
    bool Commit() {
        const bool written = std::ferror(Stream_) == 0;
        const bool closed = std::fclose(Stream_) == 0;
        Stream_ = nullptr;
        return written && closed && File_.Commit() == 0;
    }

  private:
    ReplacingFile File_;
    std::FILE* Stream_ = nullptr;
};

}  // namespace

// indexes and missing both follow the order of names. missing is appended to and is never cleared
// here.
std::vector<int> MapScorer::MatchVariables(const std::vector<std::string>& names,
                                           const Profile& profile,
                                           std::vector<std::string>& missing) {
    std::vector<int> indexes;
    for (const std::string& name : names) {
        const int v = profile.FindVariable(name);
        if (v < 0)
            missing.push_back(name);
        else
            indexes.push_back(v);
    }
    return indexes;
}

TrainingResult MapScorer::Run(VisFile& vis, BdfFile& file, const Settings& settings,
                              Progress* progress, Summary& summary) {
    // summary is reset first, so an early failure reports zeros rather than stale counts.
    summary = {};
    const auto failed = [&](const std::string& problem) {
        return TrainingResult::Failed(file.FileName(), problem);
    };
    const std::string mapName = vis.MiningFilePath.empty() ? "the map" : vis.MiningFilePath;
    const int inputs = static_cast<int>(vis.MiningNames.size());
    // The map is accepted only with the trainer's lead word, a study and a Kohonen layer, one
    // index per mining name, at least two neurons, and neuron 0 taking one input per mining name.
    if (vis.LeadWord != MapTrainer::LEAD_WORD || !vis.BaseStudy || !vis.Kohonen || inputs < 1 ||
        vis.MiningIndexes.size() != vis.MiningNames.size() || vis.BaseStudy->Segments.empty() ||
        vis.Kohonen->GetNeuronCount() < 2 || vis.Kohonen->GetNeuron(0)->GetInputCount() != inputs) {
        return TrainingResult::Failed(
            vis.MiningFilePath, "the map carries no training scale (not written by kvmine train)");
    }
    Profile* profile = file.GetProfile();
    if (!profile)
        return failed("has no profile");
    std::vector<std::string> missing;
    const std::vector<int> mining = MatchVariables(vis.MiningNames, *profile, missing);
    if (!missing.empty())
        return failed("lacks the map's mining variables " + JoinNames(missing));
    for (int v : mining) {
        if (!Profile::IsNumeric(profile->GetType(v)))
            return failed("mining variable \"" + profile->GetName(v) + "\" is not numeric");
    }
    // The scale of the training, from the study's record 0.
    const VisStudy& study = *vis.BaseStudy;
    std::vector<double> low, high, substitute;
    // MiningIndexes are indexes into the training profile. They pick the segment-0 Stats that
    // carry the scale, in the same order as mining, so low[j] pairs with mining[j].
    for (const std::int32_t index : vis.MiningIndexes) {
        if (index < 0 || static_cast<std::size_t>(index) >= study.Segments[0].Stats.size())
            return TrainingResult::Failed(mapName, "the map's study does not hold its scale");
        const auto& carried = study.Segments[0].Stats[static_cast<std::size_t>(index)].Carried;
        low.push_back(carried[CARRIED_LOW]);
        high.push_back(carried[CARRIED_HIGH]);
        substitute.push_back(carried[CARRIED_SUBSTITUTE]);
    }
    const RecordScaler scaler(profile->GetVariableCount(), mining, low, high, substitute);

    // The lock lasts until Run returns, covering every block write and the final TieToMap.
    BdfFile::UpdateLock lock(file);
    if (!lock.Held())
        return failed(BDF_IN_USE_MESSAGE);
    // A map read from its file is not linked: the viewer never presents records to it.
    if (!vis.Net || vis.Net->LinkLayers() != 0)
        return TrainingResult::Failed(vis.MiningFilePath, "the map's layers cannot be linked");
    vis.Kohonen->PrepareInputs();
    if (file.Rewind() != 0)
        return failed("cannot be read");
    ClusterColumnWriter writer(file);
    if (writer.Open() != 0)
        return failed("a record could not be rewritten");
    std::unique_ptr<Listing> listing;
    if (!settings.CsvFile.empty()) {
        listing = std::make_unique<Listing>(settings.CsvFile);
        if (!listing->Ok())
            return TrainingResult::Failed(settings.CsvFile, "cannot be written");
        listing->Header();
    }
    // The rewrite mark is set only after every refusal above has been passed.
    if (ClusterColumnWriter::BeginRewrite(file) != 0)
        return failed("a record could not be rewritten");
    if (progress) {
        progress->SetTitle("Scoring records");
        progress->SetItemLabel("Records");
    }

    const int segments = vis.SegmentCount;
    // The vector holds one slot per segment plus the unused index 0; a negative segment count
    // leaves a single slot.
    summary.SegmentRecords.assign(static_cast<std::size_t>(std::max(segments, 0)) + 1, 0);
    AssignmentBlocks blocks(file, *vis.Kohonen, inputs, settings.Threads);
    std::vector<double> values;
    double distanceSum = 0.0;
    std::int64_t record = 0;
    for (;;) {
        // The callback runs while each record is current. It counts replaced values and good
        // values outside low..high, then stores the scaled value in the block.
        const int count = blocks.Read(writer, [&](int, double* scaled) {
            for (std::size_t j = 0; j < mining.size(); ++j) {
                RecordScaler::Kind kind = RecordScaler::GOOD;
                const int v = mining[j];
                const double value = scaler.Value(file, v, kind);
                if (kind == RecordScaler::MISSING || kind == RecordScaler::INVALID)
                    ++summary.Replaced;
                else if (value < scaler.Low(v) || value > scaler.High(v))
                    ++summary.OutOfRange;
                scaled[j] = scaler.Scaled(v, value);
            }
        });
        if (count == 0)
            break;
        if (!blocks.Search())
            return failed("the map could not take a record (details in the log)");
        for (int r = 0; r < count; ++r) {
            ++record;
            // record advances before the deleted check, so CSV record numbers stay file record
            // numbers even though deleted records are not scored.
            if (blocks.Deleted(r)) {
                writer.SetCluster(r, -1);
                ++summary.Deleted;
                continue;
            }
            const Layer::Fit& fit = blocks.FitOf(r);
            // The segment is the group id of the best neuron. Ids outside 1..segments are not
            // tallied in SegmentRecords.
            const int segment = vis.Kohonen->GetNeuron(fit.Best)->GetGID();
            writer.SetCluster(r, fit.Best);
            distanceSum += fit.Distance;
            if (segment >= 1 && segment <= segments)
                ++summary.SegmentRecords[static_cast<std::size_t>(segment)];
            if (listing)
                listing->Line(record, fit.Best, segment, fit.Distance);
            // On cancel the block's changes so far are flushed, but TieToMap is never reached, so
            // the file keeps its rewrite mark.
            if (MiningFile::ShowRecordCount(progress, ++summary.Records) != 0) {
                writer.Flush();
                return TrainingResult::Cancelled(file.FileName(), "scoring cancelled");
            }
        }
        if (writer.Flush() != 0)
            return failed("a record could not be rewritten");
    }
    // With no scored records the error stays 0 rather than dividing by zero.
    if (summary.Records > 0)
        summary.QuantizationError = distanceSum / summary.Records;
    // The column is tied to the map only after every block has been flushed.
    if (ClusterColumnWriter::TieToMap(file, vis.MapId) != 0)
        return failed("options and profile could not be written back (details in the log)");
    if (listing && !listing->Commit())
        return TrainingResult::Failed(settings.CsvFile, "cannot be written");
    if (progress)
        progress->MakeVisible(0);
    // An empty result means success.
    return {};
}
