// The palette of a view engine: set into the data manager and kept in the
// record, read back as the filters' pre-palette step leaves it, and
// exchanged with palette objects.
#include <cstring>

#include "vengine_palette.h"
#include "view_internal.h"

namespace vengine_view::engine {

namespace {

// The palette as the filters' pre-palette step leaves it, in a pass of its own.
void FilteredPalette(EngineRecord* e, RGBQUAD* out) {
  std::memcpy(out, e->palette, sizeof e->palette);
  e->cmStart(e->converterManager, 256);
  e->cmPrePalette(e->converterManager, Bytes(out));
  e->cmStop(e->converterManager);
}

}  // namespace

std::int32_t SetPalette(OCHANDLE engine, std::int32_t count, std::int32_t step, const std::uint8_t* red,
                        const std::uint8_t* green, const std::uint8_t* blue) {
  EngineRecord* e = Rec(engine);
  // A negative step is refused, as the stores refuse it.
  if (!e || count <= 0 || step < 0 || !red || !green || !blue) return 0;
  if (count > 256) count = 256;
  ocMethodAs<OcStoreSetPaletteFn>(e->dataManager, "mSetPalette")(e->dataManager, count, step, red, green, blue);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::size_t at = static_cast<std::size_t>(i) * static_cast<std::size_t>(step);
    e->palette[i] = RGBQUAD{blue[at], green[at], red[at], 0};
  }
  if (e->inputType == 1 || e->inputType == 2)
    for (int i = 2; i < 256; ++i) {
      const auto v = static_cast<std::uint8_t>(i);
      e->palette[i] = RGBQUAD{v, v, v, 0};
    }
  return 1;
}

std::int32_t GetPalette(OCHANDLE engine, std::int32_t count, std::int32_t step, std::uint8_t* red, std::uint8_t* green,
                        std::uint8_t* blue) {
  EngineRecord* e = Rec(engine);
  if (!e || count < 1 || step < 0 || !red || !green || !blue) return 0;
  RGBQUAD copy[256];
  FilteredPalette(e, copy);
  if (count > 256) count = 256;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::size_t at = static_cast<std::size_t>(i) * static_cast<std::size_t>(step);
    red[at] = copy[i].rgbRed;
    green[at] = copy[i].rgbGreen;
    blue[at] = copy[i].rgbBlue;
  }
  return 1;
}
OCHANDLE GetPaletteHandle(OCHANDLE engine, OCHANDLE palette) {
  EngineRecord* e = Rec(engine);
  if (!e) return nullptr;
  if (!palette) {
    OCHANDLE cls = ocInitPaletteClass();
    palette = ocMethodAs<OcPaletteCreateFn>(cls, "mCreate")(cls);
    if (!palette) return nullptr;
  }
  RGBQUAD copy[256];
  FilteredPalette(e, copy);
  auto set = ocMethodAs<OcPaletteSetRGBFn>(palette, "mSetIndexRGB");
  for (int i = 0; i < 256; ++i) set(palette, i, copy[i].rgbRed, copy[i].rgbGreen, copy[i].rgbBlue);
  return palette;
}
std::int32_t SetPaletteHandle(OCHANDLE engine, OCHANDLE palette) {
  if (!Rec(engine) || ocGetType(palette) != OC_TYPE_PALETTE) return 0;
  std::uint8_t r[256], g[256], b[256];
  auto get = ocMethodAs<OcPaletteGetRGBFn>(palette, "mGetIndexRGB");
  for (int i = 0; i < 256; ++i) get(palette, i, &r[i], &g[i], &b[i]);
  return SetPalette(engine, 256, 1, r, g, b);
}

}  // namespace vengine_view::engine
