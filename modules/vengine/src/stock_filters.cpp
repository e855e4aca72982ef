// The ten stock colour filters. Each class keeps the filter protocol's common
// part (the next filter of the chain and its methods, the output bit depth,
// the format its pixel routine works on) at the start of its record, then its
// parameters and tables; a palette is worked on as 1024 bytes (blue, green,
// red and the fourth byte of each entry). Tables live inside the record, so a copied filter
// owns its own; the one block a filter owns, the contrast/brightness transfer
// table, is rebuilt for a copy from the copy's parameters.
#include <bit>
#include <cmath>
#include <cstring>

#include "class_table.h"
#include "filter_internal.h"
#include "huekit_color.h"
#include "huekit_colorhist.h"
#include "huekit_cotrans.h"

namespace {

constexpr std::uint32_t kInChain = OCF_ENABLED | OCF_VISIBLE;

// The protocol part of every filter record.
struct FilterLink {
  OCHANDLE next;
  OcFilterSetFormatFn* setFormat;
  OcFilterProcessFn* process;
  OcFilterStartFn* start;
  OcFilterStopFn* stop;
  OcFilterPaletteFn* prePalette;
  OcFilterPaletteFn* subPalette;
  OcFilterGetOutBppFn* getOutBpp;
  std::int32_t outBpp;  // 0 until the first handled format
  std::int32_t format;  // the line format of the pixel routine; 0: none chosen yet
};

void SetNext(FilterLink& l, OCHANDLE next) {
  if (next && !ocIsObject(next)) next = nullptr;
  l.next = next;
  l.setFormat = ocMethodAs<OcFilterSetFormatFn>(next, "mSetFormat");
  l.process = ocMethodAs<OcFilterProcessFn>(next, "mProcessData");
  l.start = ocMethodAs<OcFilterStartFn>(next, "mStart");
  l.stop = ocMethodAs<OcFilterStopFn>(next, "mStop");
  l.prePalette = ocMethodAs<OcFilterPaletteFn>(next, "mPrePalette");
  l.subPalette = ocMethodAs<OcFilterPaletteFn>(next, "mSubPalette");
  l.getOutBpp = ocMethodAs<OcFilterGetOutBppFn>(next, "mGetOutBpp");
}

// ---- Shared pixel routines ----

std::size_t PixelBytes(std::int32_t format) {
  return format == OC_FILTER_FORMAT_24BIT ? 3 : format == OC_FILTER_FORMAT_32BIT ? 4 : 1;
}

// Bits first ... first + count - 1, most significant bit first; the other
// bits of the bytes touched are kept.
void CopyBits(std::int32_t first, std::int32_t count, const std::uint8_t* source, std::uint8_t* destination) {
  if (source == destination) return;
  for (std::int64_t x = first; x < static_cast<std::int64_t>(first) + count; ++x) {
    const std::size_t byte = static_cast<std::size_t>(x >> 3);
    const std::uint8_t mask = static_cast<std::uint8_t>(0x80u >> (x & 7));
    destination[byte] =
        static_cast<std::uint8_t>((source[byte] & mask) ? destination[byte] | mask : destination[byte] & ~mask);
  }
}

void PutBit(std::uint8_t* line, std::int64_t x, bool set) {
  const std::size_t byte = static_cast<std::size_t>(x >> 3);
  const std::uint8_t mask = static_cast<std::uint8_t>(0x80u >> (x & 7));
  line[byte] = static_cast<std::uint8_t>(set ? line[byte] | mask : line[byte] & ~mask);
}

// Bits first ... end - 1 from bitOf(x), whole bytes at a time where they
// are whole. Each byte is written after its eight pixels were read, so a
// line converted in place is never overtaken.
template <class BitOf>
void PackBits(std::uint8_t* line, std::int64_t first, std::int64_t end, BitOf&& bitOf) {
  std::int64_t x = first;
  for (; x < end && (x & 7); ++x) PutBit(line, x, bitOf(x));
  for (; x + 8 <= end; x += 8) {
    unsigned byte = 0;
    for (int b = 0; b < 8; ++b) byte = (byte << 1) | (bitOf(x + b) ? 1u : 0u);
    line[static_cast<std::size_t>(x >> 3)] = static_cast<std::uint8_t>(byte);
  }
  for (; x < end; ++x) PutBit(line, x, bitOf(x));
}

// Pixels first ... first + count - 1 of the format, when the lines differ.
void CopyPixels(std::int32_t format, std::int32_t first, std::int32_t count, const std::uint8_t* source,
                std::uint8_t* destination) {
  if (source == destination) return;
  if (format == OC_FILTER_FORMAT_1BIT) return CopyBits(first, count, source, destination);
  const std::size_t bytes = PixelBytes(format);
  const std::size_t offset = bytes * static_cast<std::size_t>(first);
  std::memmove(destination + offset, source + offset, bytes * static_cast<std::size_t>(count));
}

bool IsColourFormat(std::int32_t format) {
  return format == OC_FILTER_FORMAT_24BIT || format == OC_FILTER_FORMAT_32BIT;
}

// How a class answers "mSetFormat".
enum class FormatKind {
  Keep,        // same depth; unknown codes passed on, result 1
  KeepStrict,  // same depth; unknown codes: nothing happens, result 0
  ToIndex,     // 24 and 32 bits become 8 bits
  ToBits,      // every format becomes 1 bit
};

std::int32_t DepthOf(std::int32_t format) {
  switch (format) {
    case OC_FILTER_FORMAT_1BIT: return 1;
    case OC_FILTER_FORMAT_8BIT: return 8;
    case OC_FILTER_FORMAT_24BIT: return 24;
    case OC_FILTER_FORMAT_32BIT: return 32;
    default: return 0;
  }
}

bool IsLineFormat(std::int32_t format) { return DepthOf(format) != 0; }

// The generic filter class over a class description C:
//   C::kClass, C::kStock, C::kType, C::kFormat (a FormatKind),
//   C::kNextBySibling (the format goes to the next sibling in the chain's
//   filter, looked up when it arrives), C::kIdleResult (the routine's result
//   before a format is chosen),
//   struct C::Record starting with FilterLink link,
//   C::Defaults(Record&), C::Pixels(Record&, first, count, source, destination),
//   C::Palette(Record&, palette), C::OnFormat(Record&), C::OnStart(Record&),
//   C::OnDestroying(Record&), C::OnCopied(Record&).
template <class C>
struct Filter {
  using Record = typename C::Record;

