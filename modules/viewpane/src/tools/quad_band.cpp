/*
 * Runs four line bands as one closed outline. Rectangles are turned into four corners and take the
 * same path as any quadrilateral, and the shared enabled flag decides whether saving and moving do
 * anything.
 */
#include "tools/quad_band.h"

int CQuadBand::SetQuad(POINT p1, POINT p2, POINT p3, POINT p4) {
  const std::array<POINT, 4> corners{p1, p2, p3, p4};
  for (std::size_t i = 0; i < 4; ++i) {
    // The remainder closes the outline: for i = 3 the end is corner 0.
    const POINT from = corners[i], to = corners[(i + 1) % 4];
    m_lines[i].Set(from.x, from.y, to.x, to.y);
  }
  return 1;
}

int CQuadBand::SetRect(int left, int top, int right, int bottom) {
  return SetQuad(POINT{left, top}, POINT{right, top}, POINT{right, bottom}, POINT{left, bottom});
}

int CQuadBand::Enabled(int value) {
  if (value < 0) return m_lines[0].Enabled(-1);
  for (CLineBand& line : m_lines) line.Enabled(value);
  return 1;
}

int CQuadBand::Draw(HDC dc) {
  for (CLineBand& line : m_lines) {
    if (!line.Draw(dc)) return 0;
  }
  return 1;
}

int CQuadBand::Restore(HDC dc) {
  for (CLineBand& line : m_lines) {
    if (!line.Restore(dc)) return 0;
  }
  return 1;
}

int CQuadBand::Save(HDC dc) {
  if (!Enabled(-1)) return 0;
  Reset();
  for (CLineBand& line : m_lines) {
    if (!line.Save(dc)) return 0;
  }
  return 1;
}

int CQuadBand::Reset() {
  for (CLineBand& line : m_lines) line.Reset();
  return 1;
}

int CQuadBand::MoveQuad(HDC dc, POINT p1, POINT p2, POINT p3, POINT p4) {
  if (!Enabled(-1)) return 0;
  Restore(dc);
  // The new ends are set after the restore, which needs the old ones, and all saves come before
  // the drawing, so no line saves a neighbour's new dashes.
  SetQuad(p1, p2, p3, p4);
  Save(dc);
  Draw(dc);
  return 1;
}

int CQuadBand::MoveRect(HDC dc, int left, int top, int right, int bottom) {
  return MoveQuad(dc, POINT{left, top}, POINT{right, top}, POINT{right, bottom}, POINT{left, bottom});
}
