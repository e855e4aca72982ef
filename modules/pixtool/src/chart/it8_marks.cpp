// The mark search: a diagonal walk from the image's top-left corner to the
// frame, edge following to its four corners, the geometry check and the
// orientation test.
#include "chart/it8_marks.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "chart/it8_points_file.h"
#include "chart/sheet_windows.h"
#include "log/debug_log.h"

namespace {

// The diagonal walk keeps this far from the image's right and bottom border.
constexpr std::int32_t kDiagonalBorder = 15;
// A point darker than this, in a window darker than this, may set the walk's threshold.
constexpr std::int32_t kDarkCandidate = 100;
// Thresholds are 7/10 of the brightness beside the point.
constexpr std::int32_t kThresholdTenths = 7;
// The windows that set the thresholds lie this far from the point.
constexpr std::int32_t kThresholdOffset = 10;

__attribute__((format(printf, 1, 2))) void LogLine(const char* format, ...) {
  char text[128];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  if (length >= 0) DebugLogWrite(text);
}

std::int32_t ThresholdBeside(const PxSheetImage* image, std::int64_t x, std::int64_t y) {
  return kThresholdTenths * SheetGrey8(image, x, y) / 10;
}

// One step of edge following across the line's direction: from `across`,
// moves to the darkest of the four pixels across - 2 .. across + 1 (the first
// of equal ones), then tries the neighbours after and before it. True when
// the line goes on; `grey(a)` reads the pixel at position a across the line.
// When the line has ended `across` stays where the line was: among pixels
// that are all light the first of equal ones lies two pixels off the line,
// and an end point moved there starts the next search beside the frame.
template <typename Grey>
bool FollowAcross(std::int32_t threshold, std::int32_t* across, Grey grey) {
  std::int32_t best = *across - 2;
  std::int32_t bestGrey = grey(best);
  for (std::int32_t a = *across - 1; a <= *across + 1; ++a) {
    const std::int32_t g = grey(a);
    if (g < bestGrey) {
      best = a;
      bestGrey = g;
    }
  }
  for (const std::int32_t candidate : {best, best + 1, best - 1}) {
    if (grey(candidate) < threshold) {
      *across = candidate;
      return true;
    }
  }
  return false;
}

// Follows a line along one axis (`vertical`: along y, else along x; `step`
// -1 towards 0, +1 away from it) until it ends: 1 with the last pixel of
// the line, 0 when the line reaches the image's border. A start on or
// beyond that border answers at once.
std::int32_t FollowLine(const PxSheetImage* image, std::int32_t threshold, PxCcPoint* point, bool vertical,
                        std::int32_t step) {
  const std::int32_t limit = vertical ? image->height : image->width;
  const auto outside = [&](std::int32_t along) { return step < 0 ? along <= 0 : along >= limit; };
  const auto grey = [&](std::int32_t along, std::int32_t across) {
    return vertical ? SheetGrey(image, across, along) : SheetGrey(image, along, across);
  };
  std::int32_t along = vertical ? point->y : point->x;
  std::int32_t across = vertical ? point->x : point->y;
  if (outside(along)) return 1;
  for (along += step;; along += step) {
    if (outside(along)) return 0;
    if (grey(along, across) <= threshold) continue;
    if (FollowAcross(threshold, &across, [&](std::int32_t a) { return grey(along, a); })) continue;
    along -= step;
    *point = vertical ? PxCcPoint{across, along} : PxCcPoint{along, across};
    return 1;
  }
}

using EdgeStep = std::int32_t (*)(const PxSheetImage*, std::int32_t, PxCcPoint*);
struct NamedStep {
  const char* name;
  EdgeStep step;
};
// The way to a corner: the first step gives x and y, the second one
// coordinate (x when `secondGivesX`, else y).
struct CornerRoute {
  NamedStep first;
  NamedStep second;
  bool secondGivesX;
};

// Runs one edge-following step with its log lines; the point reached is logged whatever the outcome.
std::int32_t LoggedStep(const NamedStep& step, const PxSheetImage* image, std::int32_t threshold, PxCcPoint* point) {
  LogLine("%s\n", step.name);
  const std::int32_t found = step.step(image, threshold, point);
  LogLine("x: %4d, y: %4d\n", point->x, point->y);
  return found;
}

bool FindCorner(const PxSheetImage* image, std::int32_t threshold, const CornerRoute& route, PxCcPoint start,
                PxCcPoint* corner) {
  PxCcPoint reached = start;
  if (!LoggedStep(route.first, image, threshold, &reached)) return false;
  PxCcPoint side = reached;
  if (!LoggedStep(route.second, image, threshold, &side)) return false;
  *corner = route.secondGivesX ? PxCcPoint{side.x, reached.y} : PxCcPoint{reached.x, side.y};
  return true;
}

// The diagonal walk from (0, 0), x by 1 and y by 2, to the first point darker
// than 7/10 of the brightness 10 pixels further in; false when it leaves the image.
bool FindBorder(const PxSheetImage* image, PxCcPoint* point) {
  std::int32_t threshold = 0;
  std::int32_t g = 0;
  std::int64_t x = 0, y = 0;
  for (;; x += 1, y += 2) {
    if (x > static_cast<std::int64_t>(image->width) - kDiagonalBorder ||
        y > static_cast<std::int64_t>(image->height) - kDiagonalBorder) {
      return false;
    }
    g = SheetGrey(image, x, y);
    if (threshold == 0 && g < kDarkCandidate && SheetGrey8(image, x, y) < kDarkCandidate) {
      threshold = ThresholdBeside(image, x + kThresholdOffset, y + kThresholdOffset);
    }
    if (g < threshold) break;
  }
  LogLine("Fidus Border: i:%4d nTH:%4d x:%4d y:%4d \n", g, threshold, static_cast<int>(x), static_cast<int>(y));
  *point = PxCcPoint{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
  return true;
}

// Each mark takes the value of the one `places` further on.
void RotateMarks(PxCcPoint marks[4], int places) {
  PxCcPoint rotated[4];
  for (int i = 0; i < 4; ++i) rotated[i] = marks[(i + places) % 4];
  for (int i = 0; i < 4; ++i) marks[i] = rotated[i];
}

// True when the two spots near the list's first and last mark, in row 0 of
// the grid, read alike. The spots lie 1/72 of the long side in from the
// corner along the long side and 1/48 of the short side along the short
// side, both taken along the list's own sides: a list that begins at a side
// corner of the sheet (a sheet turned by a quarter) puts them into the grey
// scale's white and black ends, never onto the corners themselves.
bool OrientationRight(const PxSheetImage* image, const PxCcPoint marks[4]) {
  const auto fraction = [](std::int64_t from, std::int64_t to, std::int64_t parts) { return (to - from) / parts; };
  const std::int64_t alongX = fraction(marks[0].x, marks[3].x, 72), alongY = fraction(marks[0].y, marks[3].y, 72);
  const std::int64_t downX = fraction(marks[0].x, marks[1].x, 48), downY = fraction(marks[0].y, marks[1].y, 48);
  const std::int32_t g1 = SheetGrey4(image, marks[0].x + alongX + downX - 1, marks[0].y + alongY + downY - 1);
  const std::int32_t g2 = SheetGrey4(image, marks[3].x - alongX + downX - 1, marks[3].y - alongY + downY - 1);
  return std::abs(g2 - g1) <= kIt8OrientationTolerance;
}

void WritePointsFile(const PxCcPoint corners[4]) {
  It8PointsFile& file = PixtoolIt8PointsFile();
  if (!file.Enabled()) return;
  char text[256];
  std::snprintf(text, sizeof text,
                "IT8Points\nIT8Corner x: %4d, y: %4d\nIT8Corner x: %4d, y: %4d\nIT8Corner x: %4d, y: %4d\n"
                "IT8Corner x: %4d, y: %4d\n",
                corners[0].x, corners[0].y, corners[1].x, corners[1].y, corners[2].x, corners[2].y, corners[3].x,
                corners[3].y);
  file.Start(text);
}

}  // namespace

std::int32_t FindDarkUp(const PxSheetImage* image, std::int32_t threshold, PxCcPoint* point) {
  return FollowLine(image, threshold, point, true, -1);
}
std::int32_t FindDarkDown(const PxSheetImage* image, std::int32_t threshold, PxCcPoint* point) {
  return FollowLine(image, threshold, point, true, +1);
}
std::int32_t FindDarkLeft(const PxSheetImage* image, std::int32_t threshold, PxCcPoint* point) {
  return FollowLine(image, threshold, point, false, -1);
}
std::int32_t FindDarkRight(const PxSheetImage* image, std::int32_t threshold, PxCcPoint* point) {
  return FollowLine(image, threshold, point, false, +1);
}

namespace {

const CornerRoute kTopLeftRoute{{"FindDarkUp", FindDarkUp}, {"FindDarkLeft", FindDarkLeft}, true};
const CornerRoute kBottomLeftRoute{{"FindDarkDown", FindDarkDown}, {"FindDarkLeft", FindDarkLeft}, true};
const CornerRoute kTopRightRoute{{"FindDarkRight", FindDarkRight}, {"FindDarkUp", FindDarkUp}, false};
const CornerRoute kBottomRightRoute{{"FindDarkDown", FindDarkDown}, {"FindDarkRight", FindDarkRight}, true};

}  // namespace

std::int32_t It8VerifyMarks(PxCCSystemData* data) {
  const double pixelsPerMm = static_cast<double>(data->resolution) / 25.4;
  const double shortSide = kIt8ShortSideMm * pixelsPerMm, longSide = kIt8LongSideMm * pixelsPerMm;
  const double tolerance = kIt8SideToleranceMm * pixelsPerMm, parallel = kIt8ParallelToleranceMm * pixelsPerMm;
  const auto distance = [&](int a, int b) {
    return std::hypot(static_cast<double>(data->marks[a].x) - data->marks[b].x,
                      static_cast<double>(data->marks[a].y) - data->marks[b].y);
  };
  const auto within = [&](double d, double side) { return side - tolerance <= d && d <= side + tolerance; };
  const double d01 = distance(0, 1), d23 = distance(2, 3), d03 = distance(0, 3), d12 = distance(1, 2);
  data->lastError = CCO_ERR_VERIFY_12M;
  if (!within(d01, shortSide)) return 0;
  data->lastError = CCO_ERR_VERIFY_34M;
  if (!within(d23, shortSide) || std::abs(d01 - d23) > parallel) return 0;
  data->lastError = CCO_ERR_VERIFY_14M;
  if (!within(d03, longSide)) return 0;
  data->lastError = CCO_ERR_VERIFY_23M;
  if (!within(d12, longSide) || std::abs(d03 - d12) > parallel) return 0;
  data->lastError = CCO_ERR_NONE;
  return 1;
}

std::int32_t It8FindMarks(PxCCSystemData* data) {
  const PxSheetImage* image = data->sheet;
  if (image == nullptr) return 0;
  PxCcPoint point{};
  if (!FindBorder(image, &point)) return 0;
  data->lastError = CCO_ERR_SEEK_CORNER_A;
  const std::int32_t threshold = ThresholdBeside(image, static_cast<std::int64_t>(point.x) - kThresholdOffset, point.y);
  LogLine("It8FindMarks\n");
  LogLine("nTH: %3d, x-10: %4d, y: %4d\n", threshold, point.x, point.y);

  // A from the border point, B and C from A, D from C; the last error names the corner sought next.
  PxCcPoint a{}, b{}, c{}, d{};
  if (!FindCorner(image, threshold, kTopLeftRoute, point, &a)) return 0;
  data->lastError = CCO_ERR_SEEK_CORNER_B;
  if (!FindCorner(image, threshold, kBottomLeftRoute, a, &b)) return 0;
  data->lastError = CCO_ERR_SEEK_CORNER_C;
  if (!FindCorner(image, threshold, kTopRightRoute, a, &c)) return 0;
  data->lastError = CCO_ERR_SEEK_CORNER_D;
  if (!FindCorner(image, threshold, kBottomRightRoute, c, &d)) return 0;

  const PxCcPoint corners[4] = {a, b, d, c};
  LogLine("IT8Points\n");
  for (const PxCcPoint& corner : corners) LogLine("x: %4d, y: %4d\n", corner.x, corner.y);
  WritePointsFile(corners);

  data->lastError = CCO_ERR_NONE;
  for (int i = 0; i < 4; ++i) data->marks[i] = corners[i];
  if (!It8VerifyMarks(data)) {
    RotateMarks(data->marks, 1);
    if (!It8VerifyMarks(data)) return 0;
  }
  if (!OrientationRight(image, data->marks)) {
    RotateMarks(data->marks, 2);
    if (!OrientationRight(image, data->marks)) return 0;
  }
  return 1;
}