  static Record* Rec(OCHANDLE filter) {
    if (!vengine_classes::IsOfClass(filter, C::kClass) || ocGetDataSize(filter) < sizeof(Record)) return nullptr;
    return static_cast<Record*>(ocGetData(filter));
  }

  static std::int32_t Notify(OCHANDLE filter, std::uint32_t code, OCPARAM param) {
    Record* r = Rec(filter);
    if (!r) return 1;
    if (code == OCN_FILTER_NEXT) {
      SetNext(r->link, reinterpret_cast<OCHANDLE>(param));
    } else if (code == OCN_DESTROYING) {
      C::OnDestroying(*r);
    } else if (code == OCN_COPIED) {
      // The copy takes its next filter from its own place: the next filter of
      // its manager's chain, or none. (A manager that is being copied rebuilds
      // its chain afterwards.)
      OCHANDLE parent = ocFind(filter, OCF_PARENT, 0);
      OCHANDLE next = nullptr;
      if (parent && vengine_classes::IsOfClass(parent, OC_FILTER_MANAGER_CLASS) && ocEnable(filter, -1) == 1 &&
          ocHide(filter, -1) == 0)
        next = ocFind(filter, OCF_NEXT, kInChain);
      SetNext(r->link, next);
      C::OnCopied(*r);
    }
    return 1;
  }

  static std::int32_t Verify(OCHANDLE filter) { return ocGetType(filter) == C::kType ? 1 : 0; }

  static OCHANDLE Create(OCHANDLE cls) {
    Record init{};
    SetNext(init.link, nullptr);
    C::Defaults(init);
    return ocCreate(cls, sizeof init, &init);
  }

  static std::int32_t IsName(OCHANDLE, const char* name) { return name && std::strcmp(name, C::kStock) == 0 ? 1 : 0; }

  static std::int32_t Run(Record& r, std::int32_t first, std::int32_t count, std::uint8_t* source,
                          std::uint8_t* destination) {
    if (r.link.format == 0) return C::kIdleResult;
    if (first < 0 || count <= 0 || !source || !destination) return 1;
    return C::Pixels(r, first, count, source, destination);
  }

  static std::int32_t ProcessData(OCHANDLE filter, std::int32_t first, std::int32_t count, std::uint8_t* source,
                                  std::uint8_t* destination) {
    Record* r = Rec(filter);
    if (!r) return 0;
    if (r->link.next) {
      Run(*r, first, count, source, source);
      return r->link.process(r->link.next, first, count, source, destination);
    }
    return Run(*r, first, count, source, destination);
  }

  static std::int32_t GetOutBpp(OCHANDLE filter) {
    Record* r = Rec(filter);
    if (!r) return 0;
    return r->link.next ? r->link.getOutBpp(r->link.next) : r->link.outBpp;
  }

  static void PassFormat(OCHANDLE filter, Record& r, std::int32_t format) {
    if constexpr (C::kNextBySibling) {
      OCHANDLE next = ocFind(filter, OCF_NEXT, kInChain);
      if (next) ocMethodAs<OcFilterSetFormatFn>(next, "mSetFormat")(next, format);
    } else {
      if (r.link.next) r.link.setFormat(r.link.next, format);
    }
  }

  static std::int32_t SetFormat(OCHANDLE filter, std::int32_t format) {
    Record* r = Rec(filter);
    if (!r) return 0;
    if (!IsLineFormat(format)) {
      if (C::kFormat != FormatKind::Keep) return 0;
      PassFormat(filter, *r, format);
      return 1;
    }
    std::int32_t out = format;
    if (C::kFormat == FormatKind::ToIndex && IsColourFormat(format)) out = OC_FILTER_FORMAT_8BIT;
    if (C::kFormat == FormatKind::ToBits) out = OC_FILTER_FORMAT_1BIT;
    r->link.format = format;
    r->link.outBpp = DepthOf(out);
    C::OnFormat(*r);
    PassFormat(filter, *r, out);
    return 1;
  }

