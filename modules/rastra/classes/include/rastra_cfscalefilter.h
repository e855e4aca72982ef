#pragma once

// CFScaleFilter: a handle over a scale filter in a pipe. The filter belongs
// to its pipe: deleting the handle leaves it working there.

#include "rastra_export.h"

class CIScaleFilter;

class RASTRA_API CFScaleFilter {
 public:
  // `filter` is a CIScaleFilter.
  explicit CFScaleFilter(void* filter);
  CFScaleFilter(const CFScaleFilter&) = delete;
  CFScaleFilter& operator=(const CFScaleFilter&) = delete;
  virtual ~CFScaleFilter();

  int GetLastError();
  int GetWarning(int restart);
  int CheckForWarning(int code);
  void InvokeErrorMessage(int code);

  // Percentages for both directions.
  void SetScale(double horizontal, double vertical);

 private:
  CIScaleFilter* m_filter;
};
