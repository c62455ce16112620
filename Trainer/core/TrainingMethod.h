#pragma once
#include <string>
#include <vector>

#include "classlib/training/MapTrainer.h"

// The training methods the window offers, one entry each: the caption shown in the "Method"
// list and what it sets in MapTrainer's settings. A method MapTrainer learns is one more
// entry here.
struct TrainingMethod {
    std::string Caption;
    // Sets the trainer's settings for this method.
    void (*Apply)(MapTrainer::Settings& settings);

    static const std::vector<TrainingMethod>& All();
};
