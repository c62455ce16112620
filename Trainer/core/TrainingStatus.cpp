/*
 * Groups the history points by the epoch in which each point's first step falls, then averages
 * each group. The last group is kept only if the covered steps reach its epoch's end.
 */
#include "Trainer/core/TrainingStatus.h"

std::vector<double> TrainingStatus::EpochErrors() const {
    std::vector<double> errors;
    if (Records <= 0 || StepsPerPoint <= 0)
        return errors;
    const std::int64_t covered = std::int64_t(History.size()) * StepsPerPoint;
    double sum = 0.0;
    int count = 0;
    int epoch = 0;
    for (std::size_t i = 0; i < History.size(); ++i) {
        const std::int64_t first = std::int64_t(i) * StepsPerPoint;
        const int of = static_cast<int>(first / Records);
        if (of != epoch) {
            if (count > 0)
                errors.push_back(sum / count);
            sum = 0.0;
            count = 0;
            epoch = of;
        }
        sum += History[i];
        ++count;
    }
    // Example with Records 10 and StepsPerPoint 4: five points start at steps 0, 4, 8, 12 and 16,
    // and 20 covered steps ≥ 2 × 10, so both epochs count.
    const bool lastComplete = covered >= std::int64_t(epoch + 1) * Records;
    if (count > 0 && lastComplete)
        errors.push_back(sum / count);
    return errors;
}
