#pragma once

// CFAlignmentFilter: a handle over an alignment filter in a pipe. The filter
// belongs to its pipe: deleting the handle leaves it working there.

#include "rastra_export.h"

class CIAlignmentFilter;

class RASTRA_API CFAlignmentFilter {
 public:
  // `filter` is a CIAlignmentFilter.
  explicit CFAlignmentFilter(void* filter);
  CFAlignmentFilter(const CFAlignmentFilter&) = delete;
  CFAlignmentFilter& operator=(const CFAlignmentFilter&) = delete;
  virtual ~CFAlignmentFilter();

  int GetLastError();
  int GetWarning(int restart);
  int CheckForWarning(int code);
  void InvokeErrorMessage(int code);

  int GetAlignedWidth();
  int GetAlignedHeight();

 private:
  CIAlignmentFilter* m_filter;
};
