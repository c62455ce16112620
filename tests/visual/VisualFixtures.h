#pragma once
// Blocks of a visualization file written byte by byte as the format lays them out, for the
// visual tests. Every fixture is built here from its parts; nothing is read from disk.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classlib/base/ByteReader.h"
#include "classlib/kohonen/Network.h"
#include "classlib/visual/VisStudy.h"

namespace fixtures {

// A map cell as stored: NeighborhoodCount, GID and one weight per input.
struct Cell {
    std::int32_t Count = 1;
    std::int32_t Gid = 0;
    std::vector<double> Weights;
};

inline void Text(ByteWriter& w, const std::string& s) {
    w.WriteCountedText(s, true);
}

// The network block: an "Input" layer of `inputs` plain neurons and a side x side "Kohonen"
// layer of the given cells.
inline std::string NetBlock(int side, int inputs, const std::vector<Cell>& cells) {
    ByteWriter w;
    w.WriteInt32(12);
    w.WriteBytes("NetSignature", 13);
    w.WriteInt32(2);
    auto layerHead = [&](const std::string& name, int count, int type, int rows) {
        Text(w, name);
        Text(w, "Default");   // WeightType
        w.WriteInt32(count);  // neuron count
        w.WriteInt32(type);   // Type
        w.WriteInt32(5);      // TrainCount
        w.WriteInt32(3);      // NeighborCount
        w.WriteInt32(2);      // Neighborhood
        w.WriteDouble(0.01);  // Alpha
        w.WriteDouble(0.05);  // Beta
        w.WriteInt32(rows);   // MatrixRows
        w.WriteInt32(rows);   // MatrixCols
        w.WriteInt32(1000);   // Cumulative
        w.WriteInt32(2000);   // TotalIterations
    };
    layerHead("Input", inputs, 0, 0);
    for (int i = 0; i < inputs; ++i) {
        w.WriteInt32(0);  // InputCount
        w.WriteInt32(0);  // HitCount
    }
    layerHead("Kohonen", static_cast<int>(cells.size()), 4, side);
    for (const Cell& c : cells) {
        w.WriteInt32(static_cast<std::int32_t>(c.Weights.size()));
        w.WriteInt32(c.Count + 1);  // HitCount
        w.WriteInt32(c.Count);
        w.WriteInt32(c.Gid);
        for (std::size_t i = 0; i < c.Weights.size(); ++i) {
            Text(w, "Input");
            w.WriteInt32(static_cast<std::int32_t>(i));
            w.WriteDouble(c.Weights[i]);
        }
    }
    return w.Buffer();
}

inline std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Smooth weights over a side x side map (what a trained map looks like), counts 1..23.
inline std::vector<Cell> SmoothCells(int side, int inputs) {
    std::vector<Cell> cells(std::size_t(side) * side);
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) {
            Cell& cell = cells[std::size_t(r) * side + c];
            const int n = r * side + c;
            cell.Count = 1 + (n * 7919) % 23;
            for (int i = 0; i < inputs; ++i) {
                cell.Weights.push_back(
                    0.5 + 0.4 * std::sin(r * (0.05 + 0.013 * i) + c * (0.07 - 0.005 * i) + i));
            }
        }
    }
    return cells;
}

inline std::unique_ptr<Network> LoadNet(const std::string& block) {
    auto net = std::make_unique<Network>();
    ByteReader r(Bytes(block));
    if (net->Load(r) != 0)
        return nullptr;
    return net;
}

// A base study for a map of `cells` cells and `vars` variables: record n + 1 holds
// count(n) records; record 0 the sum.
inline std::unique_ptr<VisStudy> BaseStudy(int cells, int vars,
                                           const std::function<int(int)>& count) {
    auto s = std::make_unique<VisStudy>(cells + 1, vars, vars);
    int total = 0;
    for (int n = 0; n < cells; ++n) {
        s->Segments[std::size_t(n) + 1].SelectedTotals[0] = count(n);
        total += count(n);
    }
    s->Segments[0].SelectedTotals[0] = total;
    return s;
}

}  // namespace fixtures
