// Helpers of the scan preview tests: a host that records the view callbacks,
// the preview object and live view made and driven through their methods,
// the pixels of a bitmap, and a window image that a simulated host keeps up
// to date from the strips and scroll requests it receives.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "vengine_bitmap.h"
#include "vengine_preview.h"

namespace pt {

struct Call {
  OCHANDLE object;
  std::uint32_t code;
  std::int32_t value;
  OCPARAM user;
  bool operator==(const Call&) const = default;
};

// What the host callback receives, in order; the user value is the host.
struct Host {
  std::vector<Call> calls;
  // Also applied to the window image when one is attached.
  struct Image* image = nullptr;
  static std::int32_t Callback(OCHANDLE object, std::uint32_t code, std::int32_t value, OCPARAM user);
  std::vector<std::uint32_t> Codes() const {
    std::vector<std::uint32_t> out;
    for (const Call& c : calls) out.push_back(c.code);
    return out;
  }
};

// 0xRRGGBB of every pixel of a 32-bit bitmap, rows top-down.
inline std::vector<std::uint32_t> Pixels(OCHANDLE bitmap) {
  std::vector<std::uint32_t> out;
  const std::int32_t w = ocMethodAs<OcBmValueFn>(bitmap, "mWidth")(bitmap);
  const std::int32_t h = ocMethodAs<OcBmValueFn>(bitmap, "mHeight")(bitmap);
  for (std::int32_t y = 0; y < h; ++y) {
    const std::uint8_t* row = ocMethodAs<OcBmScanlineFn>(bitmap, "mScanline")(bitmap, y);
    for (std::int32_t x = 0; x < w; ++x)
      out.push_back(static_cast<std::uint32_t>(row[4 * x + 2]) << 16 | row[4 * x + 1] << 8 | row[4 * x]);
  }
  return out;
}
inline std::int32_t Width(OCHANDLE bitmap) { return ocMethodAs<OcBmValueFn>(bitmap, "mWidth")(bitmap); }
inline std::int32_t Height(OCHANDLE bitmap) { return ocMethodAs<OcBmValueFn>(bitmap, "mHeight")(bitmap); }

// A window image of w by h (0xRRGGBB) as the host keeps it: strips are
// copied in, scroll requests move the content and uncover background rows
// that a repaint fills.
struct Image {
  std::int32_t w, h;
  std::vector<std::uint32_t> px;
  std::uint32_t fill;
  Image(std::int32_t width, std::int32_t height, std::uint32_t background = 0)
      : w(width), h(height), px(static_cast<std::size_t>(width) * height, background), fill(background) {}
  void Draw(OCHANDLE bitmap, std::int32_t x0, std::int32_t y0) {
    const std::vector<std::uint32_t> p = Pixels(bitmap);
    const std::int32_t bw = Width(bitmap), bh = Height(bitmap);
    for (std::int32_t y = 0; y < bh; ++y)
      for (std::int32_t x = 0; x < bw; ++x)
        if (x0 + x >= 0 && x0 + x < w && y0 + y >= 0 && y0 + y < h) px[(y0 + y) * w + x0 + x] = p[y * bw + x];
  }
  void Scroll(std::int32_t dy) {
    std::vector<std::uint32_t> out(px.size(), fill);
    for (std::int32_t y = 0; y < h; ++y)
      if (y - dy >= 0 && y - dy < h) std::memcpy(&out[y * w], &px[(y - dy) * w], 4 * static_cast<std::size_t>(w));
    px = out;
  }
};

inline std::int32_t Host::Callback(OCHANDLE object, std::uint32_t code, std::int32_t value, OCPARAM user) {
  auto* host = reinterpret_cast<Host*>(user);
  host->calls.push_back(Call{object, code, value, user});
  if (host->image && code == VCB_SCROLL) host->image->Scroll(value);
  return 1;
}

// Calls a method of the given signature by name.
template <class F, class... A>
auto call(OCHANDLE object, const char* name, A... args) {
  return ocMethodAs<F>(object, name)(object, args...);
}

inline OCHANDLE MakePreview(Host* host, std::int32_t screenWidth, std::int32_t screenHeight) {
  OCHANDLE cls = ocInitPreViewClass();
  return call<OcPreviewCreateFn>(cls, "mCreate", &Host::Callback, reinterpret_cast<OCPARAM>(host), screenWidth,
                                 screenHeight);
}

// A preview set up and reset: format, paper, window (background black).
inline OCHANDLE SetUpPreview(Host* host, std::int32_t screenW, std::int32_t screenH, std::int32_t format,
                             std::int32_t paperW, std::int32_t paperH, std::int32_t winW, std::int32_t winH) {
  OCHANDLE p = MakePreview(host, screenW, screenH);
  call<OcPvIntFn>(p, "mSetFormat", format);
  call<OcPvSizeFn>(p, "mSetPaperSize", paperW, paperH);
  call<OcPvSizeFn>(p, "mSetWindow", winW, winH);
  call<OcPvValueFn>(p, "mReset");
  return p;
}

// Inserts a line; draws the strip into the image when there is one and
// destroys it; answers the row it came at, or -1 when none came.
inline std::int32_t Insert(OCHANDLE p, Image* image, std::int32_t width, std::int32_t step, const std::uint8_t* p1,
                           const std::uint8_t* p2 = nullptr, const std::uint8_t* p3 = nullptr,
                           bool owned = true) {
  std::int32_t row = -12345;
  OCHANDLE strip = call<OcPvInsertFn>(p, "mInsert", &row, width, step, p1, p2 ? p2 : p1, p3 ? p3 : p1);
  if (!strip) return -1;
  if (image) image->Draw(strip, 0, row);
  if (owned) ocDestroy(strip);
  return row;
}

// A full repaint of the preview's window of w by h.
inline std::vector<std::uint32_t> Repaint(OCHANDLE renderer, std::int32_t w, std::int32_t h) {
  OCHANDLE b = call<OcPvUpdatePartialFn>(renderer, "mUpdatePartial", 0, 0, w, h);
  if (!b) return {};
  std::vector<std::uint32_t> out = Pixels(b);
  ocDestroy(b);
  return out;
}

// The preview's renderer child, or null.
inline OCHANDLE Renderer(OCHANDLE preview) {
  for (OCHANDLE c = ocFindChild(preview); c; c = ocFindNext(c))
    if (ocGetID(c) == OC_ID_PREVIEW_RENDERER || ocGetID(c) == OC_ID_SCANVIEW_RENDERER) return c;
  return nullptr;
}
inline std::string RendererClass(OCHANDLE preview) {
  OCHANDLE r = Renderer(preview);
  return r ? ocGetClassName(r) : "";
}

// The number of children of a given class under an object.
inline int CountChildren(OCHANDLE object, const char* className) {
  int n = 0;
  for (OCHANDLE c = ocFindChild(object); c; c = ocFindNext(c))
    if (std::string(ocGetClassName(c)) == className) ++n;
  return n;
}

}  // namespace pt
