// Four marching dashed lines that form a rectangle or any quadrilateral:
// line 1 runs from corner 1 to corner 2, line 2 from 2 to 3, line 3 from 3
// to 4 and line 4 from 4 back to 1, so each corner belongs to the line that
// starts there. Moving restores all four old lines before any new one is
// saved, so no line saves another's dashes.
#pragma once

#include <array>

#include "tools/line_band.h"

class CQuadBand {
 public:
  CQuadBand() = default;
  CQuadBand(const CQuadBand&) = delete;
  CQuadBand& operator=(const CQuadBand&) = delete;

  int SetQuad(POINT p1, POINT p2, POINT p3, POINT p4);
  // The corners (left, top), (right, top), (right, bottom), (left, bottom).
  int SetRect(int left, int top, int right, int bottom);
  // A negative value reads line 1's flag; otherwise every line takes it
  // and 1 is given.
  int Enabled(int value);
  // Lines 1 to 4 in order, stopping at the first that fails; 0 when
  // disabled.
  int Draw(HDC dc);
  int Restore(HDC dc);
  // Reset of every line, then Save of lines 1 to 4.
  int Save(HDC dc);
  int Reset();
  // Restore of all lines, the new corners, Save of all, Draw of all; 0 when
  // disabled, else 1.
  int MoveQuad(HDC dc, POINT p1, POINT p2, POINT p3, POINT p4);
  int MoveRect(HDC dc, int left, int top, int right, int bottom);

  // Corner n (1 to 4): the start of line n.
  POINT Corner(int n) const { return m_lines[static_cast<std::size_t>(n - 1)].Start(); }
  // Line n (1 to 4).
  const CLineBand& Line(int n) const { return m_lines[static_cast<std::size_t>(n - 1)]; }

 private:
  std::array<CLineBand, 4> m_lines;
};
