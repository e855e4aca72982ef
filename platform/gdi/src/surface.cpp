// A bitmap as the surface of a memory DC.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "gdi_internal.h"

namespace pf_gdi {

// Lets drawing code use a bitmap's image while a section's own bits, which the program can write
// directly, stay in step with it. Lock brings changed rows in from the bits and takes a snapshot;
// after drawing, Unlock writes the changed pixels back. Two copies support this: synced holds the
// bits as last converted, and drawnOn holds the image as it was before drawing. The load and store
// methods take no lock themselves, so their caller must hold the bitmap's mutex.
Bitmap::~Bitmap() { std::free(bits); }

namespace {

class BitmapSurface : public PfDrawSurface {
 public:
  explicit BitmapSurface(std::shared_ptr<Bitmap> bitmap) : bitmap_(std::move(bitmap)) {}

  Access Lock() override {
    // The mutex stays held until Unlock, so each Lock needs its Unlock, and code in between must
    // not take this mutex again.
    bitmap_->mutex.lock();
    if (bitmap_->dibSection) {
      bitmap_->LoadFromBits();
      // The snapshot must follow the load; taken earlier, the program's own writes would look like
      // drawing.
      bitmap_->BeginDrawing();
    }
    return Access{&bitmap_->image, nullptr};
  }

  void Unlock(const QRect& changed) override {
    const QRect area = changed & bitmap_->image.rect();
    if (!area.isEmpty() && bitmap_->mono) {
      // A monochrome bitmap holds black and white only.
      for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(bitmap_->image.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
          // Grey 127 becomes black and 128 white. This runs before the store, so the bits receive
          // the reduced colours.
          row[x] = qGray(row[x]) >= 128 ? 0xFFFFFFFFu : 0xFF000000u;
        }
      }
    }
    // Called even for an empty area, because the snapshot can reveal changes that the caller did
    // not name.
    if (bitmap_->dibSection) bitmap_->StoreToBits(area);
    bitmap_->mutex.unlock();
  }

 private:
  std::shared_ptr<Bitmap> bitmap_;
};

}  // namespace

std::shared_ptr<PfDrawSurface> MakeBitmapSurface(std::shared_ptr<Bitmap> bitmap) {
  if (!bitmap) return nullptr;
  return std::make_shared<BitmapSurface>(std::move(bitmap));
}

namespace {

// The layout of a section's own bits, when it matches its image.
bool SectionFormat(const Bitmap& bitmap, DibFormat* format) {
  if (!bitmap.bits || bitmap.info.empty()) return false;
  if (!ParseDib(reinterpret_cast<const BITMAPINFO*>(bitmap.info.data()), DIB_RGB_COLORS, format)) return false;
  // The exact size match keeps every row offset computed from the stride within the allocated
  // bits.
  return format->width == bitmap.Width() && format->height == bitmap.Height() &&
         static_cast<std::size_t>(format->stride) * static_cast<std::size_t>(format->height) == bitmap.bitsSize;
}

}  // namespace

void Bitmap::LoadFromBits() {
  DibFormat f;
  if (!SectionFormat(*this, &f)) return;
  // The first load reads every row; later ones compare each stored row with
  // its copy, which costs far less than converting it.
  const bool everything = synced.size() != bitsSize;
  if (everything) synced.assign(bitsSize, 0);
  const auto stride = static_cast<std::size_t>(f.stride);
  for (int stored = 0; stored < f.height; ++stored) {
    const unsigned char* row = bits + static_cast<std::size_t>(stored) * stride;
    unsigned char* copy = synced.data() + static_cast<std::size_t>(stored) * stride;
    // A row equal to its copy is already in the image, so it needs no conversion.
    if (!everything && std::memcmp(row, copy, stride) == 0) continue;
    // Bottom-up bits store the lowest row first: with height 10, stored row 0 is image row 9.
    const int y = f.bottomUp ? f.height - 1 - stored : stored;
    ReadDibRow(f, row, 0, f.width, reinterpret_cast<QRgb*>(image.scanLine(y)));
    std::memcpy(copy, row, stride);
  }
}

void Bitmap::ReloadAllFromBits() {
  // An empty copy no longer matches the size of the bits, which forces every row to be converted
  // again. This is needed when the colour table changes but the bits do not.
  synced.clear();
  LoadFromBits();
}

void Bitmap::BeginDrawing() {
  const auto width = static_cast<std::size_t>(Width());
  drawnOn.resize(width * static_cast<std::size_t>(Height()));
  for (int y = 0; y < Height(); ++y) {
    // Rows are packed without the image's line padding, so StoreToBits can index them by width
    // alone.
    std::memcpy(drawnOn.data() + static_cast<std::size_t>(y) * width, image.constScanLine(y), width * sizeof(QRgb));
  }
}

void Bitmap::StoreToBits(const QRect& area) {
  DibFormat f;
  if (!SectionFormat(*this, &f)) return;
  const auto width = static_cast<std::size_t>(f.width);
  const auto stride = static_cast<std::size_t>(f.stride);
  const bool compare = drawnOn.size() == width * static_cast<std::size_t>(f.height);
  const bool keepSynced = synced.size() == bitsSize;
  for (int y = 0; y < f.height; ++y) {
    // These values stand for an empty span, so the minimum and maximum below work whether or not
    // the row was named.
    int first = INT_MAX;
    int last = -1;
    if (y >= area.top() && y <= area.bottom()) {
      first = area.left();
      last = area.right();
    }
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    if (compare) {
      // Pixels the call changed outside the area it named reach the bits too.
      const QRgb* before = drawnOn.data() + static_cast<std::size_t>(y) * width;
      // The row must differ somewhere before the two scans start, since only a difference stops
      // them. A named span 5 to 8 with changes at 2 to 6 becomes 2 to 8.
      if (std::memcmp(line, before, width * sizeof(QRgb)) != 0) {
        int from = 0;
        while (line[from] == before[from]) ++from;
        int to = f.width - 1;
        while (line[to] == before[to]) --to;
        first = std::min(first, from);
        last = std::max(last, to);
      }
    }
    first = std::max(first, 0);
    last = std::min(last, f.width - 1);
    if (last < first) continue;
    const int stored = f.bottomUp ? f.height - 1 - y : y;
    unsigned char* row = bits + static_cast<std::size_t>(stored) * stride;
    WriteDibRow(f, line + first, first, last - first + 1, row);
    // Reading the pixels back makes the image show what the bits can hold, such as a colour
    // reduced to a lower depth.
    ReadDibRow(f, row, first, last - first + 1, line + first);
    // Without this update the next load would take the drawing just stored for a write by the
    // program and convert the row again.
    if (keepSynced) std::memcpy(synced.data() + static_cast<std::size_t>(stored) * stride, row, stride);
  }
}

}  // namespace pf_gdi
