// Run-length lines into a scan preview. The first bytes choose the renderer
// (page, paper height known, or wide), the paper width (1 to 4096), the
// screen width (so the reduction shift), the window and the direction; the
// rest is split at its 0 bytes into lines, each inserted with the 0 that ends
// it, and some repositioned. Every strip must lie inside the window; a last
// repaint and the mappings must work.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "vengine_bitmap.h"
#include "vengine_preview.h"

namespace {

template <class F, class... A>
auto call(OCHANDLE object, const char* name, A... args) {
  return ocMethodAs<F>(object, name)(object, args...);
}

std::int32_t Value(OCHANDLE bitmap, const char* name) { return call<OcBmValueFn>(bitmap, name); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  const bool page = (data[0] & 1) != 0;
  const bool backward = (data[0] & 2) != 0;
  const std::int32_t paperWidth = 1 + ((data[1] | data[2] << 8) & 0xfff);
  const std::int32_t screenWidth = 1 + (data[3] | (data[0] & 0x30) << 4);  // 1 .. 1024
  const std::int32_t windowWidth = static_cast<std::int8_t>(data[4]) * 3;  // may be 0 or negative
  const std::int32_t windowHeight = static_cast<std::int8_t>(data[5]) * 2;
  const std::int32_t paperHeight = page ? 1 + data[6] * 8 : 0;

  OCHANDLE cls = ocInitPreViewClass();
  OCHANDLE preview = call<OcPreviewCreateFn>(cls, "mCreate", nullptr, OCPARAM{0}, screenWidth, 64);
  if (!preview) std::abort();
  call<OcPvIntFn>(preview, "mSetFormat", PVF_RLC);
  call<OcPvSizeFn>(preview, "mSetPaperSize", paperWidth, paperHeight);
  call<OcPvSizeFn>(preview, "mSetWindow", windowWidth, windowHeight);
  call<OcPvValueFn>(preview, "mReset");
  if (backward) call<OcPvIntFn>(preview, "mDirection", 1);
  const std::int32_t w = windowWidth < 1 ? 1 : windowWidth, h = windowHeight < 1 ? 1 : windowHeight;

  std::vector<std::uint8_t> line;
  std::int32_t lineNo = 0;
  for (std::size_t i = 7; i < size; ++i) {
    line.push_back(data[i]);
    if (data[i] != 0 && i + 1 < size) continue;
    if (line.back() != 0) line.push_back(0);
    for (int repeat = 0; repeat < 1 + (line[0] & 3); ++repeat) {
      std::int32_t row = -1;
      OCHANDLE strip = call<OcPvInsertFn>(preview, "mInsert", &row, paperWidth, 1, line.data(), line.data(),
                                          line.data());
      if (strip) {
        const std::int32_t sw = Value(strip, "mWidth"), sh = Value(strip, "mHeight");
        if (row < 0 || sw < 1 || sh < 1 || sw > w || row + sh > h) std::abort();
        ocDestroy(strip);
      }
    }
    if ((++lineNo & 7) == 0) call<OcPvIntFn>(preview, "mSetLinePos", static_cast<std::int32_t>(line[0]) - 8);
    line.clear();
  }

  std::int32_t x = 0, y = 0;
  call<OcPvMapFn>(preview, "mPointToPaper", w / 2, h / 2, &x, &y);
  call<OcPvMapFn>(preview, "mPaperToPoint", x, y, &x, &y);
  call<OcPvValueFn>(preview, "mMoveToTop");
  call<OcPvSizeFn>(preview, "mSetWindow", w / 2, h / 2);
  ocDestroy(preview);
  return 0;
}
