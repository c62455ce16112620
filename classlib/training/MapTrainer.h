#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "classlib/kohonen/WeightGenerator.h"
#include "classlib/training/TrainingResult.h"
#include "classlib/visual/VisSegmentation.h"

class BdfFile;
class CellStudy;
class Layer;
class Network;
class Profile;
class Progress;
class RecordMoments;
class RecordScaler;
struct VisFile;
class VisStudy;

// The Kohonen map trained on a mining file's mining variables, and the first visualization
// file of that map.
//
// The network is an "Input" layer (one neuron per mining variable) linked to a "Kohonen" layer
// of Side x Side cells, weights "RANDOM" drawn from a generator started at Settings::Seed. Every
// record not marked deleted is one training step per epoch, in file order, through the
// network's own operations: the input neurons accept the scaled values (RecordScaler), then
// UpdateInputs, CalculateNet, CalculateOutput, SelectBestFit and Train. TotalIterations is
// records x epochs, so the learning rate falls from 0.5 to 0.001 over the run; the radius
// starts at Side / 2 (at least 1) and NeighborCount is set so that it shrinks by one every
// TotalIterations / radius steps, reaching 1 for the last part of the run.
//
// After training one more pass finds every record's best cell (on all cores, with results
// independent of the thread count) and writes it into the record's Cluster column a block of
// records at a time (deleted records get -1), counts hits and neighbourhoods (IncrementSelected,
// radius 1), measures the quantisation and topographic errors and gathers the cell study. The
// map is then segmented automatically and the .bvf written (under a temporary name, renamed
// when complete).
//
// Two more trainings take the same records in the same order (Settings::Method), both with a
// Gaussian neighbourhood h = exp(-d^2 / (2 r^2)) over the grid distance and the radius falling
// from half the side to below 1 (TrainingSchedule): Gaussian online, one step per record with
// the rate falling from 0.05 to 0.01; and the batch map, which per epoch sums every record into
// its best cell and then sets every cell to the h-weighted mean of those sums. The batch's best
// cells are searched side by side on the threads while the next block of records is read; the
// sums are taken block by block in file order, so the map is the same bit for bit whatever the
// thread count. Either may start from the plane of the records' two leading principal
// components instead of random weights (Settings::Init). What follows training is the same for
// every method: the pass counts the map at radius 1, which these trainings store as well.
//
// The steps run in this order on one trainer: Validate, BuildNetwork, Train, Assign, Assemble;
// a step called before the one it needs fails. Each returns a TrainingResult; after a failure
// the trainer is of no further use. Cluster numbers already written stay (the mining file is
// updated in place). Run does all of it and writes the .bvf.
class MapTrainer {
  public:
    // Specified: the network's own training step (Layer::Train), the default.
    enum class TrainingMethod { Specified, Gaussian, Batch };
    // Random: the weight type "RANDOM" from Settings::Seed. Pca: cells spread over the plane of
    // the records' two leading principal components, from -1 to +1 standard deviation along
    // each (columns the first, rows the second), clamped to the 0..1 scale; needs no seed.
    enum class InitMethod { Random, Pca };

    struct Settings {
        std::string VisFile;
        int Side = 10;
        int Epochs = 5;
        int Segments = 4;
        // The first state of the weights' generator; the default gives the weights every
        // earlier training gave.
        std::uint32_t Seed = WeightGenerator::FIRST_STATE;
        // Threads of the assignment pass and of the batch's search; 0: one per processor core.
        // The results do not depend on it.
        int Threads = 0;
        TrainingMethod Method = TrainingMethod::Specified;
        InitMethod Init = InitMethod::Random;
    };

    struct Summary {
        int Records = 0;  // records trained on
        int Deleted = 0;  // records left out
        std::int64_t Steps = 0;
        int Cells = 0;
        int Segments = 0;
        int StepsPerPoint = 0;
        int ErrorPoints = 0;
        // Mean squared distance of the scaled records to their best cell.
        double QuantizationError = 0.0;
        // Share of records whose best and second-best cells are not neighbours.
        double TopographicError = 0.0;
        // Mean squared distance of the scaled records to their mean, and the share of it the
        // map accounts for: 1 - QuantizationError / TotalVariance (0 when there is none).
        double TotalVariance = 0.0;
        double ExplainedVariance = 0.0;
    };

