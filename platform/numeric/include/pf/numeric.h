// Least-squares routines: Gauss-Jordan elimination with full pivoting and the
// Levenberg-Marquardt fit of a model that is nonlinear in its parameters.
//
// Calling contract: every vector and matrix is indexed from 1 (x[1] is the
// first data point, a[1] the first parameter, covar[1][1] the first element),
// every number is a double except the counts and the flags ia. NumVector and
// NumMatrix allocate storage of that shape; element 0 of each is unused.
//
// The fit keeps what it carries from one call to the next in an MrqState,
// one object per fit, so that several fits may run side by side.
// No routine here ends the process: a singular system is reported by the
// result.
#pragma once

#include <cstddef>
#include <vector>

#include "pf_numeric_export.h"

// Result of the routines.
enum NumStatus : int {
  NUM_SINGULAR = 0,  // the system has no unique solution; outputs not usable
  NUM_OK = 1,
};

// A vector of doubles with elements 1 to n (element 0 is unused).
class PF_NUMERIC_API NumVector {
 public:
  explicit NumVector(std::size_t n) : elements_(n + 1, 0.0) {}
  double* data() { return elements_.data(); }  // data()[1] is the first element
  double& operator[](std::size_t i) { return elements_[i]; }
  std::size_t size() const { return elements_.size() - 1; }

 private:
  std::vector<double> elements_;
};

// A rows x columns matrix of doubles with elements [1..rows][1..columns].
class PF_NUMERIC_API NumMatrix {
 public:
  NumMatrix(std::size_t rows, std::size_t columns);
  NumMatrix(const NumMatrix&) = delete;
  NumMatrix& operator=(const NumMatrix&) = delete;
  double** data() { return rowPointers_.data(); }  // data()[1][1] is the first element
  double* operator[](std::size_t row) { return rowPointers_[row]; }

 private:
  std::vector<double> elements_;
  std::vector<double*> rowPointers_;
};

// Solves a x = b for the m right-hand sides in b[1..n][1..m] and inverts
// a[1..n][1..n], both in place: a receives the inverse, b the solutions.
// With m = 0 the matrix is only inverted (b may be null). NUM_SINGULAR when
// the matrix is singular (a and b are then partly transformed).
PF_NUMERIC_API int gaussj(double** a, int n, double** b, int m);

// The model of a fit: y = model(x, a) and dyda[k] = d model / d a[k] for
// k = 1 to ma (a and dyda indexed from 1).
using MrqModelFn = void (*)(double x, double a[], double* y, double dyda[], int ma);

class MrqState;

// Sets up the curvature matrix alpha[1..mfit][1..mfit], the vector
// beta[1..mfit] and chi-square of the model at a, over the fitted
// parameters (ia[k] != 0). dyda[1..ma] is the caller's scratch vector.
PF_NUMERIC_API void mrqcof(double x[], double y[], double sig[], int ndata, double a[], int ia[], int ma,
                           double** alpha, double beta[], double* chisq, MrqModelFn funcs, double dyda[]);

// Spreads the mfit x mfit covariance of the fitted parameters in
// covar[1..ma][1..ma] to the places of all ma parameters; the rows and
// columns of the parameters held fixed become 0.
PF_NUMERIC_API void covsrt(double** covar, int ma, int ia[], int mfit);

// One step of the Levenberg-Marquardt fit of the model funcs to the data
// points (x[i], y[i]) with standard deviations sig[i], i = 1 to ndata; the
// parameters a[k] with ia[k] != 0 are fitted, the others kept.
// First call with *alamda < 0: sets the fit up (alamda becomes 0.001).
// Each further call tries one step: when chi-square falls the step is taken
// (a, alpha, *chisq updated, alamda divided by 10), else alamda is
// multiplied by 10 and *chisq keeps the best value. The last call, with
// *alamda == 0, leaves the covariance matrix in covar and the curvature
// matrix in alpha and releases the state.
// NUM_SINGULAR when the system of a step is singular: a, alpha and *chisq
// then keep the last accepted values and the state is released (the next
// call must start a new fit with *alamda < 0).
PF_NUMERIC_API int mrqmin(MrqState& state, double x[], double y[], double sig[], int ndata, double a[], int ia[],
                          int ma, double** covar, double** alpha, double* chisq, MrqModelFn funcs, double* alamda);

// What one Levenberg-Marquardt fit carries between calls of mrqmin.
class PF_NUMERIC_API MrqState {
 public:
  MrqState() = default;
  MrqState(const MrqState&) = delete;
  MrqState& operator=(const MrqState&) = delete;

 private:
  friend int mrqmin(MrqState& state, double x[], double y[], double sig[], int ndata, double a[], int ia[], int ma,
                    double** covar, double** alpha, double* chisq, MrqModelFn funcs, double* alamda);
  int mfit_ = 0;
  double ochisq_ = 0.0;
  std::vector<double> atry_, beta_, da_, dyda_;
  std::vector<double> oneda_;  // mfit x 1, from 1
  std::vector<double*> onedaRows_;
};
