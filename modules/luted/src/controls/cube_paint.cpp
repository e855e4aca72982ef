#include "cube_paint.h"

#include "cube_layout.h"

namespace {

constexpr int kEdgeSteps = 24;
constexpr int kEdgeWidth = 3;
constexpr int kCorners = 8;
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

// The hexagon of the HSV wheel: red, yellow, green, cyan, blue, magenta.
constexpr int kHexagon[][2] = {{5, 8}, {8, 4}, {4, 3}, {3, 2}, {2, 6}, {6, 5}};

int Channel(double value) { return static_cast<int>(value); }

// Corner n's neighbours: the next and previous of its face ring and the
// corner of the other ring at the same place.
void NeighboursOf(int n, int out[3]) {
  const int ring = n <= 4 ? 1 : 5;
  const int k = n - ring;
  out[0] = ring + (k + 1) % 4;
  out[1] = ring + (k + 3) % 4;
  out[2] = n <= 4 ? n + 4 : n - 4;
}

int OppositeOf(int n) {
  static constexpr int kOpposite[kCorners + 1] = {0, 7, 8, 5, 6, 3, 4, 1, 2};
  return kOpposite[n];
}

// The frame's corners by their number (1 to 8), and the farthest one.
struct Corners {
  CLutColor* at[kCorners + 1] = {};
  int farthest = 0;
};

Corners CornersOf(CLutEditCore& core) {
  Corners corners;
  CLutColorList& frame = core.GetFrameList();
  for (CLutColor* c = frame.GetAt(0); c; c = frame.GetAt(-1)) {
    const int n = c->GetIndex();
    if (n < 1 || n > kCorners) continue;
    if (!corners.farthest) corners.farthest = n;
    corners.at[n] = c;
  }
  return corners;
}

void Disc(HDC dc, int x, int y, int radius, COLORREF outline, COLORREF fill) {
  HPEN pen = ::CreatePen(PS_SOLID, 1, outline);
  HBRUSH brush = ::CreateSolidBrush(fill);
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  HGDIOBJ oldBrush = ::SelectObject(dc, brush);
  ::Ellipse(dc, x - radius, y - radius, x + radius + 1, y + radius + 1);
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(brush);
  ::DeleteObject(pen);
}

// The colour of segment `step` of the edge from P to Q: each channel of
// P's colour moved step/24 of the way to Q's, truncated as a whole (a
// falling channel is not rounded up).
COLORREF EdgeColour(const CLutColor& p, const CLutColor& q, int step) {
  const auto at = [step](double from, double to) { return Channel(from + step * (to - from) / kEdgeSteps); };
  return RGB(at(p.r, q.r), at(p.g, q.g), at(p.b, q.b));
}

// An edge in 24 segments shading from P's colour to Q's; false when both
// ends project onto the same point and nothing is drawn.
bool DrawEdge(HDC dc, const CubeScene& scene, const CLutColor* p, const CLutColor* q) {
  if (!p || !q) return false;
  const int px = Channel(p->x), py = Channel(p->y), qx = Channel(q->x), qy = Channel(q->y);
  if (px == qx && py == qy) return false;
  const double dx = q->x - p->x, dy = q->y - p->y;
  int x0 = static_cast<int>(scene.cx + p->x), y0 = static_cast<int>(scene.cy + p->y);
  for (int i = 0; i < kEdgeSteps; ++i) {
    const int x1 = static_cast<int>(scene.cx + p->x + (i + 1) * dx / kEdgeSteps);
    const int y1 = static_cast<int>(scene.cy + p->y + (i + 1) * dy / kEdgeSteps);
    const COLORREF colour = EdgeColour(*p, *q, i);
    HPEN pen = ::CreatePen(PS_SOLID, kEdgeWidth, colour);
    HGDIOBJ old = ::SelectObject(dc, pen);
    ::MoveToEx(dc, x0, y0, nullptr);
    ::LineTo(dc, x1, y1);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
    x0 = x1;
    y0 = y1;
  }
  return true;
}

// The three edges at the corner opposite the farthest one, and with
// `beyond` the edges from their other ends onwards.
void DrawNearEdges(HDC dc, const CubeScene& scene, const Corners& corners, bool beyond) {
  if (!corners.farthest) return;
  const int f = OppositeOf(corners.farthest);
  int next[3];
  NeighboursOf(f, next);
  for (int n : next) {
    if (!DrawEdge(dc, scene, corners.at[f], corners.at[n]) || !beyond) continue;
    int further[3];
    NeighboursOf(n, further);
    for (int m : further)
      if (m != f) DrawEdge(dc, scene, corners.at[n], corners.at[m]);
  }
}

bool Meets(const RECT& invalid, int x, int y, int reach) {
  return x + reach >= invalid.left && x - reach < invalid.right && y + reach >= invalid.top &&
         y - reach < invalid.bottom;
}

COLORREF ColourOf(const CLutColor& e) { return RGB(Channel(e.r), Channel(e.g), Channel(e.b)); }
COLORREF InverseOf(const CLutColor& e) {
  return RGB(255 - Channel(e.r), 255 - Channel(e.g), 255 - Channel(e.b));
}

bool IsShown(const CLutColor& entry, const CubeScene& scene) { return scene.band.Shows(Channel(entry.v)); }

void DrawDots(HDC dc, const RECT& invalid, CLutEditCore& core, const CubeScene& scene) {
  const int current = core.GetCurrentIndex();
  for (CLutColor* e = core.GetEntryAt(0); e; e = core.GetEntryAt(-1)) {
    if (!IsShown(*e, scene)) continue;
    const int r = CubeDotRadius(core, *e, scene);
    const int x = static_cast<int>(scene.cx + e->x), y = static_cast<int>(scene.cy + e->y);
    if (!Meets(invalid, x, y, r + 3)) continue;
    const int index = e->GetIndex();
    if (current >= 0 && index == current) Disc(dc, x, y, r + 3, kBlue, kRed);
    if (!scene.dragging && index == scene.hoveredIndex) Disc(dc, x, y, r + 1, kBlue, ColourOf(*e));
    Disc(dc, x, y, r, InverseOf(*e), ColourOf(*e));
    if (e->GetSelected()) Disc(dc, x, y, 3, InverseOf(*e), kBlue);
    if (e->GetProtected()) Disc(dc, x, y, 3, InverseOf(*e), kRed);
  }
}

}  // namespace

