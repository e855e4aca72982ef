// The dense matrix: one heap block of header, row pointers and elements.
#include "mat.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

// Builds, multiplies and inverts dense matrices that each live in one zeroed heap block, so a
// single free releases header, row table and elements. MatCreate lays the block out; the copy, the
// product and the inverse all come from it, and the caller releases them with MatFree. Array
// copies run over the flat data while multiplication and inversion go through the row table. Both
// views reach the same doubles, so the row pointers must keep pointing into the block in row
// order.
bool HasElements(const Mat* matrix) { return matrix != nullptr && matrix->rows > 0 && matrix->columns > 0; }

std::size_t ElementCount(const Mat* matrix) {
  return static_cast<std::size_t>(matrix->rows) * static_cast<std::size_t>(matrix->columns);
}

// Brings an index into 0 .. size - 1 by whole turns of size.
std::int32_t WrapIndex(std::int32_t index, std::int32_t size) {
  // The remainder takes the sign of the index: with size 3, index 4 gives 1, while -1 gives -1 and
  // then 2. The size must be above 0, which MatGet ensures through HasElements.
  const std::int32_t rest = index % size;
  return rest < 0 ? rest + size : rest;
}

}  // namespace

Mat* MatCreate(std::int32_t rows, std::int32_t columns) {
  // Refused before the casts, where -1 would become a huge unsigned count. Zero is allowed and
  // gives a valid matrix without elements, not null.
  if (rows < 0 || columns < 0) return nullptr;
  const std::size_t rowCount = static_cast<std::size_t>(rows);
  const std::size_t elements = rowCount * static_cast<std::size_t>(columns);
  // Header, then the row pointers, then the elements (aligned for doubles on
  // every platform this builds for: pointers and doubles are both 8 bytes).
  static_assert(sizeof(double*) == sizeof(double) && sizeof(Mat) % sizeof(double) == 0);
  // A 2 x 3 matrix takes the header plus 2 pointers and 6 doubles, 64 bytes after the header.
  const std::size_t bytes = sizeof(Mat) + rowCount * sizeof(double*) + elements * sizeof(double);
  void* block = std::calloc(1, bytes);
  if (block == nullptr) return nullptr;
  auto* matrix = static_cast<Mat*>(block);
  matrix->rows = rows;
  matrix->columns = columns;
  matrix->rowTable = reinterpret_cast<double**>(matrix + 1);
  matrix->data = reinterpret_cast<double*>(matrix->rowTable + rowCount);
  // Rows follow each other without gaps: in a 2 x 3 matrix row 1 starts at data + 3.
  for (std::size_t r = 0; r < rowCount; ++r) matrix->rowTable[r] = matrix->data + r * static_cast<std::size_t>(columns);
  return matrix;
}

std::int32_t MatFree(Mat* matrix) {
  std::free(matrix);
  return 1;
}

double MatGet(const Mat* matrix, std::int32_t row, std::int32_t column) {
  if (!HasElements(matrix)) return 0.0;
  return matrix->rowTable[WrapIndex(row, matrix->rows)][WrapIndex(column, matrix->columns)];
}

double MatSet(Mat* matrix, std::int32_t row, std::int32_t column, double value) {
  // Unlike MatGet, an index out of range is refused, not wrapped. The 0.0 given back then looks
  // the same as a previous value of 0.0.
  if (matrix == nullptr || row < 0 || column < 0 || row >= matrix->rows || column >= matrix->columns) return 0.0;
  const double previous = matrix->rowTable[row][column];
  matrix->rowTable[row][column] = value;
  return previous;
}

// The array must have room for rows x columns doubles; they are written row by row.
std::int32_t MatToArray(const Mat* matrix, double* array) {
  if (matrix == nullptr || array == nullptr) return 0;
  const std::size_t count = ElementCount(matrix);
  for (std::size_t i = 0; i < count; ++i) array[i] = matrix->data[i];
  return 1;
}

std::int32_t MatFromArray(Mat* matrix, const double* array) {
  if (matrix == nullptr || array == nullptr) return 0;
  const std::size_t count = ElementCount(matrix);
  for (std::size_t i = 0; i < count; ++i) matrix->data[i] = array[i];
  return 1;
}

Mat* MatMultiply(const Mat* left, const Mat* right) {
  // A 2 x 3 matrix times a 3 x 4 one gives 2 x 4; the inner sizes must agree.
  if (left == nullptr || right == nullptr || right->rows != left->columns) return nullptr;
  Mat* product = MatCreate(left->rows, right->columns);
  if (product == nullptr) return nullptr;
  for (std::int32_t i = 0; i < left->rows; ++i) {
    for (std::int32_t j = 0; j < right->columns; ++j) {
      double sum = 0.0;
      for (std::int32_t k = 0; k < left->columns; ++k) sum += left->rowTable[i][k] * right->rowTable[k][j];
      product->rowTable[i][j] = sum;
    }
  }
  return product;
}

