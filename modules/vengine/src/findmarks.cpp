// ocFindMarksClass: the frame of a bright image area and four registration
// marks near its corners, found once when the object is created. Brightness
// is the mean of the blue, green and red bytes, in integers: the sum of all
// three bytes of all pixels divided by three times the pixel count.
#include <algorithm>
#include <cstring>

#include "class_table.h"
#include "vengine_bitmap.h"
#include "vengine_marks.h"

namespace {

constexpr const char* kClassName = "ocFindMarksClass";
constexpr std::int32_t kStep = 9;  // grid of the frame search; block means are 9 x 9

struct Mark {
  std::int32_t x;
  std::int32_t y;
  std::int32_t found;
};

enum { kUpperLeft, kLowerLeft, kUpperRight, kLowerRight };

struct FinderRecord {
  OCHANDLE bitmap;  // not owned
  OcBmScanlineFn* scanline;
  std::int32_t left;
  std::int32_t right;
  std::int32_t top;
  std::int32_t bottom;
  Mark marks[4];
};

FinderRecord* Rec(OCHANDLE object) {
  return vengine_classes::IsOfClass(object, kClassName) ? static_cast<FinderRecord*>(ocGetData(object)) : nullptr;
}

// Reads brightness from the rows of a 32-bit bitmap.
class Image {
 public:
  Image(OCHANDLE bitmap, OcBmScanlineFn* scanline, std::int32_t width, std::int32_t height)
      : bitmap_(bitmap), scanline_(scanline), width_(width), height_(height) {}

  // The mean of columns x1 ... x2 and rows y1 ... y2 (inclusive), clipped to
  // the bitmap; 0 when nothing of it lies inside.
  std::int32_t AreaMean(std::int32_t x1, std::int32_t x2, std::int32_t y1, std::int32_t y2) const {
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, width_ - 1);
    y2 = std::min(y2, height_ - 1);
    if (x1 > x2 || y1 > y2) return 0;
    std::int64_t sum = 0, pixels = 0;
    for (std::int32_t y = y1; y <= y2; ++y) {
      const std::uint8_t* row = scanline_(bitmap_, y);
      if (!row) continue;
      for (std::int32_t x = x1; x <= x2; ++x) sum += row[4 * x] + row[4 * x + 1] + row[4 * x + 2];
      pixels += x2 - x1 + 1;
    }
    return pixels ? static_cast<std::int32_t>(sum / (3 * pixels)) : 0;
  }
  std::int32_t BlockMean(std::int32_t x, std::int32_t y) const { return AreaMean(x - 4, x + 4, y - 4, y + 4); }

 private:
  OCHANDLE bitmap_;
  OcBmScanlineFn* scanline_;
  std::int32_t width_;
  std::int32_t height_;
};

// Walks the block means of one row or column: true when, after a bright
// block (above 200), the first block darker than 91 is at least 45.
template <class MeanAt>
bool LineRecords(std::int32_t length, MeanAt meanAt) {
  int state = 0;
  for (std::int32_t i = kStep; i + kStep < length; i += kStep) {
    std::int32_t m = meanAt(i);
    if (m == 0) m = 1;
    if (state == 0) {
      if (m > 200) state = 1;
    } else if (m < 45) {
      state = 0;
    } else if (m <= 90) {
      return true;
    }
  }
  return false;
}

// The arms of a mark of each type, as (x1, x2, y1, y2) offsets from the position.
struct Area {
  std::int32_t x1, x2, y1, y2;
};
struct Arms {
  Area verticalBar, horizontalBar, verticalLine, horizontalLine;
};
constexpr Arms kArms[4] = {
    {{-1, 1, -4, 1}, {-4, 1, -1, 1}, {0, 0, -4, 0}, {-4, 0, 0, 0}},
    {{-1, 1, -1, 5}, {-4, 1, -1, 1}, {0, 0, 0, 5}, {-4, 0, 0, 0}},
    {{-1, 1, -4, 1}, {-1, 5, -1, 1}, {0, 0, -4, 0}, {0, 5, 0, 0}},
    {{-1, 1, -1, 5}, {-1, 5, -1, 1}, {0, 0, 0, 5}, {0, 5, 0, 0}},
};
constexpr Area kBackground[4] = {{-4, -2, -4, -2}, {-4, -2, 2, 5}, {2, 5, 2, 5}, {2, 5, -4, -2}};

