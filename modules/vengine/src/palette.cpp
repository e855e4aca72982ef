// ocPaletteClass: a 256-entry colour table of 32-bit values (blue in bits
// 0-7, green 8-15, red 16-23), the order of a device-independent bitmap's
// colour table. Every entry index is taken modulo 256.
#include "class_table.h"
#include "vengine_palette.h"

#include <cstring>

namespace {

// The whole data block of a palette object: 256 packed values, 1024 bytes. Copy checks a source's
// block against this size before it reads from it.
struct PaletteData {
  uint32_t entries[256];
};

// Checks the type before the cast, so a handle of another type gives null and the methods below
// answer 0 for it.
PaletteData* data(OCHANDLE object) {
  return ocGetType(object) == OC_TYPE_PALETTE ? static_cast<PaletteData*>(ocGetData(object)) : nullptr;
}

// The cast to unsigned and the mask wrap any index into the table, negative ones too: -1 reaches
// entry 255 and 256 reaches entry 0. The result is a reference, so setters write through it.
uint32_t& entry(PaletteData* d, int32_t index) { return d->entries[static_cast<uint32_t>(index) & 0xffu]; }

int32_t Verify(OCHANDLE object) { return ocGetType(object) == OC_TYPE_PALETTE ? 1 : 0; }

int32_t Notify(OCHANDLE, uint32_t, OCPARAM) { return 0; }

OCHANDLE Create(OCHANDLE cls) { return ocCreate(cls, sizeof(PaletteData), nullptr); }

// Entry i holds i in all three components, with the top byte 0: entry 128 is 0x808080.
OCHANDLE CreateGraytone(OCHANDLE cls) {
  PaletteData init;
  for (uint32_t i = 0; i < 256; ++i) init.entries[i] = (i << 16) | (i << 8) | i;
  return ocCreate(cls, sizeof(PaletteData), &init);
}

int32_t Copy(OCHANDLE object, OCHANDLE source) {
  PaletteData* d = data(object);
  if (!d || ocGetType(source) != OC_TYPE_PALETTE) return 0;
  const PaletteData* s = data(source);
  if (!s || ocGetDataSize(source) < sizeof(PaletteData)) return 0;
  // A palette copied onto itself is left as it is, since memcpy must not be given overlapping
  // blocks; the answer is still 1.
  if (s != d) std::memcpy(d->entries, s->entries, sizeof d->entries);
  return 1;
}

// Compares squared distances over all entries, ignoring their top byte. For red 250, green 0, blue
// 0, an entry of pure red scores 25 and a black one 62500.
int32_t GetNearestIndex(OCHANDLE object, int32_t red, int32_t green, int32_t blue) {
  const PaletteData* d = data(object);
  if (!d) return 0;
  const int32_t r = red & 0xff, g = green & 0xff, b = blue & 0xff;
  int32_t best = 0x30000;  // above 3 * 255^2: index 0 answers when nothing is closer
  int32_t bestIndex = 0;
  for (int32_t i = 0; i < 256; ++i) {
    const uint32_t v = d->entries[i];
    const int32_t dr = static_cast<int32_t>((v >> 16) & 0xff) - r;
    const int32_t dg = static_cast<int32_t>((v >> 8) & 0xff) - g;
    const int32_t db = static_cast<int32_t>(v & 0xff) - b;
    const int32_t distance = dr * dr + dg * dg + db * db;
    // Strictly less, so among equally near entries the lowest index wins.
    if (distance < best) {
      best = distance;
      bestIndex = i;
    }
  }
  return bestIndex;
}

int32_t GetIndexRGB(OCHANDLE object, int32_t index, uint8_t* red, uint8_t* green, uint8_t* blue) {
  PaletteData* d = data(object);
  if (!d) return 0;
  const uint32_t v = entry(d, index);
  if (red) *red = static_cast<uint8_t>(v >> 16);
  if (green) *green = static_cast<uint8_t>(v >> 8);
  if (blue) *blue = static_cast<uint8_t>(v);
  return 1;
}

int32_t SetIndexRGB(OCHANDLE object, int32_t index, int32_t red, int32_t green, int32_t blue) {
  PaletteData* d = data(object);
  if (!d) return 0;
  // Stores 0 in the top byte, whatever was there before; SetColorRef keeps all 32 bits of its
  // value.
  entry(d, index) = (static_cast<uint32_t>(red & 0xff) << 16) | (static_cast<uint32_t>(green & 0xff) << 8) |
                    static_cast<uint32_t>(blue & 0xff);
  return 1;
}

// An answer of 0 is ambiguous: a black entry and an object that is not a palette both give it.
uint32_t GetColorRef(OCHANDLE object, int32_t index) {
  PaletteData* d = data(object);
  return d ? entry(d, index) : 0;
}

int32_t SetColorRef(OCHANDLE object, int32_t index, uint32_t value) {
  PaletteData* d = data(object);
  if (!d) return 0;
  entry(d, index) = value;
  return 1;
}

// The three component getters go through GetColorRef, so they share its index wrapping and its 0
// for other objects.
int32_t GetRValue(OCHANDLE object, int32_t index) { return static_cast<int32_t>((GetColorRef(object, index) >> 16) & 0xff); }
int32_t GetGValue(OCHANDLE object, int32_t index) { return static_cast<int32_t>((GetColorRef(object, index) >> 8) & 0xff); }
int32_t GetBValue(OCHANDLE object, int32_t index) { return static_cast<int32_t>(GetColorRef(object, index) & 0xff); }

}  // namespace

OCHANDLE ocInitPaletteClass() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mVerify", Verify),
      ocMethodRow("mNotify", Notify),
      ocMethodRow("mCreate", Create),
      ocMethodRow("mCreateGraytone", CreateGraytone),
      ocMethodRow("mCopy", Copy),
      ocMethodRow("mGetNearestIndex", GetNearestIndex),
      ocMethodRow("mGetIndexRGB", GetIndexRGB),
      ocMethodRow("mSetIndexRGB", SetIndexRGB),
      ocMethodRow("mGetColorRef", GetColorRef),
      ocMethodRow("mSetColorRef", SetColorRef),
      ocMethodRow("mGetRValue", GetRValue),
      ocMethodRow("mGetGValue", GetGValue),
      ocMethodRow("mGetBValue", GetBValue),
      ocMethodEnd(),
  };
  return vengine_classes::RegisterClass("ocPaletteClass", OC_TYPE_PALETTE, kMethods);
}
