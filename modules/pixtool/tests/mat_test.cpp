// The dense matrix: element access, products and the in-place inverse.
#include "mat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace mat_test {

// Builds small matrices and checks layout, element access, products and inverses against values
// worked out by hand, then inverses of random matrices against the identity. Make hands the new
// matrix to a MatHolder, as the tests do with the results of MatMultiply, MatCopy and MatInverse.
// Values are given row by row and must number rows * columns, because MatFromArray receives only a
// pointer. Without values the matrix keeps the zeros it was created with.
MatHolder Make(std::int32_t rows, std::int32_t columns, std::initializer_list<double> values = {}) {
  MatHolder m(MatCreate(rows, columns));
  if (m && values.size() != 0) MatFromArray(m.get(), values.begin());
  return m;
}

TEST(Mat, CreateLaysOutOneZeroedBlock) {
  MatHolder m = Make(2, 3);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->rows, 2);
  EXPECT_EQ(m->columns, 3);
  // The row table begins directly behind the header, and each row pointer is a multiple of the
  // column count into data: row 1 starts at data + 3.
  EXPECT_EQ(static_cast<void*>(m->rowTable), static_cast<void*>(m.get() + 1));
  EXPECT_EQ(m->rowTable[0], m->data);
  EXPECT_EQ(m->rowTable[1], m->data + 3);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(m->data[i], 0.0);
  EXPECT_EQ(MatCreate(-1, 3), nullptr);
}

TEST(Mat, GetWrapsIndexesAround) {
  MatHolder m = Make(3, 3, {0, 1, 2, 10, 11, 12, 20, 21, 22});
  struct Case {
    int row, column;
    double expected;
  };
  // Indexes count modulo 3 and the result is never negative: -7 becomes 2, where the % operator
  // alone gives -1. So (-7, 8) reads (2, 2), which is 22.
  const Case cases[] = {{-1, 0, 20}, {4, 4, 11}, {-1, -1, 22}, {3, 0, 0}, {0, -4, 2}, {-7, 8, 22}, {1, 2, 12}};
  for (const Case& c : cases) EXPECT_EQ(MatGet(m.get(), c.row, c.column), c.expected) << c.row << "," << c.column;
}

TEST(Mat, GetOnAMatrixWithoutElementsAnswersZero) {
  // Such matrices can be created, but wrapping an index would mean a remainder by 0, so the empty
  // case has to be caught beforehand.
  for (auto [rows, columns] : {std::pair{0, 3}, std::pair{3, 0}, std::pair{0, 0}}) {
    MatHolder m = Make(rows, columns);
    ASSERT_TRUE(m);
    EXPECT_EQ(MatGet(m.get(), 1, 1), 0.0);
    EXPECT_EQ(MatGet(m.get(), -1, 0), 0.0);
  }
  EXPECT_EQ(MatGet(nullptr, 0, 0), 0.0);
}

TEST(Mat, SetAnswersThePreviousValueAndIgnoresOutsideIndexes) {
  // The 7 sits at (0, 0), where a wrapped (3, 0) or (0, 3) would land; MatSet must not wrap as
  // MatGet does.
  MatHolder m = Make(3, 3, {7, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(MatSet(m.get(), 3, 0, 5.0), 0.0);
  EXPECT_EQ(MatSet(m.get(), -1, 0, 5.0), 0.0);
  EXPECT_EQ(MatSet(m.get(), 0, 3, 5.0), 0.0);
  double all[9];
  MatToArray(m.get(), all);
  EXPECT_EQ(all[0], 7.0);
  for (int i = 1; i < 9; ++i) EXPECT_EQ(all[i], 0.0) << i;
  EXPECT_EQ(MatSet(m.get(), 0, 0, 5.0), 7.0);
  EXPECT_EQ(MatGet(m.get(), 0, 0), 5.0);
}

TEST(Mat, MultiplyNeedsRightRowsEqualToLeftColumns) {
  // The rows give 1 - 2 + 6 = 5, 4 - 5 + 12 = 11 and 7 - 8 + 20 = 19.
  MatHolder a = Make(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 10});
  MatHolder v = Make(3, 1, {1, -1, 2});
  MatHolder p(MatMultiply(a.get(), v.get()));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->rows, 3);
  EXPECT_EQ(p->columns, 1);
  EXPECT_EQ(MatGet(p.get(), 0, 0), 5.0);
  EXPECT_EQ(MatGet(p.get(), 1, 0), 11.0);
  EXPECT_EQ(MatGet(p.get(), 2, 0), 19.0);

  MatHolder w = Make(2, 1, {1, 1});
  EXPECT_EQ(MatMultiply(a.get(), w.get()), nullptr);
  // A non-square left factor: 2 x 3 times 3 x 1.
  MatHolder wide = Make(2, 3, {1, 0, 2, 0, 1, 1});
  MatHolder q(MatMultiply(wide.get(), v.get()));
  ASSERT_TRUE(q);
  EXPECT_EQ(q->rows, 2);
  EXPECT_EQ(MatGet(q.get(), 0, 0), 5.0);
  EXPECT_EQ(MatGet(q.get(), 1, 0), 1.0);
  // The same two factors the other way round do not fit: v has 1 column, wide has 2 rows.
  EXPECT_EQ(MatMultiply(v.get(), wide.get()), nullptr);
}

