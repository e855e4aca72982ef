// The loop around the Levenberg-Marquardt routine: how a fit ends on small
// models whose course is known.
#include "colour/fit_driver.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace fit_driver_test {
namespace {

// y = a1 + a2 x.
void Line(double x, double a[], double* y, double dyda[], int) {
  *y = a[1] + a[2] * x;
  dyda[1] = 1.0;
  dyda[2] = x;
}

// y = a1 + a2 x with derivatives of the wrong sign: every step climbs.
void Misleading(double x, double a[], double* y, double dyda[], int) {
  *y = a[1] + a[2] * x;
  dyda[1] = -1.0;
  dyda[2] = -x;
}

// y = 5 whatever the parameters: every derivative 0.
void Flat(double, double[], double* y, double dyda[], int) {
  *y = 5.0;
  dyda[1] = dyda[2] = 0.0;
}

void NotANumber(double, double[], double* y, double dyda[], int) {
  *y = std::numeric_limits<double>::quiet_NaN();
  dyda[1] = dyda[2] = 1.0;
}

// Five points of y = 2 + 3x, two parameters starting at (1, 1).
struct SmallFit {
  explicit SmallFit(MrqModelFn funcs) : funcs_(funcs) {
    for (int i = 1; i <= 5; ++i) {
      x[i] = i - 1;
      y[i] = 2.0 + 3.0 * (i - 1);
      sig[i] = 1.0;
    }
    a[1] = a[2] = 1.0;
  }
  FitEnd Drive(int mostCalls = kFitMostCalls) {
    return DriveFit(
        FitProblem{x.data(), y.data(), sig.data(), 5, a.data(), ia.data(), 2, covar.data(), alpha.data(), funcs_},
        mostCalls);
  }
  MrqModelFn funcs_;
  NumVector x{5}, y{5}, sig{5}, a{2};
  std::vector<int> ia{0, 1, 1};
  NumMatrix covar{2, 2}, alpha{2, 2};
};

TEST(FitDriver, ALineIsFitted) {
  SmallFit fit(&Line);
  EXPECT_EQ(fit.Drive(), FitEnd::kConverged);
  EXPECT_NEAR(fit.a[1], 2.0, 1e-3);
  EXPECT_NEAR(fit.a[2], 3.0, 1e-3);
}

// Started at the exact solution, no step can lower chi-square: each is
// rejected and raises the damping until the bound ends the fit.
TEST(FitDriver, AFitStartedAtItsSolutionEndsAtTheDampingBound) {
  SmallFit fit(&Line);
  fit.a[1] = 2.0;
  fit.a[2] = 3.0;
  EXPECT_EQ(fit.Drive(), FitEnd::kConverged);
  EXPECT_EQ(fit.a[1], 2.0);
  EXPECT_EQ(fit.a[2], 3.0);
}

TEST(FitDriver, HowAFitEnds) {
  struct Case {
    const char* what;
    MrqModelFn funcs;
    int mostCalls;
    FitEnd end;
    double a1, a2;  // parameters afterwards when converged
  };
  const Case cases[] = {
      {"every step rejected: the start stands", &Misleading, kFitMostCalls, FitEnd::kConverged, 1.0, 1.0},
      {"singular from the start: the start stands", &Flat, kFitMostCalls, FitEnd::kConverged, 1.0, 1.0},
      {"chi-square not a number", &NotANumber, kFitMostCalls, FitEnd::kFailed, 0, 0},
      {"more calls than allowed", &Misleading, 5, FitEnd::kFailed, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SmallFit fit(c.funcs);
    EXPECT_EQ(fit.Drive(c.mostCalls), c.end);
    if (c.end == FitEnd::kConverged) {
      EXPECT_EQ(fit.a[1], c.a1);
      EXPECT_EQ(fit.a[2], c.a2);
    }
  }
}

}  // namespace
}  // namespace fit_driver_test
