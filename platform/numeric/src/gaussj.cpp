// Gauss-Jordan elimination with full pivoting.
//
// Each pass picks, among the rows and columns not yet used as a pivot, the
// element of largest magnitude; its row is swapped onto the diagonal (the
// swap of rows is a swap of columns in the inverse, remembered and undone at
// the end), the pivot row is scaled to 1 and the pivot column cleared in all
// other rows. The right-hand sides go through the same row operations.
#include <cmath>
#include <utility>
#include <vector>

#include "pf/numeric.h"

int gaussj(double** a, int n, double** b, int m) {
  if (n <= 0) return NUM_OK;
  if (a == nullptr || (m > 0 && b == nullptr)) return NUM_SINGULAR;
  std::vector<int> pivotRowOf(static_cast<std::size_t>(n) + 1, 0);
  std::vector<int> pivotColumnOf(static_cast<std::size_t>(n) + 1, 0);
  std::vector<char> used(static_cast<std::size_t>(n) + 1, 0);

  for (int pass = 1; pass <= n; ++pass) {
    double largest = 0.0;
    int row = 0;
    int column = 0;
    for (int j = 1; j <= n; ++j) {
      if (used[j]) continue;
      for (int k = 1; k <= n; ++k) {
        if (used[k]) continue;
        const double magnitude = std::fabs(a[j][k]);
        if (magnitude > largest) {
          largest = magnitude;
          row = j;
          column = k;
        }
      }
    }
    // No non-zero element left (or only NaNs): no unique solution.
    if (row == 0 || !(largest > 0.0) || !std::isfinite(largest)) return NUM_SINGULAR;
    used[column] = 1;

    if (row != column) {
      for (int l = 1; l <= n; ++l) std::swap(a[row][l], a[column][l]);
      for (int l = 1; l <= m; ++l) std::swap(b[row][l], b[column][l]);
    }
    pivotRowOf[pass] = row;
    pivotColumnOf[pass] = column;

    const double inversePivot = 1.0 / a[column][column];
    a[column][column] = 1.0;
    for (int l = 1; l <= n; ++l) a[column][l] *= inversePivot;
    for (int l = 1; l <= m; ++l) b[column][l] *= inversePivot;

    for (int other = 1; other <= n; ++other) {
      if (other == column) continue;
      const double factor = a[other][column];
      a[other][column] = 0.0;
      for (int l = 1; l <= n; ++l) a[other][l] -= a[column][l] * factor;
      for (int l = 1; l <= m; ++l) b[other][l] -= b[column][l] * factor;
    }
  }

  // Undo the row swaps as column swaps of the inverse, last first.
  for (int pass = n; pass >= 1; --pass) {
    if (pivotRowOf[pass] != pivotColumnOf[pass]) {
      for (int k = 1; k <= n; ++k) std::swap(a[k][pivotRowOf[pass]], a[k][pivotColumnOf[pass]]);
    }
  }
  return NUM_OK;
}
