/*
 * Builds three tables indexed by profile variable (low, high and substitute value) and uses them
 * to turn a record's numbers into map inputs. The tables come either from a profile's adjusted
 * statistics or from arrays given per mining variable. Value takes the file's reading, or the
 * substitute when the reading is missing or invalid. Scaled maps a value onto 0..1 with the low
 * and high bounds. ScaleRecord chains the two over the mining variables in input order.
 */
#include "classlib/training/RecordScaler.h"

#include "classlib/mining/BdfFile.h"
#include "classlib/mining/Profile.h"

RecordScaler::RecordScaler(const Profile& profile, std::vector<int> mining)
    : Mining_(std::move(mining)) {
    const int count = profile.GetVariableCount();
    Low_.assign(static_cast<std::size_t>(count), 0.0);
    High_.assign(static_cast<std::size_t>(count), 0.0);
    Substitute_.assign(static_cast<std::size_t>(count), 0.0);
    for (int v = 0; v < count; ++v) {
        // Non-numeric variables keep 0 in all three tables, so their span is 0 and Scaled always
        // gives them 0.
        if (!Profile::IsNumeric(profile.GetType(v)))
            continue;
        Low_[static_cast<std::size_t>(v)] = profile.GetAdjMinReal(v);
        High_[static_cast<std::size_t>(v)] = profile.GetAdjMaxReal(v);
        Substitute_[static_cast<std::size_t>(v)] = profile.GetAdjMean(v);
    }
}

RecordScaler::RecordScaler(int variableCount, std::vector<int> mining,
                           const std::vector<double>& low, const std::vector<double>& high,
                           const std::vector<double>& substitute)
    : Mining_(std::move(mining)) {
    Low_.assign(static_cast<std::size_t>(variableCount), 0.0);
    High_.assign(static_cast<std::size_t>(variableCount), 0.0);
    Substitute_.assign(static_cast<std::size_t>(variableCount), 0.0);
    // The inputs are indexed by mining position j and scattered to profile index Mining_[j];
    // variables outside Mining_ keep 0. Every Mining_ entry must be below variableCount, and the
    // arrays must be at least as long as Mining_.
    for (std::size_t j = 0; j < Mining_.size(); ++j) {
        const auto v = static_cast<std::size_t>(Mining_[j]);
        Low_[v] = low[j];
        High_[v] = high[j];
        Substitute_[v] = substitute[j];
    }
}

RecordScaler::Kind RecordScaler::KindOf(const BdfFile& file, int v) {
    const char status = file.GetVariableStatus(v);
    if (status == 'M')
        return MISSING;
    if (status == 'I')
        return INVALID;
    // Only the status decides MISSING or INVALID; a good status becomes FILTERED when the
    // substitute switch is 'M'.
    return file.GetSubstituteSwitch(v) == 'M' ? FILTERED : GOOD;
}

double RecordScaler::Value(BdfFile& file, int v, Kind& kind) const {
    kind = KindOf(file, v);
    // FILTERED values still come from the file; only missing and invalid ones are replaced.
    if (kind == MISSING || kind == INVALID)
        return Substitute_[static_cast<std::size_t>(v)];
    char status = ' ';
    return file.GetReal(v, status);
}

double RecordScaler::Scaled(int v, double value) const {
    const double low = Low_[static_cast<std::size_t>(v)];
    const double span = High_[static_cast<std::size_t>(v)] - low;
    // The negated test also catches a NaN span; a one-value variable (low = high = 5) maps to 0.
    if (!(span > 0.0))
        return 0.0;
    const double scaled = (value - low) / span;
    // Example with low 10 and high 20: 15 gives 0.5, 25 gives 1.5 and clamps to 1, and 5 gives
    // -0.5 and clamps to 0; NaN also lands on 0.
    if (!(scaled > 0.0))
        return 0.0;
    return scaled < 1.0 ? scaled : 1.0;
}

void RecordScaler::ScaleRecord(BdfFile& file, std::vector<double>& out) const {
    out.resize(Mining_.size());
    Kind kind = GOOD;
    // Each value's kind is overwritten and dropped; only the scaled numbers are kept.
    for (std::size_t j = 0; j < Mining_.size(); ++j)
        out[j] = Scaled(Mining_[j], Value(file, Mining_[j], kind));
}
