#pragma once
// Small studies whose pictures the window tests can work out by hand.
#include <memory>
#include <string>
#include <vector>

#include "classlib/base/ColorTables.h"
#include "classlib/visual/VisStudy.h"

// The population and segments of the given record counts over `vars` selected variables of the
// given types (cycled), named V0, V1 ...; bin k of every variable counts k + 1 of 55 values,
// categorical ones have the names "a" and "b" in the population.
inline std::unique_ptr<VisStudy> MakeStudy(const std::vector<std::int32_t>& counts, int vars,
                                           const std::string& types = "R") {
    auto st = std::make_unique<VisStudy>(static_cast<int>(counts.size()), vars, vars);
    for (int v = 0; v < vars; ++v) {
        st->Variables[std::size_t(v)].Type = types[std::size_t(v) % types.size()];
        st->Variables[std::size_t(v)].Name = "V" + std::to_string(v);
    }
    for (std::size_t s = 0; s < counts.size(); ++s) {
        st->Segments[s].SelectedTotals[0] = counts[s];
        for (VisStudy::VarStats& vs : st->Segments[s].Stats) {
            vs.Selected = 1;
            vs.Groups[0].Total = 55;
            vs.ValueCount = 55;
            vs.CategoryTotal = 55;
            for (int k = 0; k < 10; ++k)
                vs.Groups[0].Counts[std::size_t(k)] = k + 1;
            if (s == 0)
                vs.CategoryNames = {"a", "b"};
        }
    }
    CreateClusterColors(std::max(static_cast<int>(counts.size()) - 1, 1));
    return st;
}
