// The Levenberg-Marquardt fit on models with known parameters.
#include <gtest/gtest.h>

#include <cmath>

#include "pf/numeric.h"

namespace {

// y = a1 exp(-a2 x) + a3.
void DecayModel(double x, double a[], double* y, double dyda[], int /*ma*/) {
  const double e = std::exp(-a[2] * x);
  *y = a[1] * e + a[3];
  // mrqcof picks these derivatives by parameter number, so a2's slot is filled even when a2 is
  // held fixed.
  dyda[1] = e;
  dyda[2] = -a[1] * x * e;
  dyda[3] = 1.0;
}

// y = a1 x^2 + a2 x.
void ParabolaModel(double x, double a[], double* y, double dyda[], int /*ma*/) {
  *y = a[1] * x * x + a[2] * x;
  dyda[1] = x * x;
  dyda[2] = x;
}

// Does not depend on its parameters: every derivative is 0.
void FlatModel(double /*x*/, double a[], double* y, double dyda[], int ma) {
  *y = 0.0;
  // Zero derivatives make the curvature matrix zero, and scaling its diagonal by 1 + alamda leaves
  // it zero, so gaussj finds no pivot.
  for (int k = 1; k <= ma; ++k) dyda[k] = 0.0 * a[k];
}

struct Data {
  explicit Data(int n) : x(n), y(n), sig(n), n(n) {}
  NumVector x, y, sig;
  int n;
};

// The samples carry no noise, so chi-square is 0 at the true parameters. With n = 40, x runs from
// 0.25 to 10.
Data Sample(MrqModelFn model, double* truth, int ma, int n) {
  Data d(n);
  NumVector dyda(ma);
  for (int i = 1; i <= n; ++i) {
    d.x[i] = 0.25 * i;
    model(d.x[i], truth, &d.y[i], dyda.data(), ma);
    d.sig[i] = 0.1;
  }
  return d;
}

// Runs the fit until chi-square stops changing on an accepted step, at most
// `limit` steps; answers the number of steps or -1 when a step failed.
int Fit(MrqState& state, Data& d, double* a, int* ia, int ma, NumMatrix& covar, NumMatrix& alpha, double* chisq,
        MrqModelFn model, int limit) {
  // A negative alamda makes the first call set up the state; that call also goes on to try a step
  // with 0.001.
  double alamda = -1.0;
  if (mrqmin(state, d.x.data(), d.y.data(), d.sig.data(), d.n, a, ia, ma, covar.data(), alpha.data(), chisq, model,
             &alamda) != NUM_OK)
    return -1;
  for (int step = 1; step <= limit; ++step) {
    const double before = *chisq;
    const double lambdaBefore = alamda;
    if (mrqmin(state, d.x.data(), d.y.data(), d.sig.data(), d.n, a, ia, ma, covar.data(), alpha.data(), chisq, model,
               &alamda) != NUM_OK)
      return -1;
    // A rejected step restores chi-square, so the difference alone would be 0 and look like
    // convergence; a lowered alamda shows that the step was accepted.
    if (alamda < lambdaBefore && std::fabs(before - *chisq) < 1e-14) {
      // The closing call with 0 inverts the unraised matrix into covar, spreads it over all
      // parameters and releases the state. It leaves a unchanged.
      alamda = 0.0;
      return mrqmin(state, d.x.data(), d.y.data(), d.sig.data(), d.n, a, ia, ma, covar.data(), alpha.data(), chisq,
                    model, &alamda) == NUM_OK
                 ? step
                 : -1;
    }
  }
  return limit;
}

TEST(Mrqmin, RecoversTheParametersOfAKnownModel) {
  double truth[4] = {0.0, 5.0, 1.3, 0.7};
  Data d = Sample(DecayModel, truth, 3, 40);
  // a1 must not start at 0: the derivative by a2 is -a1 x e, so its row and column would vanish
  // and the first solve would fail.
  double a[4] = {0.0, 1.0, 0.5, 0.0};
  int ia[4] = {0, 1, 1, 1};
  NumMatrix covar(3, 3), alpha(3, 3);
  MrqState state;
  double chisq = 0.0;
  const int steps = Fit(state, d, a, ia, 3, covar, alpha, &chisq, DecayModel, 500);
  ASSERT_GT(steps, 0);
  ASSERT_LT(steps, 500) << "did not converge";
  for (int k = 1; k <= 3; ++k) EXPECT_NEAR(a[k], truth[k], 1e-6) << "a" << k;
  EXPECT_LT(chisq, 1e-10);
  // The covariance is symmetric and positive on its diagonal.
  for (int j = 1; j <= 3; ++j) {
    EXPECT_GT(covar[j][j], 0.0);
    // gaussj does not exploit symmetry, so the two halves may differ by rounding.
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(covar[j][k], covar[k][j], 1e-9 * std::fabs(covar[j][j]));
  }
}

TEST(Mrqmin, KeepsFixedParametersAndZeroesTheirCovariance) {
  double truth[4] = {0.0, 5.0, 1.3, 0.7};
  Data d = Sample(DecayModel, truth, 3, 40);
  // a2 held at its true value, the others fitted.
  double a[4] = {0.0, 2.0, 1.3, 0.0};
  // Two parameters are fitted, so the solved matrix is 2 x 2. covsrt then moves its second row and
  // column to place 3, leaving the zeros at place 2.
  int ia[4] = {0, 1, 0, 1};
  NumMatrix covar(3, 3), alpha(3, 3);
  MrqState state;
  double chisq = 0.0;
  ASSERT_GT(Fit(state, d, a, ia, 3, covar, alpha, &chisq, DecayModel, 500), 0);
  EXPECT_NEAR(a[1], 5.0, 1e-9);
  // Exact equality holds because a fixed parameter is copied through the trial array and never has
  // a step added.
  EXPECT_EQ(a[2], 1.3);
  EXPECT_NEAR(a[3], 0.7, 1e-9);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(covar[2][k], 0.0);
    EXPECT_EQ(covar[k][2], 0.0);
  }
  EXPECT_GT(covar[1][1], 0.0);
  EXPECT_GT(covar[3][3], 0.0);
}

