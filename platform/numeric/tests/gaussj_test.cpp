// Gauss-Jordan elimination: solutions, inverses and singular systems.
#include <gtest/gtest.h>

#include <cmath>

#include "pf/numeric.h"

namespace {

// Fills an n x n matrix (from 1) from row-major values.
void Fill(NumMatrix& m, int n, const double* values) {
  for (int r = 1; r <= n; ++r) {
    for (int c = 1; c <= n; ++c) m[r][c] = values[(r - 1) * n + (c - 1)];
  }
}

TEST(Gaussj, SolvesAndInvertsWithRowExchanges) {
  // A zero on the diagonal forces pivoting away from the natural order.
  const double values[9] = {0.0, 2.0, 1.0, 1.0, -1.0, 3.0, 4.0, 1.0, -2.0};
  NumMatrix a(3, 3);
  Fill(a, 3, values);
  // b = A x with x = (1, -2, 3) and a second right-hand side with x = (0.5, 0, -1).
  NumMatrix b(3, 2);
  const double x1[3] = {1.0, -2.0, 3.0};
  const double x2[3] = {0.5, 0.0, -1.0};
  for (int r = 0; r < 3; ++r) {
    b[r + 1][1] = values[r * 3] * x1[0] + values[r * 3 + 1] * x1[1] + values[r * 3 + 2] * x1[2];
    b[r + 1][2] = values[r * 3] * x2[0] + values[r * 3 + 1] * x2[1] + values[r * 3 + 2] * x2[2];
  }
  ASSERT_EQ(gaussj(a.data(), 3, b.data(), 2), NUM_OK);
  for (int r = 0; r < 3; ++r) {
    EXPECT_NEAR(b[r + 1][1], x1[r], 1e-12) << "row " << r;
    EXPECT_NEAR(b[r + 1][2], x2[r], 1e-12) << "row " << r;
  }
  // a now holds the inverse: A x A^-1 = I.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double sum = 0.0;
      for (int k = 0; k < 3; ++k) sum += values[i * 3 + k] * a[k + 1][j + 1];
      EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-12) << i << "," << j;
    }
  }
}

TEST(Gaussj, InvertsWithoutRightHandSide) {
  const double values[4] = {4.0, 7.0, 2.0, 6.0};
  NumMatrix a(2, 2);
  Fill(a, 2, values);
  ASSERT_EQ(gaussj(a.data(), 2, nullptr, 0), NUM_OK);
  EXPECT_NEAR(a[1][1], 0.6, 1e-12);
  EXPECT_NEAR(a[1][2], -0.7, 1e-12);
  EXPECT_NEAR(a[2][1], -0.2, 1e-12);
  EXPECT_NEAR(a[2][2], 0.4, 1e-12);
}

TEST(Gaussj, ReportsSingularSystems) {
  struct Case {
    const char* name;
    double values[9];
  };
  const double nan = std::nan("");
  const Case cases[] = {
      {"two equal rows", {1, 2, 3, 1, 2, 3, 0, 1, 5}},
      {"a zero column", {1, 0, 3, 2, 0, 1, 4, 0, 5}},
      {"all zero", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"dependent rows", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"not a number", {nan, nan, nan, nan, nan, nan, nan, nan, nan}},
  };
  for (const Case& c : cases) {
    NumMatrix a(3, 3);
    Fill(a, 3, c.values);
    NumMatrix b(3, 1);
    EXPECT_EQ(gaussj(a.data(), 3, b.data(), 1), NUM_SINGULAR) << c.name;
  }
}

}  // namespace