  static std::int32_t PrePalette(OCHANDLE filter, std::uint8_t* palette) {
    Record* r = Rec(filter);
    if (!r || !palette) return 0;
    C::Palette(*r, palette);
    return r->link.next ? r->link.prePalette(r->link.next, palette) : 1;
  }

  static std::int32_t SubPalette(OCHANDLE filter, std::uint8_t* palette) {
    Record* r = Rec(filter);
    if (!r || !palette) return 0;
    C::Palette(*r, palette);
    return r->link.next ? r->link.subPalette(r->link.next, palette) : 1;
  }

  static std::int32_t Start(OCHANDLE filter, std::int32_t width) {
    Record* r = Rec(filter);
    if (!r) return 0;
    C::OnStart(*r);
    return r->link.next ? r->link.start(r->link.next, width) : 1;
  }

  static std::int32_t Stop(OCHANDLE filter) {
    Record* r = Rec(filter);
    if (!r) return 0;
    return r->link.next ? r->link.stop(r->link.next) : 1;
  }

  // The method table: the protocol in its registered order, the class's
  // "mGetParam" and "mSetParam" in their place and "mEnable" last when given
  // (without it the table ends where "mEnable" would stand). Each class is
  // registered through one call, so the table is built once per class.
  template <class GetParam, class SetParam, class Enable = std::int32_t(OCHANDLE, std::int32_t)>
  static OCHANDLE Register(GetParam* getParam, SetParam* setParam, Enable* enable = nullptr) {
    static const MethodDef kMethods[] = {
        ocMethodRow("mNotify", &Notify),
        ocMethodRow("mVerify", &Verify),
        ocMethodRow("mCreate", &Create),
        ocMethodRow("mIsName", &IsName),
        ocMethodRow("mGetParam", getParam),
        ocMethodRow("mSetParam", setParam),
        ocMethodRow("mProcessData", &ProcessData),
        ocMethodRow("mGetOutBpp", &GetOutBpp),
        ocMethodRow("mSetFormat", &SetFormat),
        ocMethodRow("mPrePalette", &PrePalette),
        ocMethodRow("mSubPalette", &SubPalette),
        ocMethodRow("mStart", &Start),
        ocMethodRow("mStop", &Stop),
        enable ? ocMethodRow("mEnable", enable) : ocMethodEnd(),
        ocMethodEnd(),
    };
    return vengine_classes::RegisterClass(C::kClass, C::kType, kMethods);
  }
};

// Defaults of the optional hooks.
struct NoHooks {
  template <class R>
  static void OnFormat(R&) {}
  template <class R>
  static void OnStart(R&) {}
  template <class R>
  static void OnDestroying(R&) {}
  template <class R>
  static void OnCopied(R&) {}
};

// Copies the pixels and runs a colour routine over the destination's red,
// green and blue planes (in place), for 24 and 32 bits; 8 and 1 bits are copied.
template <class Adjust>
std::int32_t CopyThenAdjust(std::int32_t format, std::int32_t first, std::int32_t count, std::uint8_t* source,
                            std::uint8_t* destination, Adjust adjust) {
  CopyPixels(format, first, count, source, destination);
  if (IsColourFormat(format)) {
    const std::size_t step = PixelBytes(format);
    std::uint8_t* d = destination + step * static_cast<std::size_t>(first);
    adjust(d + 2, d + 1, d, count, static_cast<int>(step));
  }
  return 1;
}

// The pixels and palette routines of a class that changes red, green and
// blue in place by one routine, C::Adjust(Record&, red, green, blue, count,
// step): the pixels through CopyThenAdjust, the palette's 256 entries of 4 bytes.
template <class C>
struct AdjustsPlanes : NoHooks {
  template <class R>
  static std::int32_t Pixels(R& r, std::int32_t first, std::int32_t count, std::uint8_t* s, std::uint8_t* d) {
    return CopyThenAdjust(r.link.format, first, count, s, d, [&](BYTE* red, BYTE* green, BYTE* blue, int n, int step) {
      C::Adjust(r, red, green, blue, n, step);
    });
  }
  template <class R>
  static void Palette(R& r, std::uint8_t* palette) {
    C::Adjust(r, palette + 2, palette + 1, palette, 256, 4);
  }
};

// ---- Contrast and brightness ----

struct AdjustCb : AdjustsPlanes<AdjustCb> {
  static constexpr const char* kClass = OC_ADJUST_CB_FILTER_CLASS;
  static constexpr const char* kStock = OC_STOCK_ADJUST_CB;
  static constexpr std::uint32_t kType = OC_TYPE_FILTER_ADJUST_CB;
  static constexpr FormatKind kFormat = FormatKind::Keep;
  static constexpr bool kNextBySibling = false;
  static constexpr std::int32_t kIdleResult = 0;
  struct Record {
    FilterLink link;
    std::int32_t enable;
    CoTransTable* table;  // owned; null until the first "mSetParam"
    std::int32_t contrast;
    std::int32_t brightness;
  };
  static void Defaults(Record&) {}
  // Without a table (before the first "mSetParam") the pixels are only copied.
  static void Adjust(Record& r, BYTE* red, BYTE* green, BYTE* blue, int n, int step) {
    if (r.table) coMathAdjustBrightnessContrast(r.table, red, green, blue, n, step);
  }
  static void OnDestroying(Record& r) {
    if (r.table) coMathDestroyBrightnessContrast(r.table);
    r.table = nullptr;
  }
  // The byte copy shares the source's table: the copy builds its own.
  static void OnCopied(Record& r) {
    if (r.table) r.table = coMathCreateBrightnessContrast(r.brightness, r.contrast);
  }
  static std::int32_t GetParam(OCHANDLE filter, std::int32_t* contrast, std::int32_t* brightness);
  static std::int32_t SetParam(OCHANDLE filter, std::int32_t contrast, std::int32_t brightness);
  static std::int32_t Enable(OCHANDLE filter, std::int32_t mode);
};

std::int32_t AdjustCb::GetParam(OCHANDLE filter, std::int32_t* contrast, std::int32_t* brightness) {
  Record* r = Filter<AdjustCb>::Rec(filter);
  if (!r) return 0;
  if (contrast) *contrast = r->contrast;
  if (brightness) *brightness = r->brightness;
  return 1;
}
std::int32_t AdjustCb::SetParam(OCHANDLE filter, std::int32_t contrast, std::int32_t brightness) {
  Record* r = Filter<AdjustCb>::Rec(filter);
  if (!r) return 0;
  OnDestroying(*r);
  r->contrast = contrast;
  r->brightness = brightness;
  r->table = coMathCreateBrightnessContrast(brightness, contrast);
  return 1;
}
std::int32_t AdjustCb::Enable(OCHANDLE filter, std::int32_t mode) {
  Record* r = Filter<AdjustCb>::Rec(filter);
  if (!r) return 0;
  if (mode < 0) return r->enable;
  r->enable = mode > 0 ? 1 : 0;
  return 1;
}

// ---- Three signed values: hue/saturation/value, red/green/blue gains, inversion ----

struct ThreeValues {
  FilterLink link;
  std::int32_t a, b, c;
};

template <class C>
std::int32_t GetThree(OCHANDLE filter, std::int32_t* a, std::int32_t* b, std::int32_t* c) {
  auto* r = Filter<C>::Rec(filter);
  if (!r) return 0;
  if (a) *a = r->a;
  if (b) *b = r->b;
  if (c) *c = r->c;
  return 1;
}
template <class C>
std::int32_t SetThree(OCHANDLE filter, std::int32_t a, std::int32_t b, std::int32_t c) {
  auto* r = Filter<C>::Rec(filter);
  if (!r) return 0;
  r->a = a;
  r->b = b;
  r->c = c;
  return 1;
}

struct AdjustHsv : AdjustsPlanes<AdjustHsv> {
  static constexpr const char* kClass = OC_ADJUST_HSV_FILTER_CLASS;
  static constexpr const char* kStock = OC_STOCK_ADJUST_HSV;
  static constexpr std::uint32_t kType = OC_TYPE_FILTER_ADJUST_HSV;
  static constexpr FormatKind kFormat = FormatKind::Keep;
  static constexpr bool kNextBySibling = true;
  static constexpr std::int32_t kIdleResult = 0;
  using Record = ThreeValues;
  static void Defaults(Record&) {}
  static void Adjust(Record& r, BYTE* red, BYTE* green, BYTE* blue, int n, int step) {
    if (r.a != 0 || r.b != 0 || r.c != 0) coMathAdjustHsvColors(red, green, blue, n, step, r.a, r.b, r.c, 1);
  }
};

struct AdjustRgb : AdjustsPlanes<AdjustRgb> {
  static constexpr const char* kClass = OC_ADJUST_RGB_FILTER_CLASS;
  static constexpr const char* kStock = OC_STOCK_ADJUST_RGB;
  static constexpr std::uint32_t kType = OC_TYPE_FILTER_ADJUST_RGB;
  static constexpr FormatKind kFormat = FormatKind::Keep;
  static constexpr bool kNextBySibling = true;
  static constexpr std::int32_t kIdleResult = 0;
  using Record = ThreeValues;
  static void Defaults(Record&) {}
  static void Adjust(Record& r, BYTE* red, BYTE* green, BYTE* blue, int n, int step) {
    if (r.a != 0 || r.b != 0 || r.c != 0) coMathAdjustRgbColors(red, green, blue, n, step, r.a, r.b, r.c);
  }
};

struct InvertColor : NoHooks {
  static constexpr const char* kClass = OC_INVERT_COLOR_FILTER_CLASS;
  static constexpr const char* kStock = OC_STOCK_INVERT_COLOR;
  static constexpr std::uint32_t kType = OC_TYPE_FILTER_INVERT;
  static constexpr FormatKind kFormat = FormatKind::Keep;
  static constexpr bool kNextBySibling = true;
  static constexpr std::int32_t kIdleResult = 0;
  using Record = ThreeValues;
  static void Defaults(Record&) {}
  static std::int32_t Pixels(Record& r, std::int32_t first, std::int32_t count, std::uint8_t* s, std::uint8_t* d) {
    if (!IsColourFormat(r.link.format)) {
      CopyPixels(r.link.format, first, count, s, d);
      return 1;
    }
    const std::size_t step = PixelBytes(r.link.format);
    const std::size_t end = step * (static_cast<std::size_t>(first) + static_cast<std::size_t>(count));
    for (std::size_t o = step * static_cast<std::size_t>(first); o < end; o += step) {
      d[o] = static_cast<std::uint8_t>(~s[o]);
      d[o + 1] = static_cast<std::uint8_t>(~s[o + 1]);
      d[o + 2] = static_cast<std::uint8_t>(~s[o + 2]);
    }
    return 1;
  }
  static void Palette(Record&, std::uint8_t* palette) {
    for (std::size_t o = 0; o < 1024; o += 4) {
      palette[o] = static_cast<std::uint8_t>(~palette[o]);
      palette[o + 1] = static_cast<std::uint8_t>(~palette[o + 1]);
      palette[o + 2] = static_cast<std::uint8_t>(~palette[o + 2]);
    }
  }
};

// ---- Gamma ----

struct Gamma : NoHooks {
  static constexpr const char* kClass = OC_GAMMA_FILTER_CLASS;
  static constexpr const char* kStock = OC_STOCK_GAMMA;
  static constexpr std::uint32_t kType = OC_TYPE_FILTER_GAMMA;
  static constexpr FormatKind kFormat = FormatKind::KeepStrict;
  static constexpr bool kNextBySibling = false;
  static constexpr std::int32_t kIdleResult = 0;
  struct Record {
    FilterLink link;
    double red, green, blue;  // as given
    std::uint8_t redTable[256], greenTable[256], blueTable[256];
  };
  static void Build(std::uint8_t* table, double gamma) {
    if (!(gamma >= 1.0)) gamma = 1.0;  // below 1.0 and NaN act as 1.0
    for (int i = 0; i < 256; ++i) {
      const double v = std::floor(std::pow(i / 256.0, 1.0 / gamma) * 256.0);
      table[i] = static_cast<std::uint8_t>(v > 255.0 ? 255.0 : v);  // an infinite gamma reaches 256
    }
    table[0] = 0;
  }
  static void Rebuild(Record& r) {
    Build(r.redTable, r.red);
    Build(r.greenTable, r.green);
    Build(r.blueTable, r.blue);
  }
  static void Defaults(Record& r) {
    r.red = r.green = r.blue = 1.0;
    Rebuild(r);
  }
  static std::int32_t Pixels(Record& r, std::int32_t first, std::int32_t count, std::uint8_t* s, std::uint8_t* d) {
    if (!IsColourFormat(r.link.format)) {
      CopyPixels(r.link.format, first, count, s, d);
      return 1;
    }
    const std::size_t step = PixelBytes(r.link.format);
    const std::size_t end = step * (static_cast<std::size_t>(first) + static_cast<std::size_t>(count));
    for (std::size_t o = step * static_cast<std::size_t>(first); o < end; o += step) {
      d[o] = r.blueTable[s[o]];
      d[o + 1] = r.greenTable[s[o + 1]];
      d[o + 2] = r.redTable[s[o + 2]];
    }
    return 1;
  }
  static void Palette(Record& r, std::uint8_t* palette) {
    for (std::size_t o = 0; o < 1024; o += 4) {
      palette[o] = r.blueTable[palette[o]];
      palette[o + 1] = r.greenTable[palette[o + 1]];
      palette[o + 2] = r.redTable[palette[o + 2]];
    }
  }
  static std::int32_t GetParam(OCHANDLE filter, double* red, double* green, double* blue) {
    Record* r = Filter<Gamma>::Rec(filter);
    if (!r) return 0;
    if (red) *red = r->red;
    if (green) *green = r->green;
    if (blue) *blue = r->blue;
    return 1;
  }
  static std::int32_t SetParam(OCHANDLE filter, double red, double green, double blue) {
    Record* r = Filter<Gamma>::Rec(filter);
    if (!r) return 0;
    r->red = red;
    r->green = green;
    r->blue = blue;
    Rebuild(*r);
    return 1;
  }
};

// ---- Grey tone ----

int Grey(int blue, int green, int red) { return (green * 587 + red * 299 + blue * 114) / 1000; }

struct Graytone : NoHooks {
  static constexpr const char* kClass = OC_GRAYTONE_FILTER_CLASS;
  static constexpr const char* kStock = OC_STOCK_GRAYTONE;
  static constexpr std::uint32_t kType = OC_TYPE_FILTER_GRAYTONE;
  static constexpr FormatKind kFormat = FormatKind::ToIndex;
  static constexpr bool kNextBySibling = false;
  static constexpr std::int32_t kIdleResult = 0;
  struct Record {
    FilterLink link;
  };
  static void Defaults(Record&) {}
  static std::int32_t Pixels(Record& r, std::int32_t first, std::int32_t count, std::uint8_t* s, std::uint8_t* d) {
    if (!IsColourFormat(r.link.format)) {
      CopyPixels(r.link.format, first, count, s, d);
      return 1;
    }
    // Byte first + i of the output; in place it never overtakes the pixels still to read.
    const std::size_t step = PixelBytes(r.link.format);
    for (std::size_t x = static_cast<std::size_t>(first);
         x < static_cast<std::size_t>(first) + static_cast<std::size_t>(count); ++x) {
      const std::uint8_t* p = s + step * x;
      d[x] = static_cast<std::uint8_t>(Grey(p[0], p[1], p[2]));
    }
    return 1;
  }
  static void Palette(Record& r, std::uint8_t* palette) {
    switch (r.link.format) {
      case OC_FILTER_FORMAT_24BIT:
      case OC_FILTER_FORMAT_32BIT:
        for (int i = 0; i < 256; ++i)
          palette[4 * i] = palette[4 * i + 1] = palette[4 * i + 2] = static_cast<std::uint8_t>(i);
        break;
      case OC_FILTER_FORMAT_8BIT:
        for (std::size_t o = 0; o < 1024; o += 4)
          palette[o] = palette[o + 1] = palette[o + 2] =
              static_cast<std::uint8_t>(Grey(palette[o], palette[o + 1], palette[o + 2]));
        break;
      case OC_FILTER_FORMAT_1BIT: coMathRgbToGraytone(palette + 2, palette + 1, palette, 256, 4); break;
      default: break;
    }
  }
  static std::int32_t GetParam(OCHANDLE filter) { return Filter<Graytone>::Rec(filter) ? 1 : 0; }
  static std::int32_t SetParam(OCHANDLE filter) { return Filter<Graytone>::Rec(filter) ? 1 : 0; }
};

// ---- LUT blink and LUT mapping ----

struct LutRecord {
  FilterLink link;
  ColorHist* lut;  // not owned
};

// The filter's LUT while it is a live colour histogram, else null: the
// filter then passes lines and palette unchanged.
ColorHist* LiveLut(const LutRecord& r) { return r.lut && ColorHistVerify(r.lut) ? r.lut : nullptr; }

template <class C>
std::int32_t GetLut(OCHANDLE filter, ColorHist** lut) {
  LutRecord* r = Filter<C>::Rec(filter);
  if (!r) return 0;
  if (lut) *lut = r->lut;
  return 1;
}
template <class C>
std::int32_t SetLut(OCHANDLE filter, ColorHist* lut) {
  LutRecord* r = Filter<C>::Rec(filter);
  if (!r) return 0;
  r->lut = lut;
  return 1;
}

struct LutBlink : NoHooks {
  static constexpr const char* kClass = OC_LUT_BLINK_CLASS;
  static constexpr const char* kStock = OC_STOCK_LUT_BLINK;
  static constexpr std::uint32_t kType = OC_TYPE_FILTER_LUT_BLINK;
  static constexpr FormatKind kFormat = FormatKind::KeepStrict;
  static constexpr bool kNextBySibling = false;
  static constexpr std::int32_t kIdleResult = 0;
  using Record = LutRecord;
  static void Defaults(Record&) {}
  static std::int32_t Pixels(Record& r, std::int32_t first, std::int32_t count, std::uint8_t* s, std::uint8_t* d) {
    if (r.link.format == OC_FILTER_FORMAT_8BIT) {
      std::memmove(d + first, s + first, static_cast<std::size_t>(count));
      return 1;
    }
    CopyPixels(r.link.format, first, count, s, d);
    ColorHist* lut = LiveLut(r);
    if (lut && IsColourFormat(r.link.format)) {
      const std::size_t step = PixelBytes(r.link.format);
      std::uint8_t* p = d + step * static_cast<std::size_t>(first);
      ColorHistAddToSelected(lut, 128, count, static_cast<int>(step), p, p);
    }
    return 1;
  }
  static void Palette(Record& r, std::uint8_t* palette) {
    ColorHist* lut = LiveLut(r);
    if (!lut) return;
    const int current = ColorHistGetCurSelect(lut);
    for (int i = 0; i < 256; ++i) {
      if (ColorHistSetSelect(lut, i, -1) == 0 && i != current) continue;
      for (int k = 0; k < 3; ++k) palette[4 * i + k] = static_cast<std::uint8_t>(palette[4 * i + k] - 128);
    }
  }
};

struct LutMap : NoHooks {
  static constexpr const char* kClass = OC_LUT_FILTER_CLASS;
  static constexpr const char* kStock = OC_STOCK_LUT;
  static constexpr std::uint32_t kType = OC_TYPE_FILTER_LUT;
  static constexpr FormatKind kFormat = FormatKind::ToIndex;
  static constexpr bool kNextBySibling = false;
  static constexpr std::int32_t kIdleResult = 1;
  using Record = LutRecord;
  static void Defaults(Record&) {}
  static std::int32_t Pixels(Record& r, std::int32_t first, std::int32_t count, std::uint8_t* s, std::uint8_t* d) {
    if (!IsColourFormat(r.link.format)) {
      CopyPixels(r.link.format, first, count, s, d);
      return 1;
    }
    // Index first + i of the output; in place it never overtakes the pixels still to read.
    ColorHist* lut = LiveLut(r);
    if (!lut || ColorHistEnableMapping(lut, -1) <= 0) return 1;
    const std::size_t step = PixelBytes(r.link.format);
    const std::uint8_t* p = s + step * static_cast<std::size_t>(first);
    ColorHistMapColorsToIndexColors(lut, d + first, p + 2, p + 1, p, static_cast<int>(step), count);
    return 1;
  }
  static void Palette(Record& r, std::uint8_t* palette) {
    ColorHist* lut = LiveLut(r);
    if (!lut) return;
    for (int i = 0; i < 256; ++i) {
      int red = 0, green = 0, blue = 0;
      if (!ColorHistGetIndexRgb(lut, &red, &green, &blue, i)) continue;
      palette[4 * i] = static_cast<std::uint8_t>(blue);
      palette[4 * i + 1] = static_cast<std::uint8_t>(green);
      palette[4 * i + 2] = static_cast<std::uint8_t>(red);
    }
  }
};

// ---- Histogram stretch ----

struct Stretch : AdjustsPlanes<Stretch> {
  static constexpr const char* kClass = OC_STRETCH_FILTER_CLASS;
  static constexpr const char* kStock = OC_STOCK_STRETCH;
  static constexpr std::uint32_t kType = OC_TYPE_FILTER_STRETCH;
  static constexpr FormatKind kFormat = FormatKind::KeepStrict;
  static constexpr bool kNextBySibling = false;
  static constexpr std::int32_t kIdleResult = 0;
  struct Record {
    FilterLink link;
    std::int32_t enable;
    std::int32_t low, high;  // as given
    std::uint8_t table[256];
  };
  static void Rebuild(Record& r) {
    std::int32_t high = r.high > 255 ? 255 : r.high < 1 ? 1 : r.high;
    std::int32_t low = r.low < 0 ? 1 : r.low;
    if (low > high - 1) low = high - 1;
    const double step = 256.0 / (high - low);
    long double value = -static_cast<long double>(low) * step;
    for (int i = 0; i < 256; ++i) {
      const long double v = value < 0 ? 0 : value > 255 ? 255 : value;
      r.table[i] = static_cast<std::uint8_t>(v);
      value += step;
    }
  }
  static void Defaults(Record& r) {
    r.enable = 1;
    r.low = 0;
    r.high = 255;
    Rebuild(r);
  }
  // Disabled, the pixels and the palette pass unchanged.
  static void Adjust(Record& r, BYTE* red, BYTE* green, BYTE* blue, int n, int step) {
    if (!r.enable) return;
    for (std::size_t o = 0; o < static_cast<std::size_t>(n) * static_cast<std::size_t>(step);
         o += static_cast<std::size_t>(step)) {
      red[o] = r.table[red[o]];
      green[o] = r.table[green[o]];
      blue[o] = r.table[blue[o]];
    }
  }
  static std::int32_t GetParam(OCHANDLE filter, std::int32_t* low, std::int32_t* high) {
    Record* r = Filter<Stretch>::Rec(filter);
    if (!r) return 0;
    if (low) *low = r->low;
    if (high) *high = r->high;
    return 1;
  }
  static std::int32_t SetParam(OCHANDLE filter, std::int32_t low, std::int32_t high) {
    Record* r = Filter<Stretch>::Rec(filter);
    if (!r) return 0;
    r->low = low;
    r->high = high;
    Rebuild(*r);
    return 1;
  }
  static std::int32_t Enable(OCHANDLE filter, std::int32_t mode) {
    Record* r = Filter<Stretch>::Rec(filter);
    if (!r) return 0;
    if (mode < 0) return r->enable;
    r->enable = mode > 0 ? 1 : 0;
    return 1;
  }
};

// ---- Black-and-white threshold ----

struct Threshold : NoHooks {
  static constexpr const char* kClass = OC_THRESHOLD_CLASS;
  static constexpr const char* kStock = OC_STOCK_THRESHOLD;
  static constexpr std::uint32_t kType = OC_TYPE_FILTER_THRESHOLD;
  static constexpr FormatKind kFormat = FormatKind::ToBits;
  static constexpr bool kNextBySibling = false;
  static constexpr std::int32_t kIdleResult = 0;
  struct Record {
    FilterLink link;
    std::uint8_t savedPalette[1024];
    std::int32_t threshold;
    std::uint8_t lowByte, highByte;
    std::uint8_t table[768];  // by the sum blue + green + red
    bool bitOfIndex[256];     // by the saved palette's entry: table's answer
  };
  static void Rebuild(Record& r) {
    for (int i = 0; i < 256; ++i) {
      const std::uint8_t v = i < r.threshold ? r.lowByte : r.highByte;
      r.table[3 * i] = r.table[3 * i + 1] = r.table[3 * i + 2] = v;
    }
    RebuildIndexBits(r);
  }
  // One look-up per palette entry, so that an 8-bit line takes one per pixel.
  static void RebuildIndexBits(Record& r) {
    for (int i = 0; i < 256; ++i) {
      const std::uint8_t* p = r.savedPalette + 4 * i;
      r.bitOfIndex[i] = r.table[p[0] + p[1] + p[2]] != 0;
    }
  }
  static void Defaults(Record& r) {
    r.threshold = 127;
    Rebuild(r);
  }
  static void OnFormat(Record& r) {
    r.lowByte = 0;
    r.highByte = 1;
  }
  static void OnStart(Record& r) { Rebuild(r); }
  // Bits first ... end - 1 from 8-bit indexes. A whole byte of bits whose
  // eight indexes are each 0 or 255 (a bilevel image at 1:1) is made in one
  // step: the top bit of each index gathered by a multiplication, then
  // mapped through the bits of entries 0 and 255; other bytes go pixel by
  // pixel. In place, each byte is written after its eight indexes were read.
  static void PackIndexes(const Record& r, std::uint8_t* d, std::int64_t first, std::int64_t end,
                          const std::uint8_t* s) {
    auto bitOf = [&](std::int64_t x) { return r.bitOfIndex[s[x]]; };
    std::int64_t x = first;
    for (; x < end && (x & 7); ++x) PutBit(d, x, bitOf(x));
    const unsigned ofZero = r.bitOfIndex[0] ? 0xffu : 0u, ofFull = r.bitOfIndex[255] ? 0xffu : 0u;
    constexpr std::uint64_t kTops = 0x8080808080808080u;
    for (; x + 8 <= end; x += 8) {
      std::uint64_t word;
      std::memcpy(&word, s + x, 8);
      if constexpr (std::endian::native == std::endian::little) {
        const std::uint64_t tops = (word & kTops) >> 7;
        if (tops * 0xffu == word) {
          // Index x + i's top bit lands on bit 7 - i of the top byte.
          const unsigned full = static_cast<unsigned>((tops * 0x8040201008040201u) >> 56);
          d[static_cast<std::size_t>(x >> 3)] = static_cast<std::uint8_t>((full & ofFull) | (~full & ofZero));
          continue;
        }
      }
      unsigned byte = 0;
      for (int b = 0; b < 8; ++b) byte = (byte << 1) | (bitOf(x + b) ? 1u : 0u);
      d[static_cast<std::size_t>(x >> 3)] = static_cast<std::uint8_t>(byte);
    }
    for (; x < end; ++x) PutBit(d, x, bitOf(x));
  }
  static std::int32_t Pixels(Record& r, std::int32_t first, std::int32_t count, std::uint8_t* s, std::uint8_t* d) {
    // Bit first + i of the output; in place it never overtakes the pixels still to read.
    const std::int64_t end = static_cast<std::int64_t>(first) + count;
    switch (r.link.format) {
      case OC_FILTER_FORMAT_24BIT:
      case OC_FILTER_FORMAT_32BIT: {
        const std::size_t step = PixelBytes(r.link.format);
        PackBits(d, first, end, [&](std::int64_t x) {
          const std::uint8_t* p = s + step * static_cast<std::size_t>(x);
          return r.table[p[0] + p[1] + p[2]] != 0;
        });
        break;
      }
      case OC_FILTER_FORMAT_8BIT: PackIndexes(r, d, first, end, s); break;
      default: CopyBits(first, count, s, d); break;
    }
    return 1;
  }
  static void Palette(Record& r, std::uint8_t* palette) {
    std::memcpy(r.savedPalette, palette, sizeof r.savedPalette);
    RebuildIndexBits(r);
    for (int i = 0; i < 256; ++i) {
      const std::uint8_t v = i == 0 ? 0 : 255;
      palette[4 * i] = palette[4 * i + 1] = palette[4 * i + 2] = v;
    }
  }
  static std::int32_t GetParam(OCHANDLE filter, std::int32_t* threshold) {
    Record* r = Filter<Threshold>::Rec(filter);
    if (!r) return 0;
    if (threshold) *threshold = r->threshold;
    return 1;
  }
  static std::int32_t SetParam(OCHANDLE filter, std::int32_t threshold) {
    Record* r = Filter<Threshold>::Rec(filter);
    if (!r) return 0;
    r->threshold = threshold;
    Rebuild(*r);
    return 1;
  }
};

}  // namespace