    // file: open, with its options and profile loaded; mining: the profile indexes of the
    // mining variables in input order. The file is borrowed for the trainer's life.
    MapTrainer(BdfFile& file, std::vector<int> mining, Settings settings);
    ~MapTrainer();
    MapTrainer(const MapTrainer&) = delete;
    MapTrainer& operator=(const MapTrainer&) = delete;

    // Refuses an unscanned profile, no mining variables, too many or a non-numeric one, a side,
    // epoch or segment count out of range, a study too large, no record left to train on and a
    // step count beyond the network's counter. Counts the records (one pass).
    TrainingResult Validate();
    // The network with its first weights and the training schedule.
    TrainingResult BuildNetwork();
    // Every epoch over the kept records, gathering the error history. Cancelled from progress.
    TrainingResult Train(Progress* progress);
    // The pass that writes every record's best cell, counts the map and gathers the study,
    // under the file's update lock: BDF_IN_USE_MESSAGE while another program holds it.
    TrainingResult Assign(Progress* progress);
    // The visualization file in memory: header, profile copy, study, network, the automatic
    // segmentation and the error history. The trainer hands its network over to vis.
    TrainingResult Assemble(VisFile& vis, Progress* progress);

    const Summary& GetSummary() const { return Summary_; }
    // The error history Train gathers, point by point; for the thread that runs Train (its
    // progress calls may read it) or after Train.
    const std::vector<double>& GetHistory() const { return History_; }

    // All steps, then the .bvf written to settings.VisFile.
    static TrainingResult Run(BdfFile& file, const std::vector<int>& mining,
                              const Settings& settings, Progress* progress, Summary& summary);

    static constexpr int MIN_SIDE = 2;  // the segmentation needs two cells
    static constexpr int MAX_SIDE = 100;
    static constexpr int MAX_SEGMENTS = VisSegmentation::MAX_SEGMENTS;
    // Cell-by-variable statistics a study may hold (each some 450 bytes).
    static constexpr std::int64_t MAX_STUDY_ENTRIES = 250000;
    // Error-history points at most; consecutive steps are averaged into one point.
    static constexpr int MAX_ERROR_POINTS = 1000;
    // The lead word of the .bvf: the layout version of what this trainer writes in the fields
    // the viewer only carries.
    static constexpr std::int32_t LEAD_WORD = 1;

    // "specified", "gaussian", "batch"; "random", "pca".
    static const char* NameOf(TrainingMethod method);
    static const char* NameOf(InitMethod init);

    static int InitialRadius(int side);
    static int NeighborCountFor(std::int64_t steps, int radius);
    static int StepsPerPointFor(std::int64_t steps);

  private:
    // One record through the network; the best cell, or -1 when the network refused it.
    int Present(const std::vector<double>& values);
    TrainingResult MiningFileFailed(const std::string& problem) const;
    TrainingResult VisFileFailed(const std::string& problem) const;
    TrainingResult OutOfOrder() const;
    TrainingResult LayOutOnPrincipalPlane();
    TrainingResult TrainSpecified(Progress* progress);
    TrainingResult TrainGaussian(Progress* progress);
    TrainingResult TrainBatch(Progress* progress);
    // Starts an epoch's pass over the records.
    TrainingResult StartEpoch(Progress* progress, int epoch);
    // The next kept record's scaled values into values; false at the end of the data.
    bool ReadKept(double* values);
    // One step's error into the history (averaged over StepsPerPoint steps); the first epoch's
    // records into the moments.
    void Note(double distance, const double* values, int epoch);
    // The last history point and the map's counting radius once every epoch is done.
    void FinishTraining();

    BdfFile& File_;
    Profile* Profile_ = nullptr;
    std::string MapId_;  // the identity the Cluster column and the .bvf share
    std::vector<int> Mining_;
    Settings Settings_;
    Summary Summary_;
    std::unique_ptr<RecordScaler> Scaler_;
    std::unique_ptr<Network> Net_;
    Layer* Input_ = nullptr;
    Layer* Map_ = nullptr;
    std::vector<double> History_;
    double PointSum_ = 0.0;
    int PointCount_ = 0;
    std::unique_ptr<RecordMoments> Moments_;
    std::unique_ptr<VisStudy> BaseStudy_;
    std::vector<double> Values_;
};
