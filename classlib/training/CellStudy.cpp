/*
 * Builds a VisStudy with one segment for all records plus one per map cell, and fills its
 * per-variable statistics record by record. The constructor fixes each variable's type, name, bin
 * edges and category list. Take reads one record's values, slots and kinds while the record is
 * current, and Add counts them into segment 0 and into the cell's segment. Finish derives means,
 * deviations, mode counts and carried scale values, then hands the study over, so it must be
 * called last.
 */
#include "classlib/training/CellStudy.h"

#include <algorithm>
#include <cmath>

#include "classlib/kohonen/Layer.h"
#include "classlib/mining/BdfFile.h"
#include "classlib/mining/Profile.h"
#include "classlib/visual/VisStudy.h"

CellStudy::CellStudy(const Profile& profile, const RecordScaler& scaler, int cellCount)
    : Profile_(profile), Scaler_(scaler) {
    const int count = profile.GetVariableCount();
    Variables_.resize(static_cast<std::size_t>(count));
    // Variables_ is indexed by profile variable, and only the scaler's mining indexes are marked
    // as mining.
    for (int v : scaler.Mining())
        Variables_[static_cast<std::size_t>(v)].Mining = true;

    // There are cellCount + 1 segments so that segment 0 can hold all records and cell k can sit
    // in segment k + 1.
    Study_ =
        std::make_unique<VisStudy>(cellCount + 1, static_cast<int>(scaler.Mining().size()), count);
    Study_->CategoricalType = VS_TYPE_CHARACTER;
    for (int v = 0; v < count; ++v) {
        Variable& var = Variables_[static_cast<std::size_t>(v)];
        VisStudy::Variable& sv = Study_->Variables[static_cast<std::size_t>(v)];
        var.Type = profile.GetType(v);
        sv.Type = var.Type;
        sv.Name = profile.GetName(v);
        if (Profile::IsNumeric(var.Type)) {
            const double low = scaler.Low(v);
            const double high = scaler.High(v);
            sv.RangeLow = low;
            sv.RangeHigh = high;
            // Edge k lies k/(VS_BIN_EDGES - 1) of the way from low to high, so the first edge is
            // low and the last is high.
            for (int k = 0; k < VS_BIN_EDGES; ++k)
                sv.BinEdges[static_cast<std::size_t>(k)] =
                    low + k * (high - low) / (VS_BIN_EDGES - 1);
        } else {
            // Category numbers are read in order up to VS_MAX_CATS, and the list stops at the
            // first number that has no text.
            for (int number = 0; number < VS_MAX_CATS; ++number) {
                const auto text = profile.GetCategoryText(v, number);
                if (!text)
                    break;
                var.Categories.push_back(*text);
            }
        }
    }
    // Every segment, not only segment 0, marks the mining variables as selected.
    for (VisStudy::Segment& segment : Study_->Segments) {
        for (int v = 0; v < count; ++v)
            segment.Stats[static_cast<std::size_t>(v)].Selected =
                Variables_[static_cast<std::size_t>(v)].Mining ? 1 : 0;
    }
    // The names of the category slots; merged studies take them from record 0.
    for (int v = 0; v < count; ++v)
        Study_->Segments[0].Stats[static_cast<std::size_t>(v)].CategoryNames =
            Variables_[static_cast<std::size_t>(v)].Categories;
}

CellStudy::~CellStudy() = default;

int CellStudy::Bin(int v, double value) const {
    const double low = Scaler_.Low(v);
    const double span = Scaler_.High(v) - low;
    // The negated test sends a zero, negative or NaN span to bin 0.
    if (!(span > 0.0))
        return 0;
    // position is the value's fraction of the range, scaled to the edge count. Values at or below
    // low, and NaN, go to bin 0.
    const double position = (value - low) / span * (VS_BIN_EDGES - 1);
    if (!(position > 0.0))
        return 0;
    // Positions at or above the last slot clamp to it, and the rest truncate: a position of 4.7
    // gives bin 4.
    return position >= VS_MAX_CATS - 1 ? VS_MAX_CATS - 1 : static_cast<int>(position);
}

void CellStudy::AddRecord(BdfFile& file, int cell) {
    // Current_ is reused on every call, so its vectors keep their capacity.
    Take(file, Current_);
    Add(Current_, cell);
}

void CellStudy::Take(BdfFile& file, RecordValues& record) const {
    const std::size_t count = Variables_.size();
    record.Values.resize(count);
    record.Slots.resize(count);
    record.Kinds.resize(count);
    bool missing = false;
    bool invalid = false;
    bool filtered = false;
    for (std::size_t v = 0; v < count; ++v) {
        const Variable& var = Variables_[v];
        RecordScaler::Kind kind = RecordScaler::GOOD;
        if (Profile::IsNumeric(var.Type)) {
            // The scaler supplies both the value and its kind, and the value is then binned over
            // the adjusted range.
            record.Values[v] = Scaler_.Value(file, static_cast<int>(v), kind);
            record.Slots[v] = Bin(static_cast<int>(v), record.Values[v]);
        } else {
            kind = RecordScaler::KindOf(file, static_cast<int>(v));
            record.Values[v] = 0.0;
            // Slot -1 keeps a value out of every histogram. Only a 'C' variable whose text matches
            // a known category gets a slot.
            record.Slots[v] = -1;
            if (var.Type == 'C' && !var.Categories.empty()) {
                const std::string& text = file.GetChar(static_cast<int>(v));
                for (std::size_t k = 0; k < var.Categories.size(); ++k) {
                    if (var.Categories[k] == text) {
                        record.Slots[v] = static_cast<int>(k);
                        break;
                    }
                }
            }
        }
        record.Kinds[v] = kind;
        // The record flags are an OR over all variables, so one missing value marks the whole
        // record as missing.
        missing = missing || kind == RecordScaler::MISSING;
        invalid = invalid || kind == RecordScaler::INVALID;
        filtered = filtered || kind == RecordScaler::FILTERED;
    }
    record.Missing = missing;
    record.Invalid = invalid;
    record.Filtered = filtered;
}

