#include "Trainer/core/TrainingMethod.h"

namespace {

// The specified step: one record at a time, a shrinking square neighbourhood at a linearly
// falling rate; what every stored map of earlier versions was trained with.
void StepMethod(MapTrainer::Settings& settings) {
    settings.Method = MapTrainer::TrainingMethod::Specified;
    settings.Init = MapTrainer::InitMethod::Random;
}

void GaussianMethod(MapTrainer::Settings& settings) {
    settings.Method = MapTrainer::TrainingMethod::Gaussian;
    settings.Init = MapTrainer::InitMethod::Random;
}

// The batch map starts on the principal plane: from random weights a small map can fold.
void BatchMethod(MapTrainer::Settings& settings) {
    settings.Method = MapTrainer::TrainingMethod::Batch;
    settings.Init = MapTrainer::InitMethod::Pca;
}

}  // namespace

const std::vector<TrainingMethod>& TrainingMethod::All() {
    static const std::vector<TrainingMethod> methods = {
        {"Step (shrinking square)", StepMethod},
        {"Gaussian (online)", GaussianMethod},
        {"Batch (principal start)", BatchMethod},
    };
    return methods;
}
