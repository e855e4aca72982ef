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

// 0xRRGGBB of every pixel of a 24- or 32-bit bitmap, rows top-down.
inline std::vector<std::uint32_t> Pixels(OCHANDLE bitmap) {
  std::vector<std::uint32_t> out;
  const std::int32_t w = ocMethodAs<OcBmValueFn>(bitmap, "mWidth")(bitmap);
  const std::int32_t h = ocMethodAs<OcBmValueFn>(bitmap, "mHeight")(bitmap);
  const int bytes = ocGetType(bitmap) == OC_TYPE_BITMAP24 ? 3 : 4;
  EXPECT_TRUE(ocGetType(bitmap) == OC_TYPE_BITMAP24 || ocGetType(bitmap) == OC_TYPE_BITMAP32);
  for (std::int32_t y = 0; y < h; ++y) {
    const std::uint8_t* row = ocMethodAs<OcBmScanlineFn>(bitmap, "mScanline")(bitmap, y);
    for (std::int32_t x = 0; x < w; ++x) {
      const std::uint8_t* p = row + bytes * x;
      out.push_back(static_cast<std::uint32_t>(p[2]) << 16 | p[1] << 8 | p[0]);
    }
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

// Box means of a test image reduced by 2^s, computed here.
inline std::vector<std::uint32_t> BoxMeans(const std::vector<std::vector<std::uint32_t>>& rgb, int s) {
  const int n = 1 << s;
  const int h = static_cast<int>(rgb.size()) / n, w = static_cast<int>(rgb[0].size()) / n;
  std::vector<std::uint32_t> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t sum[3] = {0, 0, 0};
      for (int dy = 0; dy < n; ++dy)
        for (int dx = 0; dx < n; ++dx)
          for (int c = 0; c < 3; ++c) sum[c] += (rgb[y * n + dy][x * n + dx] >> (16 - 8 * c)) & 0xff;
      out.push_back((sum[0] / (n * n)) << 16 | (sum[1] / (n * n)) << 8 | sum[2] / (n * n));
    }
  return out;
}

// The test image as the given line format: 8 by 8 pixels, palette of four
// entries (PVF_BIT and PVF_BYTE draw with it; PVF_RLC is black and white).
struct Golden {
  std::int32_t format;
  std::vector<std::vector<std::uint8_t>> lines, green, blue;  // planes (PVF_RGB) or packed lines
  std::vector<std::vector<std::uint32_t>> rgb;
};
inline const std::uint8_t kPalR[4] = {0, 255, 10, 200}, kPalG[4] = {0, 255, 20, 100}, kPalB[4] = {0, 255, 30, 0};
inline Golden MakeGolden(std::int32_t format) {
  Golden g{format, {}, {}, {}, {}};
  for (int y = 0; y < 8; ++y) {
    std::vector<std::uint32_t> row;
    std::vector<std::uint8_t> r(8), gr(8), b(8), idx(8);
    for (int x = 0; x < 8; ++x) {
      int v = (x * 3 + y * 5 + x * y) % 4;
      if (format == PVF_RLC || format == PVF_BIT) v = v & 1;
      idx[x] = static_cast<std::uint8_t>(v);
      r[x] = static_cast<std::uint8_t>(x * 30 + y);
      gr[x] = static_cast<std::uint8_t>(255 - y * 20 - x);
      b[x] = static_cast<std::uint8_t>((x * y * 7) & 0xff);
      if (format == PVF_RGB)
        row.push_back(std::uint32_t{r[x]} << 16 | std::uint32_t{gr[x]} << 8 | b[x]);
      else if (format == PVF_RLC)
        row.push_back(v ? 0xffffffu : 0u);
      else
        row.push_back(std::uint32_t{kPalR[v]} << 16 | std::uint32_t{kPalG[v]} << 8 | kPalB[v]);
    }
    g.rgb.push_back(row);
    if (format == PVF_RGB) {
      g.lines.push_back(r);
      g.green.push_back(gr);
      g.blue.push_back(b);
    } else if (format == PVF_BYTE) {
      g.lines.push_back(idx);
    } else if (format == PVF_BIT) {
      std::uint8_t byte = 0;
      for (int x = 0; x < 8; ++x) byte = static_cast<std::uint8_t>(byte | (idx[x] << (7 - x)));
      g.lines.push_back({byte});
    } else if (format == PVF_NIBBLE) {
      std::vector<std::uint8_t> packed(4);
      for (int x = 0; x < 8; ++x) packed[x / 2] |= static_cast<std::uint8_t>(idx[x] << ((x & 1) ? 0 : 4));
      g.lines.push_back(packed);
    } else {  // run-length
      std::vector<std::uint8_t> runs;
      for (int x = 0; x < 8;) {
        int n = 1;
        while (x + n < 8 && idx[x + n] == idx[x]) ++n;
        runs.push_back(static_cast<std::uint8_t>((idx[x] ? 0x80 : 0) | n));
        x += n;
      }
      runs.push_back(0);
      g.lines.push_back(runs);
    }
  }
  return g;
}

// Inserts the golden image into a preview; answers the strips drawn into a window image.
inline Image InsertGolden(OCHANDLE p, const Golden& g, std::int32_t winW, std::int32_t winH) {
  call<OcPvSetPaletteFn>(p, "mSetPalette", 4, 1, kPalR, kPalG, kPalB);
  call<OcPvValueFn>(p, "mReset");
  Image image(winW, winH);
  for (std::size_t y = 0; y < g.lines.size(); ++y) {
    if (g.format == PVF_RGB)
      Insert(p, &image, 8, 1, g.lines[y].data(), g.green[y].data(), g.blue[y].data());
    else
      Insert(p, &image, 8, 1, g.lines[y].data());
  }
  return image;
}

}  // namespace pt
