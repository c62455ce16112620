#pragma once
#include <cstdint>
#include <vector>

// The mean and covariance of records (vectors of equal length) added one at a time, and what
// a map needs from them: the total variance, against which a quantisation error is read, and
// the plane of the two leading principal components, on which a map can be laid out before
// training. Sums are taken about the first record, so values far from zero lose no precision,
// and in the order the records come.
class RecordMoments {
  public:
    explicit RecordMoments(int inputs);

    void Add(const double* x);
    std::int64_t GetCount() const { return Count_; }
    double Mean(int i) const;
    // Population covariance (divided by the count); 0 before any record.
    double Covariance(int i, int j) const;
    // The sum of the variances: the mean squared distance of the records to their mean.
    double TotalVariance() const;

    // The two leading principal axes: unit eigenvectors of the covariance with their standard
    // deviations (square roots of the eigenvalues, largest first). An axis with no variance
    // has deviation 0; with one input the second axis is all zero. The sign of each vector is
    // fixed so that its largest component (the first on a tie) is positive.
    struct Plane {
        std::vector<double> Mean;
        std::vector<double> First;
        std::vector<double> Second;
        double FirstDeviation = 0.0;
        double SecondDeviation = 0.0;
    };
    Plane PrincipalPlane() const;

  private:
    int Inputs_;
    std::int64_t Count_ = 0;
    std::vector<double> Origin_;
    std::vector<double> Sums_;
    std::vector<double> Products_;  // Inputs_ x Inputs_, upper triangle filled
};