void CellStudy::Add(const RecordValues& record, int cell) {
    const bool missing = record.Missing;
    const bool invalid = record.Invalid;
    const bool filtered = record.Filtered;
    // Each record is counted twice: in segment 0 and in segment cell + 1, so cell 0 lands in
    // segment 1.
    for (const int segment : {0, cell + 1}) {
        auto& totals = Study_->Segments[static_cast<std::size_t>(segment)].SelectedTotals;
        // totals[0] counts every record and [1] only fully good ones. A single record can raise
        // several of [2..4] at once.
        ++totals[0];
        if (!missing && !invalid && !filtered)
            ++totals[1];
        if (missing)
            ++totals[2];
        if (invalid)
            ++totals[3];
        if (filtered)
            ++totals[4];
        for (std::size_t v = 0; v < Variables_.size(); ++v)
            Add(segment, static_cast<int>(v), record.Values[v], record.Slots[v], record.Kinds[v]);
    }
}

void CellStudy::Add(int segment, int v, double value, int slot, RecordScaler::Kind kind) {
    VisStudy::VarStats& s =
        Study_->Segments[static_cast<std::size_t>(segment)].Stats[static_cast<std::size_t>(v)];
    // The group is 1 + the kind, so group 0 totals every kind while groups 1 and up split the
    // values by kind.
    const int group = 1 + static_cast<int>(kind);
    if (Profile::IsNumeric(Variables_[static_cast<std::size_t>(v)].Type)) {
        s.Sum += value;
        s.SumSquares += value * value;
        // The first numeric value sets both extremes, so Min and Max need no sentinel value.
        if (!s.MinMaxSet) {
            s.Min = s.Max = value;
            s.MinMaxSet = true;
        } else {
            s.Min = std::min(s.Min, value);
            s.Max = std::max(s.Max, value);
        }
        ++s.ValueCount;
    }
    // Values with slot -1 stop here: numeric ones have already entered the sums, and character
    // ones count nowhere.
    if (slot < 0)
        return;
    for (const int g : {0, group}) {
        ++s.Groups[static_cast<std::size_t>(g)].Total;
        ++s.Groups[static_cast<std::size_t>(g)].Counts[static_cast<std::size_t>(slot)];
    }
    if (!Profile::IsNumeric(Variables_[static_cast<std::size_t>(v)].Type))
        ++s.CategoryTotal;
}

std::unique_ptr<VisStudy> CellStudy::Finish(const Layer& map, int side, int deletedRecords) {
    Study_->StudyWord0 = side;
    Study_->StudyWord1 = deletedRecords;
    for (int segment = 0; segment < Study_->SegCount(); ++segment) {
        VisStudy::Segment& seg = Study_->Segments[static_cast<std::size_t>(segment)];
        // n is the segment's full record count, substituted values included, and each record adds
        // every numeric variable once.
        const double n = seg.SelectedTotals[0];
        // Segment k > 0 belongs to neuron k - 1. Segment 0 has no cell, so its carried weights are
        // never set here.
        const Neuron* cell = segment > 0 ? map.GetNeuron(segment - 1) : nullptr;
        for (std::size_t v = 0; v < Variables_.size(); ++v) {
            VisStudy::VarStats& s = seg.Stats[v];
            const Variable& var = Variables_[v];
            s.ModeCount = 0;
            // ModeCount is the largest group-0 slot count, for numeric and character variables
            // alike.
            for (std::int32_t count : s.Groups[0].Counts)
                s.ModeCount = std::max(s.ModeCount, count);
            if (!Profile::IsNumeric(var.Type)) {
                s.StdDev = 0.0;
                continue;
            }
            if (n > 0) {
                s.Mean = s.Sum / n;
                // Population variance comes from the running sums: sum 6 and sum of squares 14
                // over 3 values give (14 - 12) / 3 ≈ 0.667. Rounding can drive it slightly below
                // zero, hence the guard.
                const double variance = (s.SumSquares - s.Sum * s.Sum / n) / n;
                s.StdDev = variance > 0.0 ? std::sqrt(variance) : 0.0;
            } else {
                s.StdDev = 0.0;
            }
            const int vi = static_cast<int>(v);
            s.Carried[2] = Scaler_.Low(vi);
            s.Carried[3] = Scaler_.High(vi);
            s.Carried[4] = Scaler_.Substitute(vi);
            if (cell && var.Mining) {
                const auto& mining = Scaler_.Mining();
                // The input index is the variable's position in the scaler's mining list, and that
                // index picks the neuron's weight.
                const int input =
                    static_cast<int>(std::find(mining.begin(), mining.end(), vi) - mining.begin());
                const double weight = cell->GetWeight(input);
                s.Carried[0] = weight;
                // The 0..1 weight is mapped back into the variable's units: low 10, high 30 and
                // weight 0.25 give 15.
                s.Carried[1] = Scaler_.Low(vi) + weight * (Scaler_.High(vi) - Scaler_.Low(vi));
            }
        }
    }
    // After the move Study_ is null, so this object cannot take further records.
    return std::move(Study_);
}