TEST(Mat, CopyIsANewBlockWithTheSameElements) {
  MatHolder a = Make(2, 2, {1, 2, 3, 4});
  MatHolder c(MatCopy(a.get()));
  ASSERT_TRUE(c);
  EXPECT_NE(c.get(), a.get());
  // Changing the original after the copy would show through if the copy's row table still pointed
  // into the old block.
  MatSet(a.get(), 0, 0, 9.0);
  EXPECT_EQ(MatGet(c.get(), 0, 0), 1.0);
  EXPECT_EQ(MatGet(c.get(), 1, 1), 4.0);
}

TEST(Mat, InverseRefusesSingularAndNonSquareMatrices) {
  MatHolder identity = Make(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1});
  MatHolder inverse(MatInverse(identity.get()));
  ASSERT_TRUE(inverse);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(MatGet(inverse.get(), i, j), i == j ? 1.0 : 0.0);
  // Two equal rows make the determinant 0, so there is no inverse and the result is null.
  MatHolder equalRows = Make(3, 3, {1, 2, 3, 1, 2, 3, 4, 5, 6});
  EXPECT_EQ(MatInverse(equalRows.get()), nullptr);
  MatHolder wide = Make(2, 3, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(MatInverse(wide.get()), nullptr);
}

TEST(Mat, InvertInPlaceOfAnExchangeIsItselfWithDeterminantMinusOne) {
  // The zero in the first diagonal place forces a row exchange before any division, and that
  // exchange turns the sign: 0 * 0 - 1 * 1 = -1.
  MatHolder m = Make(2, 2, {0, 1, 1, 0});
  // Works on the matrix itself through its row table: the elements are replaced by the inverse and
  // the determinant is returned.
  EXPECT_EQ(MatInvertInPlace(m->rowTable, 2), -1.0);
  EXPECT_EQ(MatGet(m.get(), 0, 0), 0.0);
  EXPECT_EQ(MatGet(m.get(), 0, 1), 1.0);
  EXPECT_EQ(MatGet(m.get(), 1, 0), 1.0);
  EXPECT_EQ(MatGet(m.get(), 1, 1), 0.0);
}

TEST(Mat, InvertInPlaceAnswersTheDeterminant) {
  // det = 2 * (3*4 - 1*0) - 0 + 1 * (0*0 - 3*5) = 24 - 15 = 9.
  MatHolder m = Make(3, 3, {2, 0, 1, 0, 3, 1, 5, 0, 4});
  EXPECT_NEAR(MatInvertInPlace(m->rowTable, 3), 9.0, 1e-12);
}

TEST(Mat, RandomMatricesTimesTheirInversesGiveTheIdentity) {
  // The fixed seed gives the same generator sequence each time, so a failing order and trial can
  // be repeated.
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> element(-10.0, 10.0);
  for (int order = 1; order <= 6; ++order) {
    for (int trial = 0; trial < 20; ++trial) {
      MatHolder m = Make(order, order);
      // The elements lie in one run without gaps, so a single index fills every row.
      for (int i = 0; i < order * order; ++i) m->data[i] = element(random);
      MatHolder inverse(MatInverse(m.get()));
      ASSERT_TRUE(inverse) << "order " << order;
      // Uses m again after the inversion, which works only because MatInverse leaves its argument
      // unchanged, unlike MatInvertInPlace.
      MatHolder product(MatMultiply(m.get(), inverse.get()));
      ASSERT_TRUE(product);
      for (int i = 0; i < order; ++i)
        for (int j = 0; j < order; ++j)
          EXPECT_NEAR(MatGet(product.get(), i, j), i == j ? 1.0 : 0.0, 1e-12)
              << "order " << order << " " << i << "," << j;
    }
  }
}

}  // namespace mat_test
