// ocLutClass: a 256-entry colour table with a used set, a selection set (the
// lock operations work on the same set) and a current selection. The two
// sets are flag-set children of the LUT, told apart by their IDs so that a
// copy finds its own.
#include "class_table.h"
#include "vengine_palette.h"
#include "vengine_sys.h"

#include <cstdint>

namespace {

// IDs of the LUT's two flag sets among its children.
constexpr uint32_t kUsedSetId = 0x4c555455u;
constexpr uint32_t kSelectSetId = 0x4c555453u;

struct LutData {
  int32_t rgb[256][3];
  OCHANDLE usedSet;
  OCHANDLE selectSet;
  int32_t currentSelection;
};

LutData* data(OCHANDLE object) {
  return ocGetType(object) == OC_TYPE_LUT ? static_cast<LutData*>(ocGetData(object)) : nullptr;
}

// The child of the LUT that carries the ID, in any state.
OCHANDLE childById(OCHANDLE object, uint32_t id) {
  for (OCHANDLE child = ocFind(object, OCF_FIRST_CHILD, 15); child; child = ocFind(child, OCF_NEXT, 15)) {
    if (ocGetID(child) == id) return child;
  }
  return nullptr;
}

int32_t Notify(OCHANDLE object, uint32_t code, OCPARAM parameter) {
  if (code == OCN_DESTROYING) return ocGetType(object) == OC_TYPE_LUT ? 1 : 0;
  if (code == OCN_COPIED) {
    // The byte copy names the source's flag sets: take the copies made
    // under this object instead.
    (void)parameter;
    if (LutData* d = data(object)) {
      d->usedSet = childById(object, kUsedSetId);
      d->selectSet = childById(object, kSelectSetId);
    }
  }
  return 1;
}

int32_t Verify(OCHANDLE object) { return ocGetType(object) == OC_TYPE_LUT ? 1 : 0; }

OCHANDLE Create(OCHANDLE cls) {
  OCHANDLE lut = ocCreate(cls, sizeof(LutData), nullptr);
  if (!lut) return nullptr;
  LutData* d = data(lut);
  d->currentSelection = -1;
  OCHANDLE used = ocCreateFlags(256);
  OCHANDLE select = ocCreateFlags(256);
  if (!used || !select) {
    ocDestroy(used);
    ocDestroy(select);
    ocDestroy(lut);
    return nullptr;
  }
  ocSetID(used, kUsedSetId);
  ocSetID(select, kSelectSetId);
  ocLinkAsChild(lut, used);
  ocLinkAsChild(lut, select);
  d = data(lut);
  d->usedSet = used;
  d->selectSet = select;
  return lut;
}

int32_t PushSelection(OCHANDLE object) {
  LutData* d = data(object);
  return d ? ocMethodAs<OcFlagsPushFn>(d->selectSet, "mPush")(d->selectSet) : 0;
}

int32_t PopSelection(OCHANDLE object, uint32_t mode) {
  LutData* d = data(object);
  return d ? ocMethodAs<OcFlagsPopFn>(d->selectSet, "mPop")(d->selectSet, mode) : 0;
}

// index < 0: every bit to the value; value < 0: the bit's state; else the bit set to the value.
int32_t onSet(OCHANDLE set, int32_t index, int32_t value) {
  if (index < 0) return ocMethodAs<OcFlagsSetAllFn>(set, "mSetAll")(set, value);
  if (value < 0) return ocMethodAs<OcFlagsGetFn>(set, "mGet")(set, index);
  return ocMethodAs<OcFlagsSetFn>(set, "mSet")(set, index, value);
}

int32_t PalLock(OCHANDLE object, int32_t index, int32_t value) {
  LutData* d = data(object);
  return d ? onSet(d->selectSet, index, value) : 0;
}

int32_t PalSelect(OCHANDLE object, int32_t index, int32_t value) {
  LutData* d = data(object);
  return d ? onSet(d->selectSet, index, value) : 0;
}

int32_t PalUsed(OCHANDLE object, int32_t index, int32_t value) {
  LutData* d = data(object);
  return d ? onSet(d->usedSet, index, value) : 0;
}

int32_t PalGetCurSelect(OCHANDLE object) {
  LutData* d = data(object);
  return d ? d->currentSelection : 0;
}

int32_t PalSetCurSelect(OCHANDLE object, int32_t index) {
  LutData* d = data(object);
  if (!d || index > 255) return 0;
  d->currentSelection = index < 0 ? -1 : index;
  return 1;
}

int32_t GetPalColor(OCHANDLE object, int32_t index, uint8_t* red, uint8_t* green, uint8_t* blue) {
  LutData* d = data(object);
  if (!d || index < 0 || index > 255) return 0;
  if (red) *red = static_cast<uint8_t>(d->rgb[index][0]);
  if (green) *green = static_cast<uint8_t>(d->rgb[index][1]);
  if (blue) *blue = static_cast<uint8_t>(d->rgb[index][2]);
  return 1;
}

int32_t SetPalColor(OCHANDLE object, int32_t index, int32_t red, int32_t green, int32_t blue) {
  LutData* d = data(object);
  if (!d || index < 0 || index > 255) return 0;
  d->rgb[index][0] = red & 0xff;
  d->rgb[index][1] = green & 0xff;
  d->rgb[index][2] = blue & 0xff;
  return 1;
}

// A cube of nr x ng x nb colours in red-major order; with more than 256 cells
// the 256 entries sample the cube evenly. A step count of 0 or less makes an
// empty cube: every entry black.
int32_t FillLinearPalColors(OCHANDLE object, int32_t nr, int32_t ng, int32_t nb) {
  if (!data(object)) return 0;
  // The products in 64 bits: a cube of any step counts is sampled without
  // overflow. A product of 0 or less gives no cube cell (all black); a
  // non-zero product means no step count is 0, so nothing divides by 0.
  const int64_t p = static_cast<int64_t>(nr) * ng * nb;
  const int64_t n = p < 256 ? p : 256;
  const int64_t plane = static_cast<int64_t>(ng) * nb;
  auto level = [](int64_t i, int32_t steps) -> int32_t {
    return steps >= 2 ? static_cast<int32_t>(i * 255 / (steps - 1)) : 0;
  };
  for (int64_t k = 0; k < 256; ++k) {
    int32_t r = 0, g = 0, b = 0;
    if (k < n) {
      const int64_t c = k * p / n;
      r = level(c / plane, nr);
      g = level((c % plane) / nb, ng);
      b = level(c % nb, nb);
    }
    SetPalColor(object, static_cast<int32_t>(k), r, g, b);
  }
  return 1;
}

}  // namespace

OCHANDLE ocInitLutClass() {
  static const MethodDef kMethods[] = {
      ocMethodRow("mNotify", Notify),
      ocMethodRow("mVerify", Verify),
      ocMethodRow("mCreate", Create),
      ocMethodRow("mPushSelection", PushSelection),
      ocMethodRow("mPopSelection", PopSelection),
      ocMethodRow("mPalLock", PalLock),
      ocMethodRow("mPalSelect", PalSelect),
      ocMethodRow("mPalGetCurSelect", PalGetCurSelect),
      ocMethodRow("mPalSetCurSelect", PalSetCurSelect),
      ocMethodRow("mPalUsed", PalUsed),
      ocMethodRow("mGetPalColor", GetPalColor),
      ocMethodRow("mSetPalColor", SetPalColor),
      ocMethodRow("mFillLinearPalColors", FillLinearPalColors),
      ocMethodEnd(),
  };
  return vengine_classes::RegisterClass("ocLutClass", OC_TYPE_LUT, kMethods);
}
