#pragma once
#include <cstdint>
#include <string>

class Progress;

// kvmine train: the Kohonen map trained on a mining file's mining variables, and the first
// visualization file of that map.
//
// The network is an "Input" layer (one neuron per mining variable) linked to a "Kohonen" layer
// of Side x Side cells, weights "RANDOM". Every record not marked deleted is one training step
// per epoch, in file order, through the network's own operations: the input neurons accept the
// scaled values (RecordScaler), then UpdateInputs, CalculateNet, CalculateOutput,
// SelectBestFit and Train. TotalIterations is records x epochs, so the learning rate falls
// from 0.5 to 0.001 over the run; the radius starts at Side / 2 (at least 1) and NeighborCount
// is set so that it shrinks by one every TotalIterations / radius steps, reaching 1 for the last
// part of the run.
//
// After training one more pass finds every record's best cell and writes it into the record's
// Cluster column (deleted records get -1), counts hits and neighbourhoods (IncrementSelected,
// radius 1), measures the quantisation and topographic errors and gathers the cell study. The
// map is then segmented automatically and the .bvf written (under a temporary name, renamed
// when complete).
class MapTrainer {
  public:
    struct Settings {
        std::string MiningFile;
        std::string VisFile;
        int Side = 10;
        int Epochs = 5;
        int Segments = 4;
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
    };

    // Throws MineFailure: no mining variables, a non-numeric one, a side, epoch or segment
    // count out of range, no record left to train on, a cancel (Ctrl-C), or a file that cannot
    // be read or written. Cluster numbers already written stay (the mining file is updated in
    // place); the .bvf is not written then.
    static Summary Run(const Settings& settings, Progress* progress);

    static constexpr int MIN_SIDE = 2;  // the segmentation needs two cells
    static constexpr int MAX_SIDE = 100;
    static constexpr int MAX_SEGMENTS = 40;  // as the viewer's "Auto Segment..."
    // Cell-by-variable statistics a study may hold (each some 450 bytes).
    static constexpr std::int64_t MAX_STUDY_ENTRIES = 250000;
    // Error-history points at most; consecutive steps are averaged into one point.
    static constexpr int MAX_ERROR_POINTS = 1000;
    // The lead word of the .bvf: the layout version of what this trainer writes in the fields
    // the viewer only carries.
    static constexpr std::int32_t LEAD_WORD = 1;

    static int InitialRadius(int side);
    static int NeighborCountFor(std::int64_t steps, int radius);
    static int StepsPerPointFor(std::int64_t steps);
};
