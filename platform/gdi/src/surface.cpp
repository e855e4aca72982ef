// A bitmap as the surface of a memory DC.
#include <cstdlib>

#include "gdi_internal.h"

namespace pf_gdi {

Bitmap::~Bitmap() { std::free(bits); }

namespace {

class BitmapSurface : public PfDrawSurface {
 public:
  explicit BitmapSurface(std::shared_ptr<Bitmap> bitmap) : bitmap_(std::move(bitmap)) {}

  Access Lock() override {
    bitmap_->mutex.lock();
    if (bitmap_->dibSection) bitmap_->LoadFromBits();
    return Access{&bitmap_->image, nullptr};
  }

  void Unlock(const QRect& changed) override {
    const QRect area = changed & bitmap_->image.rect();
    if (!area.isEmpty()) {
      if (bitmap_->mono) {
        // A monochrome bitmap holds black and white only.
        for (int y = area.top(); y <= area.bottom(); ++y) {
          auto* row = reinterpret_cast<QRgb*>(bitmap_->image.scanLine(y));
          for (int x = area.left(); x <= area.right(); ++x) {
            row[x] = qGray(row[x]) >= 128 ? 0xFFFFFFFFu : 0xFF000000u;
          }
        }
      }
      if (bitmap_->dibSection) bitmap_->StoreToBits(area);
    }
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

void Bitmap::LoadFromBits() {
  if (!bits || info.empty()) return;
  const auto* bi = reinterpret_cast<const BITMAPINFO*>(info.data());
  QImage fresh = DibToImage(bi, bits, DIB_RGB_COLORS, image.rect());
  if (!fresh.isNull()) image = std::move(fresh);
}

void Bitmap::StoreToBits(const QRect& area) {
  if (!bits || info.empty()) return;
  ImageToDib(image, area, reinterpret_cast<const BITMAPINFO*>(info.data()), bits);
}

}  // namespace pf_gdi
