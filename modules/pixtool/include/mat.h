// The calibration engine's dense matrix of doubles: one zero-filled heap
// block holding the sizes, a table of row pointers and the elements, row by
// row. Every matrix an operation answers is a new block owned by the caller,
// freed with MatFree.
#pragma once

#include <cstdint>
#include <memory>

struct Mat {
  std::int32_t rows;
  std::int32_t columns;
  double** rowTable;  // rows pointers; row r points to element (r, 0)
  double* data;       // rows x columns elements, row-major
};

// A new rows x columns matrix with every element 0.0; null for a negative
// size or when memory runs out.
Mat* MatCreate(std::int32_t rows, std::int32_t columns);
// Frees the block (null is accepted); 1.
std::int32_t MatFree(Mat* matrix);
// The element; indexes outside the matrix wrap around (-1 is the last row or
// column, rows is row 0). 0.0 for a null matrix or one without rows or columns.
double MatGet(const Mat* matrix, std::int32_t row, std::int32_t column);
// Stores the value and answers the element's previous value; an index outside
// the matrix changes nothing and answers 0.0.
double MatSet(Mat* matrix, std::int32_t row, std::int32_t column, double value);
// Copies every element, row by row, into the array; 1 (0 for a null argument).
std::int32_t MatToArray(const Mat* matrix, double* array);
// Sets every element, row by row, from the array; 1 (0 for a null argument).
std::int32_t MatFromArray(Mat* matrix, const double* array);
// left x right: needs as many right rows as left columns; null otherwise or
// when memory runs out. Sums run over k in increasing order.
Mat* MatMultiply(const Mat* left, const Mat* right);
// A new matrix of the same size and elements, or null.
Mat* MatCopy(const Mat* matrix);
// A new matrix holding the inverse; null when the matrix is not square,
// memory runs out or the determinant is exactly 0.0.
Mat* MatInverse(const Mat* matrix);
// Inverts the n x n matrix whose rows the table gives, in place, by
// Gauss-Jordan elimination with full pivoting; answers the determinant, 0.0
// when the matrix is singular (it is then left partly transformed).
double MatInvertInPlace(double** rows, std::int32_t n);

// Owns a matrix and frees it with MatFree.
struct MatFreer {
  void operator()(Mat* matrix) const { MatFree(matrix); }
};
using MatHolder = std::unique_ptr<Mat, MatFreer>;
