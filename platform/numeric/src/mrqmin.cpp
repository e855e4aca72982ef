// The Levenberg-Marquardt fit: mrqcof sets up the linearised normal
// equations at the current parameters, mrqmin solves them with the diagonal
// raised by the factor (1 + alamda) and keeps a step only when chi-square
// falls, covsrt spreads the covariance of the fitted parameters back to the
// places of all parameters.
#include <algorithm>
#include <utility>

#include "pf/numeric.h"

void mrqcof(double x[], double y[], double sig[], int ndata, double a[], int ia[], int ma, double** alpha,
            double beta[], double* chisq, MrqModelFn funcs, double dyda[]) {
  int mfit = 0;
  for (int j = 1; j <= ma; ++j) {
    if (ia[j] != 0) ++mfit;
  }
  for (int j = 1; j <= mfit; ++j) {
    for (int k = 1; k <= j; ++k) alpha[j][k] = 0.0;
    beta[j] = 0.0;
  }
  *chisq = 0.0;
  for (int i = 1; i <= ndata; ++i) {
    double model = 0.0;
    funcs(x[i], a, &model, dyda, ma);
    const double weight = 1.0 / (sig[i] * sig[i]);
    const double residual = y[i] - model;
    int j = 0;
    for (int l = 1; l <= ma; ++l) {
      if (ia[l] == 0) continue;
      const double weighted = dyda[l] * weight;
      ++j;
      int k = 0;
      for (int p = 1; p <= l; ++p) {
        if (ia[p] != 0) alpha[j][++k] += weighted * dyda[p];
      }
      beta[j] += residual * weighted;
    }
    *chisq += residual * residual * weight;
  }
  // Only the lower triangle was summed; the matrix is symmetric.
  for (int j = 2; j <= mfit; ++j) {
    for (int k = 1; k < j; ++k) alpha[k][j] = alpha[j][k];
  }
}

void covsrt(double** covar, int ma, int ia[], int mfit) {
  for (int i = mfit + 1; i <= ma; ++i) {
    for (int j = 1; j <= i; ++j) covar[i][j] = covar[j][i] = 0.0;
  }
  int k = mfit;
  for (int j = ma; j >= 1; --j) {
    if (ia[j] == 0) continue;
    for (int i = 1; i <= ma; ++i) std::swap(covar[i][k], covar[i][j]);
    for (int i = 1; i <= ma; ++i) std::swap(covar[k][i], covar[j][i]);
    --k;
  }
}

namespace {

void Release(std::vector<double>& v) { std::vector<double>().swap(v); }

}  // namespace

int mrqmin(MrqState& state, double x[], double y[], double sig[], int ndata, double a[], int ia[], int ma,
           double** covar, double** alpha, double* chisq, MrqModelFn funcs, double* alamda) {
  const std::size_t slots = static_cast<std::size_t>(std::max(ma, 0)) + 1;
  if (*alamda < 0.0) {
    state.atry_.assign(slots, 0.0);
    state.beta_.assign(slots, 0.0);
    state.da_.assign(slots, 0.0);
    state.dyda_.assign(slots, 0.0);
    state.mfit_ = 0;
    for (int j = 1; j <= ma; ++j) {
      if (ia[j] != 0) ++state.mfit_;
    }
    // The right-hand side of gaussj: an mfit x 1 matrix from 1.
    state.oneda_.assign(static_cast<std::size_t>(state.mfit_ + 1) * 2, 0.0);
    state.onedaRows_.assign(static_cast<std::size_t>(state.mfit_) + 1, nullptr);
    for (int j = 0; j <= state.mfit_; ++j) state.onedaRows_[j] = state.oneda_.data() + 2 * j;
    *alamda = 0.001;
    mrqcof(x, y, sig, ndata, a, ia, ma, alpha, state.beta_.data(), chisq, funcs, state.dyda_.data());
    state.ochisq_ = *chisq;
    for (int j = 1; j <= ma; ++j) state.atry_[j] = a[j];
  }
  const int mfit = state.mfit_;
  auto releaseState = [&state]() {
    Release(state.atry_);
    Release(state.beta_);
    Release(state.da_);
    Release(state.dyda_);
    Release(state.oneda_);
    std::vector<double*>().swap(state.onedaRows_);
    state.mfit_ = 0;
  };
  if (state.onedaRows_.empty()) return NUM_SINGULAR;  // no fit set up

  // The augmented normal equations of this step.
  for (int j = 1; j <= mfit; ++j) {
    for (int k = 1; k <= mfit; ++k) covar[j][k] = alpha[j][k];
    covar[j][j] = alpha[j][j] * (1.0 + *alamda);
    state.onedaRows_[j][1] = state.beta_[j];
  }
  if (gaussj(covar, mfit, state.onedaRows_.data(), 1) != NUM_OK) {
    *chisq = state.ochisq_;
    releaseState();
    return NUM_SINGULAR;
  }
  for (int j = 1; j <= mfit; ++j) state.da_[j] = state.onedaRows_[j][1];

  if (*alamda == 0.0) {
    covsrt(covar, ma, ia, mfit);
    covsrt(alpha, ma, ia, mfit);
    releaseState();
    return NUM_OK;
  }

  int j = 0;
  for (int l = 1; l <= ma; ++l) {
    if (ia[l] != 0) state.atry_[l] = a[l] + state.da_[++j];
  }
  // Trial: covar and da receive the trial's curvature and gradient.
  mrqcof(x, y, sig, ndata, state.atry_.data(), ia, ma, covar, state.da_.data(), chisq, funcs, state.dyda_.data());
  if (*chisq < state.ochisq_) {
    *alamda *= 0.1;
    state.ochisq_ = *chisq;
    for (int r = 1; r <= mfit; ++r) {
      for (int k = 1; k <= mfit; ++k) alpha[r][k] = covar[r][k];
      state.beta_[r] = state.da_[r];
    }
    for (int l = 1; l <= ma; ++l) a[l] = state.atry_[l];
  } else {
    *alamda *= 10.0;
    *chisq = state.ochisq_;
  }
  return NUM_OK;
}
