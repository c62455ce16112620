/*
 * Turns the fraction of a run already done into a neighbourhood radius or a learning rate.
 */
#include "classlib/training/TrainingSchedule.h"

#include <algorithm>
#include <cmath>

double TrainingSchedule::StartRadius(int side) {
    // Side 10 starts at 5; side 0 starts at END_RADIUS, 0.3.
    return std::max(END_RADIUS, side / 2.0);
}

double TrainingSchedule::OnlineRadius(int side, std::int64_t step, std::int64_t steps) {
    // done runs from 0 at step 0 to 1 at the last step. Side 10 at done 0.5 gives 5 x (0.3 /
    // 5)^0.5 ≈ 1.22.
    const double done = steps > 1 ? double(step) / double(steps - 1) : 1.0;
    const double start = StartRadius(side);
    return start * std::pow(END_RADIUS / start, done);
}

double TrainingSchedule::OnlineRate(std::int64_t step, std::int64_t steps) {
    const double done = steps > 1 ? double(step) / double(steps - 1) : 1.0;
    return RATE_START + (RATE_END - RATE_START) * done;
}

double TrainingSchedule::BatchRadius(int side, int epoch, int epochs) {
    // Side 10 over 3 epochs gives 5, 2.65 and 0.3.
    const double done = epochs > 1 ? double(epoch - 1) / double(epochs - 1) : 1.0;
    const double start = StartRadius(side);
    return start + (END_RADIUS - start) * done;
}
