#pragma once
#include <vector>

class Layer;

// A square map's weights as one array, for the trainings that move many cells a step with
// different strengths (a Gaussian neighbourhood) or set every cell at once (the batch map).
// The store is cell-blocked as the layer's (MapKernels.h), so the best-fit search is the
// layer's own: the same distances, added in the same order, and the same first-smallest rule.
//
// The neighbourhood of cells a and b is h = exp(-d^2 / (2 r^2)), d the distance of their
// (row, column) positions on the grid; it factors into a row part and a column part, which is
// how both updates compute it.
class Codebook {
  public:
    Codebook(int side, int inputs);

    int GetSide() const { return Side_; }
    int GetCells() const { return Side_ * Side_; }
    int GetInputs() const { return Inputs_; }
    double GetWeight(int cell, int input) const;
    void SetWeight(int cell, int input, double value);

    // The first GetInputs() weights of every cell of map (whose cells are this codebook's).
    void ReadFrom(const Layer& map);
    void WriteTo(Layer& map) const;

    // The cell nearest to x (the first in row-major order on a tie) and its squared distance.
    // nets is the caller's scratch, so many threads may search at once.
    int Best(const double* x, std::vector<double>& nets, double& distance) const;

    // One online step: every cell moves towards x by rate x h(winner, cell) at radius. Cells
    // where h has fallen below CUTOFF stay where they are.
    void Pull(const double* x, int winner, double radius, double rate);

    // One batch step. sums holds, per cell, the sum of the records whose best cell it was (cell
    // by cell, inputs consecutive) and counts their number. Every cell becomes the
    // h-weighted mean of all records; a cell no record reaches (every weight 0 after underflow)
    // keeps its weights.
    void Smooth(const std::vector<double>& sums, const std::vector<double>& counts, double radius);

    // Neighbourhood strength below which Pull leaves a cell alone.
    static constexpr double CUTOFF = 1e-3;

  private:
    // h along one axis for offsets 0..side-1 at radius.
    void FillAxis(double radius);
    long Offset(int cell, int input) const;

    int Side_;
    int Inputs_;
    std::vector<double> Store_;
    std::vector<double> Axis_;
    std::vector<double> Strength_;  // Pull's per-cell rates, zero outside the step's window
};
