// One gamma (tone) curve as a table of bytes of whatever length the client
// gave, with a mark that says whether it still has to be sent to the
// scanner. Without a stored curve the table stands for the identity curve.
#pragma once

#include <memory>

#include "plexor_export.h"

class PLEXOR_API CSGammaTable {
 public:
  // No curve, marked changed.
  CSGammaTable();
  // The copy is always marked changed.
  CSGammaTable(const CSGammaTable& other);
  CSGammaTable& operator=(const CSGammaTable& other);
  virtual ~CSGammaTable();

  // Drops the curve; marked changed.
  void Reset();
  // Stores a copy of the curve. The same bytes as stored change nothing (the
  // mark keeps its state); anything else marks the table changed. A length
  // of 0, or a failed allocation, leaves no curve.
  void SetGammaTable(const unsigned char* data, int length);
  // Writes the curve expanded to `length` entries, every entry of the buffer:
  // without a curve the identity ramp 0..255 ({255} for one entry); a
  // shorter curve interpolated between its points, the tail after the last
  // whole step filled with its last value; a longer curve subsampled.
  void GetGammaTable(unsigned char* buffer, int length) const;

  int IsChanged() const { return m_changed; }
  void SetChanged() { m_changed = 1; }
  void ClearChanged() { m_changed = 0; }

  int GetSize() const { return m_size; }

 private:
  int m_changed = 1;
  int m_size = 0;
  std::unique_ptr<unsigned char[]> m_data;
};
