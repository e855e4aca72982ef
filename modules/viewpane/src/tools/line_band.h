// One marching dashed line drawn straight into the viewer's window: the
// pixels under it are saved first and written back when it moves or goes,
// so the image is never repainted for the overlay. Each Draw shifts the
// dashes by one pixel toward the start of the line.
#pragma once

#include <cstdint>
#include <vector>

#include "pf/gdi.h"

class CLineBand {
 public:
  // The colour of a dash pixel: white when bit kDashBit of (phase + index)
  // is set, else black, so runs of four of each march along the line.
  static constexpr std::uint32_t kDashBit = 4;

  CLineBand() = default;
  CLineBand(const CLineBand&) = delete;
  CLineBand& operator=(const CLineBand&) = delete;

  // Stores the ends only; 1.
  int Set(int x1, int y1, int x2, int y2);
  // Drops the saved pixels; 1.
  int Reset();
  // Reset, then Set; 1.
  int SetFresh(int x1, int y1, int x2, int y2);
  // A value of 0 or more sets the flag (nonzero means on) and gives 1; a
  // negative value reads the flag.
  int Enabled(int value);
  // Save, Restore, Draw, Move: 0 when disabled, else 1.
  int Save(HDC dc);
  int Restore(HDC dc);
  int Draw(HDC dc);
  // Restore, SetFresh with the new ends, Save, Draw.
  int Move(HDC dc, int x1, int y1, int x2, int y2);

  POINT Start() const { return POINT{m_x1, m_y1}; }
  POINT End() const { return POINT{m_x2, m_y2}; }
  int Count() const { return m_count; }
  std::int32_t Phase() const { return m_phase; }

 private:
  // Calls `visit(x, y, index)` for each point of the line, start in, end out.
  template <typename Visit>
  void Walk(Visit&& visit) const;

  std::int32_t m_enabled = 0;
  std::int32_t m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
  std::int32_t m_count = 0;
  std::int32_t m_phase = 0;
  // The colours under the line in walking order; CLR_INVALID marks a point
  // outside the window, which was not read and is not written back.
  std::vector<COLORREF> m_saved;
};
