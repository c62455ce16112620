#pragma once
#include <cstdint>
#include <vector>

// Where a training stands, as the window shows it while it runs: epoch, step, the record within
// the epoch and the error history so far (each point the mean best-cell distance of
// StepsPerPoint consecutive steps, as the visualization file stores it).
struct TrainingStatus {
    int Epoch = 0;
    int Epochs = 0;
    std::int64_t Step = 0;
    std::int64_t Steps = 0;
    int Record = 0;
    int Records = 0;  // records trained on per epoch
    int StepsPerPoint = 1;
    std::vector<double> History;
    // Past the epochs: the records are being assigned, the map segmented and the file written.
    bool Writing = false;

    // The mean error of each epoch whose steps the history covers completely, from the points
    // that begin in it.
    std::vector<double> EpochErrors() const;
};
