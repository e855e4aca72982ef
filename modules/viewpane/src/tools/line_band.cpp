/*
 * Draws a dashed line over the window and takes it away again from a copy of the pixels beneath
 * it. Save, Restore and Draw all walk the same points through LineDDA, so an index into m_saved
 * names the same pixel as long as the ends stay unchanged.
 */
#include "tools/line_band.h"

#include <new>

template <typename Visit>
void CLineBand::Walk(Visit&& visit) const {
  // LineDDA takes a plain function and one LPARAM, so the visitor and its running index travel in
  // this struct.
  struct Walker {
    Visit* visit;
    int index;
  } walker{&visit, 0};
  ::LineDDA(
      m_x1, m_y1, m_x2, m_y2,
      [](int x, int y, LPARAM data) {
        auto* w = reinterpret_cast<Walker*>(data);
        (*w->visit)(x, y, w->index++);
      },
      reinterpret_cast<LPARAM>(&walker));
}

int CLineBand::Set(int x1, int y1, int x2, int y2) {
  m_x1 = x1;
  m_y1 = y1;
  m_x2 = x2;
  m_y2 = y2;
  return 1;
}

int CLineBand::Reset() {
  std::vector<COLORREF>().swap(m_saved);
  m_count = 0;
  return 1;
}

int CLineBand::SetFresh(int x1, int y1, int x2, int y2) {
  Reset();
  return Set(x1, y1, x2, y2);
}

int CLineBand::Enabled(int value) {
  if (value < 0) return m_enabled;
  m_enabled = value != 0 ? 1 : 0;
  return 1;
}

int CLineBand::Save(HDC dc) {
  if (!m_enabled) return 0;
  Reset();
  int points = 0;
  // The first walk counts the points to size the buffer.
  Walk([&](int, int, int) { ++points; });
  if (points <= 0) return 1;
  try {
    m_saved.resize(static_cast<std::size_t>(points));
  } catch (const std::bad_alloc&) {
    Reset();
    return 1;
  }
  m_count = points;
  // A point outside the window reads as CLR_INVALID and stays marked so.
  Walk([&](int x, int y, int i) { m_saved[static_cast<std::size_t>(i)] = ::GetPixel(dc, x, y); });
  return 1;
}

int CLineBand::Restore(HDC dc) {
  if (!m_enabled) return 0;
  if (m_count < 1) return 1;
  Walk([&](int x, int y, int i) {
    if (i >= m_count) return;
    const COLORREF colour = m_saved[static_cast<std::size_t>(i)];
    if (colour != CLR_INVALID) ::SetPixel(dc, x, y, colour);
  });
  return 1;
}

int CLineBand::Draw(HDC dc) {
  if (!m_enabled) return 0;
  const std::uint32_t phase = static_cast<std::uint32_t>(m_phase);
  m_phase = static_cast<std::int32_t>(phase + 1);
  Walk([&](int x, int y, int i) {
    // With phase 0, indices 0 to 3 are black and 4 to 7 white; with phase 1, index 3 is already
    // white.
    const bool white = ((phase + static_cast<std::uint32_t>(i)) & kDashBit) != 0;
    ::SetPixel(dc, x, y, white ? RGB(255, 255, 255) : RGB(0, 0, 0));
  });
  return 1;
}

int CLineBand::Move(HDC dc, int x1, int y1, int x2, int y2) {
  if (!m_enabled) return 0;
  // Restore needs the old ends and pixels, which SetFresh replaces.
  Restore(dc);
  SetFresh(x1, y1, x2, y2);
  Save(dc);
  Draw(dc);
  return 1;
}
