#pragma once
#include <cstdint>

// The radius and learning-rate schedules of the Gaussian trainings. The radius falls from half
// the map side to END_RADIUS, where a neighbour one cell away gets exp(-1 / (2 x 0.3^2)) = 0.4%
// of the winner's pull: the last steps move essentially the winner alone, which is what lets
// the cells settle on their own records. Online it falls geometrically (by the same factor
// every step), so the map orders itself early and has most of the run to settle; the batch,
// with a handful of epochs, steps it down linearly. The online rate falls linearly.
class TrainingSchedule {
  public:
    static constexpr double END_RADIUS = 0.3;
    static constexpr double RATE_START = 0.05;
    static constexpr double RATE_END = 0.01;

    static double StartRadius(int side);
    // Online step step (0..steps-1) of steps.
    static double OnlineRadius(int side, std::int64_t step, std::int64_t steps);
    static double OnlineRate(std::int64_t step, std::int64_t steps);
    // Batch epoch epoch (1..epochs) of epochs; a single epoch uses the end radius.
    static double BatchRadius(int side, int epoch, int epochs);
};
