#include "Trainer/core/TrainingMethod.h"

namespace {

// The specified step: one record at a time, a shrinking square neighbourhood at a linearly
// falling rate. MapTrainer has no other method yet, so its settings need nothing.
void StepMethod(MapTrainer::Settings&) {}

}  // namespace

const std::vector<TrainingMethod>& TrainingMethod::All() {
    static const std::vector<TrainingMethod> methods = {
        {"Step (shrinking square)", StepMethod},
    };
    return methods;
}