Mat* MatCopy(const Mat* matrix) {
  if (matrix == nullptr) return nullptr;
  Mat* copy = MatCreate(matrix->rows, matrix->columns);
  if (copy == nullptr) return nullptr;
  MatFromArray(copy, matrix->data);
  return copy;
}

Mat* MatInverse(const Mat* matrix) {
  if (matrix == nullptr || matrix->rows != matrix->columns) return nullptr;
  Mat* copy = MatCopy(matrix);
  if (copy == nullptr) return nullptr;
  // The inversion overwrites its input, so it runs on the copy and the caller's matrix stays as it
  // was. A 0 x 0 matrix also ends here, since an order of 0 answers 0.0.
  if (MatInvertInPlace(copy->rowTable, copy->rows) == 0.0) {
    MatFree(copy);
    return nullptr;
  }
  return copy;
}

// Gauss-Jordan inversion in place with full pivoting; gives the determinant, or 0.0 on failure.
// For {{0, 2}, {4, 0}} the first pivot is 4, the row exchange turns the 2 into -2, and the
// determinant is 4 x -2 = -8; undoing the exchange leaves {{0, 0.25}, {0.5, 0}}.
double MatInvertInPlace(double** a, std::int32_t n) {
  if (a == nullptr || n <= 0) return 0.0;
  const std::size_t order = static_cast<std::size_t>(n);
  std::unique_ptr<std::size_t[]> pivotRow(new (std::nothrow) std::size_t[order]);
  std::unique_ptr<std::size_t[]> pivotColumn(new (std::nothrow) std::size_t[order]);
  if (!pivotRow || !pivotColumn) return 0.0;

  double det = 1.0;
  for (std::size_t k = 0; k < order; ++k) {
    // Full pivot search: the first element of strictly largest magnitude.
    double pivot = a[k][k];
    pivotRow[k] = k;
    pivotColumn[k] = k;
    // Rows and columns before k already hold parts of the inverse, so the search leaves them out.
    for (std::size_t i = k; i < order; ++i) {
      for (std::size_t j = k; j < order; ++j) {
        if (std::fabs(a[i][j]) > std::fabs(pivot)) {
          pivot = a[i][j];
          pivotRow[k] = i;
          pivotColumn[k] = j;
        }
      }
    }
    det *= pivot;
    // Leaves before dividing by the pivot. The matrix is partly reduced by then, so the caller
    // must not use it after a 0.0.
    if (det == 0.0) return 0.0;

    // Exchanges carry a sign change, so det stays the determinant.
    if (pivotRow[k] != k) {
      for (std::size_t j = 0; j < order; ++j) {
        const double t = -a[k][j];
        a[k][j] = a[pivotRow[k]][j];
        a[pivotRow[k]][j] = t;
      }
    }
    if (pivotColumn[k] != k) {
      for (std::size_t i = 0; i < order; ++i) {
        const double t = -a[i][k];
        a[i][k] = a[i][pivotColumn[k]];
        a[i][pivotColumn[k]] = t;
      }
    }
    // The order of the next steps matters: the column becomes the negated factors first, the
    // elimination then needs the pivot row still undivided, and only afterwards is that row
    // divided.
    for (std::size_t i = 0; i < order; ++i) {
      if (i != k) a[i][k] = a[i][k] / (-pivot);
    }
    for (std::size_t i = 0; i < order; ++i) {
      const double t = a[i][k];
      for (std::size_t j = 0; j < order; ++j) {
        if (i != k && j != k) a[i][j] = t * a[k][j] + a[i][j];
      }
    }
    for (std::size_t j = 0; j < order; ++j) {
      if (j != k) a[k][j] = a[k][j] / pivot;
    }
    a[k][k] = 1.0 / pivot;
  }

  // Undo the exchanges in reverse order: a row exchange of the input is a
  // column exchange of the inverse and the other way round.
  for (std::size_t step = order - 1; step-- > 0;) {
    // Runs from order - 2 down to 0. The last step had a single candidate left and so never
    // exchanged anything.
    const std::size_t k = step;
    if (pivotColumn[k] != k) {
      for (std::size_t j = 0; j < order; ++j) {
        const double t = a[k][j];
        a[k][j] = -a[pivotColumn[k]][j];
        a[pivotColumn[k]][j] = t;
      }
    }
    if (pivotRow[k] != k) {
      for (std::size_t i = 0; i < order; ++i) {
        const double t = a[i][k];
        a[i][k] = -a[i][pivotRow[k]];
        a[i][pivotRow[k]] = t;
      }
    }
  }
  return det;
}