std::int32_t Score(const Image& image, std::int32_t x, std::int32_t y, int type) {
  auto mean = [&](const Area& a) { return image.AreaMean(x + a.x1, x + a.x2, y + a.y1, y + a.y2); };
  for (const Area& a : kBackground) {
    const std::int32_t m = mean(a);
    if (m < 40 || m > 100) return 0;
  }
  const Arms& arms = kArms[type];
  const std::int32_t vb = mean(arms.verticalBar), hb = mean(arms.horizontalBar);
  const std::int32_t vl = mean(arms.verticalLine), hl = mean(arms.horizontalLine);
  const std::int32_t s = hl + hb + (vl - vb > 5 ? vl + vb + vl : vl);
  return hl - hb > 5 ? s + hl : s - hb;
}

void FindMark(const Image& image, Mark& mark, int type, std::int32_t x1, std::int32_t x2, std::int32_t y1,
              std::int32_t y2) {
  std::int32_t best = type == kUpperLeft ? 0 : -255;
  for (std::int32_t x = x1; x < x2; ++x)
    for (std::int32_t y = y1; y < y2; ++y) {
      const std::int32_t score = Score(image, x, y, type);
      if (score > best) {
        best = score;
        mark = Mark{x, y, 1};
      }
    }
}

void Search(FinderRecord* r) {
  std::int32_t bpp = 0, width = 0, height = 0;
  if (!ocMethodAs<OcBmInfoFn>(r->bitmap, "mInfo")(r->bitmap, &bpp, nullptr, &width, &height)) return;
  if (bpp != 32 || width < kStep || height < kStep) return;
  r->scanline = ocMethodAs<OcBmScanlineFn>(r->bitmap, "mScanline");
  const Image image(r->bitmap, r->scanline, width, height);

  r->top = height;
  r->bottom = 0;
  r->left = width;
  r->right = 0;
  if (width > 2 * kStep && height > 2 * kStep) {
    for (std::int32_t y = kStep; y + kStep < height; y += kStep)
      if (LineRecords(width, [&](std::int32_t x) { return image.BlockMean(x, y); })) {
        r->top = std::min(r->top, y);
        r->bottom = std::max(r->bottom, y);
      }
    for (std::int32_t x = kStep; x + kStep < width; x += kStep)
      if (LineRecords(height, [&](std::int32_t y) { return image.BlockMean(x, y); })) {
        r->left = std::min(r->left, x);
        r->right = std::max(r->right, x);
      }
  }

  const std::int32_t w8 = (r->right - r->left) / 8, h3 = (r->bottom - r->top) / 3;
  FindMark(image, r->marks[kUpperLeft], kUpperLeft, r->left, r->left + w8, r->top, r->top + h3);
  FindMark(image, r->marks[kLowerLeft], kLowerLeft, r->left, r->left + w8, r->bottom - h3, r->bottom);
  FindMark(image, r->marks[kUpperRight], kUpperRight, r->right - w8, r->right, r->top, r->top + h3);
  FindMark(image, r->marks[kLowerRight], kLowerRight, r->right - w8, r->right, r->bottom - h3, r->bottom);
}

std::int32_t Notify(OCHANDLE, std::uint32_t, OCPARAM) { return 1; }

OCHANDLE Create(OCHANDLE cls, OCHANDLE bitmap) {
  OCHANDLE finder = ocCreate(cls, sizeof(FinderRecord), nullptr);
  FinderRecord* r = Rec(finder);
  if (!r) {
    ocDestroy(finder);
    return nullptr;
  }
  std::memset(r, 0, sizeof(*r));
  r->bitmap = bitmap;
  if (ocIsObject(bitmap)) Search(r);
  return finder;
}

std::int32_t GetPos(OCHANDLE finder, std::int32_t* left, std::int32_t* top, std::int32_t* right,
                    std::int32_t* bottom) {
  const FinderRecord* r = Rec(finder);
  if (!r) return 0;
  if (left) *left = r->left;
  if (top) *top = r->top;
  if (right) *right = r->right;
  if (bottom) *bottom = r->bottom;
  return 1;
}

template <int Which>
std::int32_t GetMark(OCHANDLE finder, std::int32_t* x, std::int32_t* y) {
  const FinderRecord* r = Rec(finder);
  if (!r) return 0;
  if (x) *x = r->marks[Which].x;
  if (y) *y = r->marks[Which].y;
  return r->marks[Which].found;
}

}  // namespace

extern "C" VENGINE_API OCHANDLE ocInitFindMarksClass() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mNotify", &Notify),
      ocMethodRow("mCreate", &Create),
      ocMethodRow("mGetPos", &GetPos),
      ocMethodRow("mGetUL", &GetMark<kUpperLeft>),
      ocMethodRow("mGetLL", &GetMark<kLowerLeft>),
      ocMethodRow("mGetUR", &GetMark<kUpperRight>),
      ocMethodRow("mGetLR", &GetMark<kLowerRight>),
      ocMethodEnd(),
  };
  return vengine_classes::RegisterClass(kClassName, OC_TYPE_FIND_MARKS, kMethods);
}