int CubeDotRadius(const CLutEditCore& core, const CLutColor& entry, const CubeScene& scene) {
  return cube_layout::DotRadius(entry.GetCount(), scene.sizeByCount, scene.dotScale, core.GetMaxCount());
}

void PaintCubeScene(HDC dc, const RECT& invalid, CLutEditCore& core, const CubeScene& scene) {
  HBRUSH face = ::CreateSolidBrush(::GetSysColor(COLOR_3DFACE));
  ::FillRect(dc, &invalid, face);
  ::DeleteObject(face);
  const Corners corners = CornersOf(core);
  if (scene.mode == cube_layout::kHsvWheel) {
    for (const auto& edge : kHexagon) DrawEdge(dc, scene, corners.at[edge[0]], corners.at[edge[1]]);
  } else {
    DrawNearEdges(dc, scene, corners, true);
  }
  DrawDots(dc, invalid, core, scene);
  if (scene.mode == cube_layout::kRgbCube) DrawNearEdges(dc, scene, corners, false);
}

int CubeEntryAt(CLutEditCore& core, const CubeScene& scene, int x, int y) {
  const int current = core.GetCurrentIndex();
  int hit = -1;
  int pos = 0;
  for (CLutColor* e = core.GetEntryAt(0); e; e = core.GetEntryAt(-1), ++pos) {
    if (!IsShown(*e, scene)) continue;
    int radius = CubeDotRadius(core, *e, scene);
    if (current >= 0 && e->GetIndex() == current) radius += 3;
    const int dx = x - (scene.cx + static_cast<int>(e->x)), dy = y - (scene.cy + static_cast<int>(e->y));
    if (dx * dx + dy * dy <= radius * radius) hit = pos;
  }
  return hit;
}

int CubeShownPositionOf(CLutEditCore& core, const CubeScene& scene, int index) {
  if (index < 0) return -1;
  int pos = 0;
  for (CLutColor* e = core.GetEntryAt(0); e; e = core.GetEntryAt(-1), ++pos) {
    if (e->GetIndex() == index) return IsShown(*e, scene) ? pos : -1;
  }
  return -1;
}
