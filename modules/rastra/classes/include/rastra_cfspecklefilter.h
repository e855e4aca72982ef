#pragma once

// CFSpeckleFilter: a handle over a speckle filter in a pipe. The filter
// belongs to its pipe: deleting the handle leaves it working there.

#include "rastra_export.h"

class CISpeckleFilter;

class RASTRA_API CFSpeckleFilter {
 public:
  // `filter` is a CISpeckleFilter.
  explicit CFSpeckleFilter(void* filter);
  CFSpeckleFilter(const CFSpeckleFilter&) = delete;
  CFSpeckleFilter& operator=(const CFSpeckleFilter&) = delete;
  virtual ~CFSpeckleFilter();

  int GetLastError();
  int GetWarning(int restart);
  int CheckForWarning(int code);
  void InvokeErrorMessage(int code);

  void SetSpeckleSize(unsigned char size);
  unsigned char GetSpeckleSize();
  void EnableDespeckling(int enable);
  void EnableHoleFilling(int enable);

 private:
  CISpeckleFilter* m_filter;
};
