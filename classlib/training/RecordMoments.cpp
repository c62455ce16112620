/*
 * Gathers the means and covariances of scaled records one record at a time, and from them the
 * total variance and the plane of the two leading principal components. Every record is stored as
 * its difference from the first record added, so the sums stay small. Records must be added before
 * the queries, which return zeros while none has been added. PrincipalPlane builds the covariance
 * matrix, diagonalises it with JacobiEigen and takes the two columns with the largest eigenvalues.
 */
#include "classlib/training/RecordMoments.h"

#include <algorithm>
#include <cmath>

namespace {

// Eigenvalues (diagonal of a on return) and eigenvectors (columns of v) of the symmetric n x n
// matrix a by cyclic Jacobi rotations; a few sweeps reach machine precision for the sizes a
// map takes (at most 50 inputs).
void JacobiEigen(std::vector<double>& a, std::vector<double>& v, int n) {
    const auto at = [n](int r, int c) { return static_cast<std::size_t>(r) * n + c; };
    v.assign(static_cast<std::size_t>(n) * n, 0.0);
    for (int i = 0; i < n; ++i)
        v[at(i, i)] = 1.0;
    // Stops early only when every off-diagonal element is exactly zero; otherwise it returns after
    // 100 sweeps with whatever it has reached.
    for (int sweep = 0; sweep < 100; ++sweep) {
        double off = 0.0;
        for (int p = 0; p < n; ++p)
            for (int q = p + 1; q < n; ++q)
                off += a[at(p, q)] * a[at(p, q)];
        if (off == 0.0)
            return;
        for (int p = 0; p < n; ++p) {
            for (int q = p + 1; q < n; ++q) {
                const double apq = a[at(p, q)];
                if (apq == 0.0)
                    continue;
                const double theta = (a[at(q, q)] - a[at(p, p)]) / (2.0 * apq);
                // t is the smaller root of t^2 + 2 theta t - 1 = 0, the tangent of the rotation
                // that zeroes a[p][q], so the angle stays within 45 degrees. For example, equal
                // diagonals give theta 0, t 1 and c = s = 1/sqrt(2).
                const double t =
                    (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0);
                const double s = t * c;
                // Rotating the columns and then the rows applies J^T A J, which keeps a symmetric.
                // v collects the same rotations, so its columns become the eigenvectors.
                for (int k = 0; k < n; ++k) {
                    const double akp = a[at(k, p)];
                    const double akq = a[at(k, q)];
                    a[at(k, p)] = c * akp - s * akq;
                    a[at(k, q)] = s * akp + c * akq;
                }
                for (int k = 0; k < n; ++k) {
                    const double apk = a[at(p, k)];
                    const double aqk = a[at(q, k)];
                    a[at(p, k)] = c * apk - s * aqk;
                    a[at(q, k)] = s * apk + c * aqk;
                }
                for (int k = 0; k < n; ++k) {
                    const double vkp = v[at(k, p)];
                    const double vkq = v[at(k, q)];
                    v[at(k, p)] = c * vkp - s * vkq;
                    v[at(k, q)] = s * vkp + c * vkq;
                }
            }
        }
    }
}

std::vector<double> Column(const std::vector<double>& v, int n, int column) {
    std::vector<double> out(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        out[static_cast<std::size_t>(k)] = v[static_cast<std::size_t>(k) * n + column];
    // Flips the sign so that the component of largest magnitude is positive; a tie keeps the first
    // index. The direction then does not depend on the sign the rotations happen to produce.
    std::size_t largest = 0;
    for (std::size_t k = 1; k < out.size(); ++k) {
        if (std::fabs(out[k]) > std::fabs(out[largest]))
            largest = k;
    }
    if (out[largest] < 0)
        for (double& e : out)
            e = -e;
    return out;
}

}  // namespace

RecordMoments::RecordMoments(int inputs)
    : Inputs_(inputs),
      Origin_(static_cast<std::size_t>(inputs)),
      Sums_(static_cast<std::size_t>(inputs)),
      Products_(static_cast<std::size_t>(inputs) * static_cast<std::size_t>(inputs)) {}

void RecordMoments::Add(const double* x) {
    // The first record becomes the origin, so its own differences are all zero.
    if (Count_ == 0)
        std::copy_n(x, Inputs_, Origin_.begin());
    ++Count_;
    for (int i = 0; i < Inputs_; ++i) {
        const double di = x[i] - Origin_[static_cast<std::size_t>(i)];
        Sums_[static_cast<std::size_t>(i)] += di;
        double* row = &Products_[static_cast<std::size_t>(i) * Inputs_];
        // Only the upper triangle (j >= i) is summed, and Covariance swaps its indexes to read it.
        for (int j = i; j < Inputs_; ++j)
            row[j] += di * (x[j] - Origin_[static_cast<std::size_t>(j)]);
    }
}

double RecordMoments::Mean(int i) const {
    if (Count_ == 0)
        return 0.0;
    return Origin_[static_cast<std::size_t>(i)] + Sums_[static_cast<std::size_t>(i)] / Count_;
}

double RecordMoments::Covariance(int i, int j) const {
    if (Count_ == 0)
        return 0.0;
    if (i > j)
        std::swap(i, j);
    const double n = double(Count_);
    const double mi = Sums_[static_cast<std::size_t>(i)] / n;
    const double mj = Sums_[static_cast<std::size_t>(j)] / n;
    // Population covariance, divided by n and unchanged by the shift. For example, values 1 and 3
    // give origin 1, differences 0 and 2, sum 2 and product sum 4, so 4/2 - 1*1 = 1.
    return Products_[static_cast<std::size_t>(i) * Inputs_ + j] / n - mi * mj;
}

double RecordMoments::TotalVariance() const {
    double total = 0.0;
    for (int i = 0; i < Inputs_; ++i)
        total += std::max(0.0, Covariance(i, i));
    return total;
}

RecordMoments::Plane RecordMoments::PrincipalPlane() const {
    const int n = Inputs_;
    std::vector<double> a(static_cast<std::size_t>(n) * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            a[static_cast<std::size_t>(i) * n + j] = Covariance(i, j);
    std::vector<double> v;
    JacobiEigen(a, v, n);
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        order[static_cast<std::size_t>(i)] = i;
    // Largest eigenvalue first; equal ones keep their input order.
    std::stable_sort(order.begin(), order.end(), [&](int l, int r) {
        // After JacobiEigen the diagonal of a holds the eigenvalues.
        return a[static_cast<std::size_t>(l) * n + l] > a[static_cast<std::size_t>(r) * n + r];
    });
    Plane plane;
    for (int i = 0; i < n; ++i)
        plane.Mean.push_back(Mean(i));
    const auto deviation = [&](int k) {
        return std::sqrt(std::max(0.0, a[static_cast<std::size_t>(k) * n + k]));
    };
    plane.First = Column(v, n, order[0]);
    plane.FirstDeviation = deviation(order[0]);
    if (n > 1) {
        plane.Second = Column(v, n, order[1]);
        plane.SecondDeviation = deviation(order[1]);
    } else {
        // With one input the second direction is a single zero, and SecondDeviation keeps its
        // initial value.
        plane.Second.assign(1, 0.0);
    }
    return plane;
}
