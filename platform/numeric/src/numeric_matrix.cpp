// Storage for matrices indexed from 1.
#include "pf/numeric.h"

// One zeroed block holds the elements; the spare row and column 0 keep indices from 1 in bounds.
NumMatrix::NumMatrix(std::size_t rows, std::size_t columns)
    : elements_((rows + 1) * (columns + 1), 0.0), rowPointers_(rows + 1, nullptr) {
  for (std::size_t r = 0; r <= rows; ++r) rowPointers_[r] = elements_.data() + r * (columns + 1);
}
