/*
 * Checks RecordMoments by feeding fixed records through Add and comparing its count, means,
 * covariances, total variance and principal plane with hand-worked values; covariances divide by
 * the record count, not count minus one.
 */
#include "classlib/training/RecordMoments.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(RecordMoments, MeanCovarianceAndTotalVarianceOfAFewRecords) {
    RecordMoments m(2);
    EXPECT_EQ(m.TotalVariance(), 0.0);
    const double records[4][2] = {{1, 10}, {3, 10}, {1, 14}, {3, 14}};
    for (const auto& r : records)
        m.Add(r);
    EXPECT_EQ(m.GetCount(), 4);
    EXPECT_DOUBLE_EQ(m.Mean(0), 2);
    EXPECT_DOUBLE_EQ(m.Mean(1), 12);
    // X takes 1 and 3 twice each around mean 2, so squared deviations 1+1+1+1 over 4 records give
    // 1; Y deviates by 2, giving 4, and the total is their sum, 5.
    EXPECT_DOUBLE_EQ(m.Covariance(0, 0), 1);
    EXPECT_DOUBLE_EQ(m.Covariance(1, 1), 4);
    EXPECT_DOUBLE_EQ(m.Covariance(0, 1), 0);
    EXPECT_DOUBLE_EQ(m.TotalVariance(), 5);
}

TEST(RecordMoments, ThePrincipalPlaneOfRecordsOnKnownAxes) {
    // Records spread along (1, 2, 0) / sqrt 5 with deviation 3 and along (0, 0, 1) with
    // deviation 1, around (5, 6, 7); the sign makes the largest component positive.
    RecordMoments m(3);
    const double u[3] = {1 / std::sqrt(5.0), 2 / std::sqrt(5.0), 0};
    // The four records sit at plus or minus 3 along u and plus or minus 1 on the third axis, so
    // the deviations come out exactly 3 and 1.
    for (const double a : {-3.0, 3.0}) {
        for (const double b : {-1.0, 1.0}) {
            const double r[3] = {5 - a * u[0], 6 - a * u[1], 7 + b};
            m.Add(r);
        }
    }
    const RecordMoments::Plane p = m.PrincipalPlane();
    EXPECT_NEAR(p.FirstDeviation, 3, 1e-12);
    EXPECT_NEAR(p.SecondDeviation, 1, 1e-12);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(p.First[i], u[i], 1e-12);
        EXPECT_NEAR(p.Second[i], i == 2 ? 1 : 0, 1e-12);
        EXPECT_NEAR(p.Mean[i], 5 + i, 1e-12);
    }
}

TEST(RecordMoments, OneInputHasAFlatSecondAxis) {
    RecordMoments m(1);
    for (const double v : {0.2, 0.4, 0.6}) {
        m.Add(&v);
    }
    const RecordMoments::Plane p = m.PrincipalPlane();
    EXPECT_EQ(p.First, std::vector<double>{1.0});
    EXPECT_EQ(p.Second, std::vector<double>{0.0});
    EXPECT_EQ(p.SecondDeviation, 0.0);
    // 0.2, 0.4 and 0.6 deviate from 0.4 by 0.2, 0 and 0.2, so the squares sum to 0.08 over 3
    // records.
    EXPECT_NEAR(p.FirstDeviation, std::sqrt(0.08 / 3), 1e-12);
}

}  // namespace
