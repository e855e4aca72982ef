// The line converters: one class per image data type, sharing one record
// and one method vocabulary. A converter is bound to a data manager; lines
// that come in are brought to the form the manager's store keeps, and sample
// rows that go out are brought to one byte a pixel (8-bit output) or four
// bytes a pixel (32-bit output, blue, green, red and an unused byte).
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "class_table.h"
#include "vengine_bitmap.h"
#include "vengine_convert.h"

namespace {

enum class Kind : std::int32_t { kRunLength, kOneBit, kFourBit, kEightBit, kTwentyFour };

struct ConverterRecord {
  OCHANDLE dataManager;
  std::int32_t width;
  std::int32_t height;  // raised to the highest row announced with code 1
  std::int32_t outputDepth;
  OCHANDLE bitmapClass;
  OcBmManagerCreateFn* createBitmap;
  OcStoreInsertFn* insert;  // the data manager's
  Kind kind;
  // The run-length converter's decoding buffer; every other class keeps it null.
  std::uint8_t* line;
  std::size_t lineLength;
};

const char* ClassName(Kind kind) {
  switch (kind) {
    case Kind::kRunLength: return "ocConverter1BppRunClass";
    case Kind::kOneBit: return "ocConverter1BppClass";
    case Kind::kFourBit: return "ocConverter4BppClass";
    case Kind::kEightBit: return "ocConverter8BppClass";
    case Kind::kTwentyFour: return "ocConverter24BppClass";
  }
  return "";
}

std::uint32_t TypeOf(Kind kind) {
  switch (kind) {
    case Kind::kRunLength: return OC_TYPE_CONVERTER_1BPP_RUN;
    case Kind::kOneBit: return OC_TYPE_CONVERTER_1BPP;
    case Kind::kFourBit: return OC_TYPE_CONVERTER_4BPP;
    case Kind::kEightBit: return OC_TYPE_CONVERTER_8BPP;
    case Kind::kTwentyFour: return OC_TYPE_CONVERTER_24BPP;
  }
  return 0;
}

// The record of a converter of the given kind, or null for any other object.
template <Kind K>
ConverterRecord* Rec(OCHANDLE converter) {
  if (!vengine_classes::IsOfClass(converter, ClassName(K))) return nullptr;
  return static_cast<ConverterRecord*>(ocGetData(converter));
}

// A zeroed block of n bytes (at least one, so that a width of 0 still has a buffer).
std::uint8_t* NewLine(std::size_t n) { return static_cast<std::uint8_t*>(std::calloc(n ? n : 1, 1)); }

template <Kind K>
std::int32_t Verify(OCHANDLE converter) {
  return ocGetType(converter) == TypeOf(K) ? 1 : 0;
}

// OCN_CREATED binds the bitmap manager; code 1 raises the height; a copy
// of the run-length converter decodes into a buffer of its own; the link
// and unlink codes answer 1.
template <Kind K>
std::int32_t Notify(OCHANDLE converter, std::uint32_t code, OCPARAM param) {
  ConverterRecord* r = Rec<K>(converter);
  if (!r) return 0;
  switch (code) {
    case OCN_CREATED:
      r->bitmapClass = ocInitBitmapClass();
      r->createBitmap = ocMethodAs<OcBmManagerCreateFn>(r->bitmapClass, "mCreate");
      return 0;
    case OCN_DESTROYING:
      std::free(r->line);
      r->line = nullptr;
      r->lineLength = 0;
      return 0;
    case OCN_COPIED:
      if (r->line) {
        r->line = NewLine(r->lineLength);
        if (!r->line) r->lineLength = 0;
      }
      return 0;
    case OCN_DATA_ROWS:
      if (param > r->height && param <= std::numeric_limits<std::int32_t>::max())
        r->height = static_cast<std::int32_t>(param);
      return 0;
    case OCN_CHILD_LINKED:
    case OCN_LINKED:
    case OCN_SIBLING_LINKED:
    case OCN_DESCENDANT_LINKED:
    case OCN_CHILD_UNLINKED:
    case OCN_PARENT_UNLINKED:
    case OCN_SIBLING_UNLINKED:
    case OCN_DESCENDANT_UNLINKED: return 1;
    default: return 0;
  }
}

template <Kind K>
OCHANDLE Create(OCHANDLE cls, std::uint32_t id, OCHANDLE dataManager, std::int32_t width, std::int32_t height) {
  if (!ocIsObject(dataManager) || width < 0) return nullptr;
  ConverterRecord init{};
  init.dataManager = dataManager;
  init.width = width;
  init.height = height;
  init.outputDepth = K == Kind::kTwentyFour ? 32 : 8;
  init.insert = ocMethodAs<OcStoreInsertFn>(dataManager, "mInsert");
  init.kind = K;
  if constexpr (K == Kind::kRunLength) {
    init.lineLength = static_cast<std::size_t>(width);
    init.line = NewLine(init.lineLength);
    if (!init.line) return nullptr;
  }
  OCHANDLE converter = ocCreate(ocGetClass(cls), sizeof(ConverterRecord), &init);
  if (!converter) {
    std::free(init.line);
    return nullptr;
  }
  ocSetID(converter, id);
  return converter;
}

// A bitmap of the output depth; null for sizes that are not finite or do not
// fit 32 bits.
OCHANDLE MakeBitmap(OCHANDLE bitmapClass, OcBmManagerCreateFn* create, std::int32_t depth, double width,
                    double height) {
  if (!create || !std::isfinite(width) || !std::isfinite(height)) return nullptr;
  const double w = std::trunc(width), h = std::trunc(height);
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  if (w < 0 || h < 0 || w > kMax || h > kMax) return nullptr;
  return create(bitmapClass, depth, static_cast<std::int32_t>(w), static_cast<std::int32_t>(h));
}

template <Kind K>
OCHANDLE CreateBitmap(OCHANDLE converter, double width, double height) {
  const ConverterRecord* r = Rec<K>(converter);
  return r ? MakeBitmap(r->bitmapClass, r->createBitmap, r->outputDepth, width, height) : nullptr;
}

// Decodes a run-length line (a byte a run: bit 7 the colour, bits 0-6 the
// length, a length of 0 ending the line) into packed bits, most significant
// bit first; a run that crosses the line's end is cut there. The line is read
// no further than the pixels it can fill. False when there is no buffer for
// the pixels.
bool DecodeRuns(ConverterRecord* r, const std::uint8_t* runs) {
  const std::size_t width = static_cast<std::size_t>(r->width);
  if (!r->line || (width + 7) / 8 > r->lineLength) return false;
  std::memset(r->line, 0, r->lineLength);
  std::size_t x = 0;
  while (x < width) {
    const std::uint8_t run = *runs++;
    const std::size_t length = run & 0x7fu;
    if (length == 0) break;
    const std::size_t end = x + length < width ? x + length : width;
    if (run & 0x80u)
      for (; x < end; ++x) r->line[x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
    x = end;
  }
  return true;
}

template <Kind K>
std::int32_t Insert(OCHANDLE converter, std::int32_t y, std::int32_t end, std::int32_t step, const std::uint8_t* p0,
                    const std::uint8_t* p1, const std::uint8_t* p2) {
  ConverterRecord* r = Rec<K>(converter);
  if (!r || !ocIsObject(r->dataManager)) return 0;
  if constexpr (K == Kind::kRunLength) {
    if (!p0 || !DecodeRuns(r, p0)) return 0;
    return r->insert(r->dataManager, y, end, step, r->line, nullptr, nullptr);
  } else if constexpr (K == Kind::kFourBit) {
    if (!p0) return 0;
    // Pixel i is the high half of byte i / 2 for even i, the low half for odd
    // i; only the pixels before the end column are read from the line.
    const std::int32_t n = end < r->width ? end : r->width;
    std::uint8_t* bytes = NewLine(static_cast<std::size_t>(r->width));
    if (!bytes) return 0;
    for (std::int32_t i = 0; i < n; ++i) {
      const std::uint8_t b = p0[i / 2];
      bytes[i] = (i % 2 == 0) ? static_cast<std::uint8_t>(b >> 4) : static_cast<std::uint8_t>(b & 0x0fu);
    }
    const std::int32_t result = r->insert(r->dataManager, y, end, step, bytes, nullptr, nullptr);
    std::free(bytes);
    return result;
  } else {
    return r->insert(r->dataManager, y, end, step, p0, p1, p2);
  }
}

template <Kind K>
std::int32_t Convert(OCHANDLE converter, std::uint8_t* destination, const std::uint8_t* samples, std::int32_t count,
                     std::int32_t first) {
  if (!Rec<K>(converter) || !destination || !samples || count < 0 || first < 0) return 0;
  const std::size_t f = static_cast<std::size_t>(first), n = static_cast<std::size_t>(count);
  if constexpr (K == Kind::kTwentyFour) {
    for (std::size_t k = f; k < f + n; ++k) std::memcpy(destination + 4 * k, samples + 3 * k, 3);
  } else {
    if (n) std::memcpy(destination + f, samples + f, n);
  }
  return 1;
}

template <Kind K>
std::int32_t GetOutputType(OCHANDLE converter) {
  const ConverterRecord* r = Rec<K>(converter);
  return r ? r->outputDepth : 0;
}

// Stores the new size; the run-length converter's buffer follows the width.
template <Kind K>
std::int32_t Resize(OCHANDLE converter, std::int32_t width, std::int32_t height) {
  ConverterRecord* r = Rec<K>(converter);
  if (!r || width < 0) return 0;
  if constexpr (K == Kind::kRunLength) {
    std::uint8_t* line = NewLine(static_cast<std::size_t>(width));
    if (!line) return 0;
    std::free(r->line);
    r->line = line;
    r->lineLength = static_cast<std::size_t>(width);
  }
  r->width = width;
  r->height = height;
  return 1;
}

template <Kind K>
std::int32_t SetDataManager(OCHANDLE converter, OCHANDLE dataManager) {
  ConverterRecord* r = Rec<K>(converter);
  if (!r || !ocIsObject(dataManager)) return 0;
  r->dataManager = dataManager;
  r->insert = ocMethodAs<OcStoreInsertFn>(dataManager, "mInsert");
  return 1;
}

// Every converter also takes "mSetDataManager", so that a copied engine can
// bind the converter of any image type to its own data manager.
template <Kind K>
OCHANDLE Register() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mVerify", &Verify<K>),
      ocMethodRow("mNotify", &Notify<K>),
      ocMethodRow("mCreate", &Create<K>),
      ocMethodRow("mCreateBitmap", &CreateBitmap<K>),
      ocMethodRow("mInsert", &Insert<K>),
      ocMethodRow("mConvert", &Convert<K>),
      ocMethodRow("mGetOutputType", &GetOutputType<K>),
      ocMethodRow("mResize", &Resize<K>),
      ocMethodRow("mSetDataManager", &SetDataManager<K>),
      ocMethodEnd(),
  };
  return vengine_classes::RegisterClass(ClassName(K), TypeOf(K), kMethods);
}

}  // namespace

OCHANDLE ocInitConverter1BppRunClass() { return Register<Kind::kRunLength>(); }
OCHANDLE ocInitConverter1BppClass() { return Register<Kind::kOneBit>(); }
OCHANDLE ocInitConverter4BppClass() { return Register<Kind::kFourBit>(); }
OCHANDLE ocInitConverter8BppClass() { return Register<Kind::kEightBit>(); }
OCHANDLE ocInitConverter24BppClass() { return Register<Kind::kTwentyFour>(); }