TEST(Mrqmin, TwoFitsStepInTurnWithoutDisturbingEachOther) {
  double decayTruth[4] = {0.0, 5.0, 1.3, 0.7};
  double parabolaTruth[3] = {0.0, -2.0, 3.0};
  Data decay = Sample(DecayModel, decayTruth, 3, 40);
  Data parabola = Sample(ParabolaModel, parabolaTruth, 2, 20);
  double a1[4] = {0.0, 1.0, 0.5, 0.0};
  // Starting from zeros works here because the parabola's derivatives do not depend on its
  // parameters.
  double a2[3] = {0.0, 0.0, 0.0};
  int ia1[4] = {0, 1, 1, 1};
  int ia2[3] = {0, 1, 1};
  NumMatrix covar1(3, 3), alpha1(3, 3), covar2(2, 2), alpha2(2, 2);
  MrqState s1, s2;
  double chisq1 = 0.0, chisq2 = 0.0, lambda1 = -1.0, lambda2 = -1.0;
  // Steps after convergence are harmless: one that does not lower chi-square leaves the parameters
  // alone and still answers NUM_OK.
  for (int step = 0; step < 200; ++step) {
    ASSERT_EQ(mrqmin(s1, decay.x.data(), decay.y.data(), decay.sig.data(), decay.n, a1, ia1, 3, covar1.data(),
                     alpha1.data(), &chisq1, DecayModel, &lambda1),
              NUM_OK);
    ASSERT_EQ(mrqmin(s2, parabola.x.data(), parabola.y.data(), parabola.sig.data(), parabola.n, a2, ia2, 2,
                     covar2.data(), alpha2.data(), &chisq2, ParabolaModel, &lambda2),
              NUM_OK);
  }
  EXPECT_NEAR(a1[1], 5.0, 1e-6);
  EXPECT_NEAR(a1[2], 1.3, 1e-6);
  EXPECT_NEAR(a1[3], 0.7, 1e-6);
  EXPECT_NEAR(a2[1], -2.0, 1e-9);
  EXPECT_NEAR(a2[2], 3.0, 1e-9);
}

TEST(Mrqmin, ReportsASingularSystemAndKeepsTheParameters) {
  Data d(5);
  for (int i = 1; i <= 5; ++i) {
    d.x[i] = i;
    d.y[i] = 0.0;
    d.sig[i] = 0.1;
  }
  double a[3] = {0.0, 0.25, -0.5};
  int ia[3] = {0, 1, 1};
  NumMatrix covar(2, 2), alpha(2, 2);
  MrqState state;
  // Starting at -1 shows that the 0 expected below was written by the call: model and data are
  // both 0, so every residual is 0.
  double chisq = -1.0;
  // Any negative value starts a fit, not just -1. The failed call leaves it at 0.001, so the
  // second call is not a new start.
  double alamda = -0.1;
  EXPECT_EQ(mrqmin(state, d.x.data(), d.y.data(), d.sig.data(), d.n, a, ia, 2, covar.data(), alpha.data(), &chisq,
                   FlatModel, &alamda),
            NUM_SINGULAR);
  // The solve fails before a trial is made, so the parameters keep their exact values.
  EXPECT_EQ(a[1], 0.25);
  EXPECT_EQ(a[2], -0.5);
  EXPECT_EQ(chisq, 0.0);
  // The state was released: a further step without a new start is refused.
  EXPECT_EQ(mrqmin(state, d.x.data(), d.y.data(), d.sig.data(), d.n, a, ia, 2, covar.data(), alpha.data(), &chisq,
                   FlatModel, &alamda),
            NUM_SINGULAR);
}

}  // namespace