namespace vengine_filters {

OCHANDLE StockFilterClass(const char* stockName) {
  if (!stockName) return nullptr;
  auto is = [stockName](const char* name) { return std::strcmp(stockName, name) == 0; };
  if (is(OC_STOCK_STRETCH)) return Filter<Stretch>::Register(&Stretch::GetParam, &Stretch::SetParam, &Stretch::Enable);
  if (is(OC_STOCK_ADJUST_RGB)) return Filter<AdjustRgb>::Register(&GetThree<AdjustRgb>, &SetThree<AdjustRgb>);
  if (is(OC_STOCK_GRAYTONE)) return Filter<Graytone>::Register(&Graytone::GetParam, &Graytone::SetParam);
  if (is(OC_STOCK_ADJUST_CB))
    return Filter<AdjustCb>::Register(&AdjustCb::GetParam, &AdjustCb::SetParam, &AdjustCb::Enable);
  if (is(OC_STOCK_ADJUST_HSV)) return Filter<AdjustHsv>::Register(&GetThree<AdjustHsv>, &SetThree<AdjustHsv>);
  if (is(OC_STOCK_THRESHOLD)) return Filter<Threshold>::Register(&Threshold::GetParam, &Threshold::SetParam);
  if (is(OC_STOCK_LUT)) return Filter<LutMap>::Register(&GetLut<LutMap>, &SetLut<LutMap>);
  if (is(OC_STOCK_INVERT_COLOR)) return Filter<InvertColor>::Register(&GetThree<InvertColor>, &SetThree<InvertColor>);
  if (is(OC_STOCK_GAMMA)) return Filter<Gamma>::Register(&Gamma::GetParam, &Gamma::SetParam);
  if (is(OC_STOCK_LUT_BLINK)) return Filter<LutBlink>::Register(&GetLut<LutBlink>, &SetLut<LutBlink>);
  return nullptr;
}

}  // namespace vengine_filters
