/*
 * Works out where columns, bars, arrow and repaint strips lie and how scrolling and the wheel move
 * them, from the arguments alone and with no state kept here. ColumnAt is the inverse of the
 * header's ColumnLeft, so a change of the pitch has to be made in both.
 */
#include "histogram_layout.h"

#include <algorithm>

#include "pf/ui.h"

namespace histogram_layout {

int ColumnAt(int x, const Spacing& s) {
  if (x < s.gap) return -1;
  const int pitch = s.width + s.gap;
  if ((x - s.gap) % pitch >= s.width) return -1;
  return (x - s.gap) / pitch;
}

int PageOf(int clientWidth, const Spacing& s) { return clientWidth / (s.width + s.gap); }

int BarHeight(int count, int maxCount, int height, const Spacing& s) {
  if (count <= 0 || maxCount <= 0) return 0;
  // Height 200 and width 10 leave 160 pixels, so 50 of 200 gives 40; a full bar ends at kMargin
  // from the top.
  const int room = height - 4 * kMargin - 2 * s.width;
  if (room <= 0) return 0;
  return static_cast<int>(static_cast<double>(count) / maxCount * room);
}

void ArrowPolygon(int x, const Spacing& s, POINT (&corners)[7]) {
  const int w = s.width;
  const int t = ArrowShoulder(w);
  const int y = kMargin + 3;
  corners[0] = {x + t, y};
  corners[1] = {x + w - t, y};
  corners[2] = {x + w - t, y + 7};
  corners[3] = {x + w, y + 7};
  corners[4] = {x + w / 2, y + kArrowHeight};
  corners[5] = {x, y + 7};
  corners[6] = {x + t, y + 7};
}

RECT StripOf(int pos, int first, int height, const Spacing& s) {
  // Two pixels more on each side take in the frame: width 10, gap 5 and two columns on give 33 to
  // 47 around a column at 35.
  const int left = (s.width + s.gap) * (pos - first) + s.gap - 2;
  return RECT{left, 0, left + s.width + 4, height};
}

int ClampFirst(int first, int count, int page) {
  if (first + page > count) first = count - page;
  return std::max(first, 0);
}

int ScrollTarget(int code, int first, int track, int maximum, int page) {
  switch (code) {
    case SB_LINELEFT:
      return first - 1;
    case SB_LINERIGHT:
      return first <= maximum - page ? first + 1 : first;
    case SB_PAGELEFT:
      return std::max(first - page, 0);
    case SB_PAGERIGHT:
      // Negative for a list shorter than a page; SetFirstVisible then refuses it.
      return std::min(first + page, maximum - page + 1);
    case SB_THUMBTRACK:
      return track;
    default:
      return first;
  }
}

namespace {
bool Step(int& value, int low, int high, bool grow) {
  const int next = grow ? value + 1 : value - 1;
  if (next < low || next > high) return false;
  value = next;
  return true;
}
}  // namespace

bool WheelStep(Spacing& s, bool& widthFirst, bool grow) {
  bool changed;
  // The || stops at the first success, so one step changes one value: from 10/5, shrinking gives
  // 9/5, then 9/4.
  if (widthFirst)
    changed = Step(s.width, kMinBarWidth, kMaxBarWidth, grow) || Step(s.gap, kMinGap, kMaxGap, grow);
  else
    changed = Step(s.gap, kMinGap, kMaxGap, grow) || Step(s.width, kMinBarWidth, kMaxBarWidth, grow);
  widthFirst = !widthFirst;
  return changed;
}

}  // namespace histogram_layout
