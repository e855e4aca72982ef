// A filter that removes black specks and fills white holes in a bilevel
// line stream with the core's speckle removal module. It holds a delay line
// of size + 1 lines: the first size + 1 lines are held back (Put 0, error
// 0) and the flush hands the last size + 1 out. Lines of other types pass
// through unchanged.
//
// The module's state is process-wide: one speckle filter at a time; Open
// resets it and the destructor releases it.
#pragma once

#include "rastra_ci.h"
#include "rastra_export.h"
#include "rastra_filter.h"

class RASTRA_API CISpeckleFilter : public CIFilter {
 public:
  CISpeckleFilter();
  ~CISpeckleFilter() override;

  void SetSpeckleSize(unsigned char size) { m_size = size; }
  unsigned char GetSpeckleSize() const { return m_size; }
  // Nonzero switches despeckling (flag bit 0) or hole filling (bit 1) on.
  void EnableDespeckling(int on);
  void EnableHoleFilling(int on);
  int GetFlags() const { return m_flags; }

  int Open() override;
  // 1 when a line was passed on; 0 with error CI_ERR_NONE (0) while the delay line fills;
  // 0 with error CI_ERR_WRITE (7) (full disk) or CI_ERR_LIBC (3) when the module failed; 0 with the next
  // filter's code when it failed.
  int Put(CIImageData* line) override;
  // Hands out one held line: 1; 0 with error CI_ERR_END_OF_DATA (8) when none is left.
  int Process() override;

 private:
  int FlagsInForce(int size) const { return size > 0 ? m_flags : 0; }

  unsigned char m_size = 0;
  int m_flags = 0;
  int m_sizeInForce = 0;
  ci_pixdesc m_desc{};
  CIImageData m_out;
  bool m_haveLine = false;
};
