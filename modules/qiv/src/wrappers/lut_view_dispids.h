// The DISPIDs of the members that each LUT view (histogram, cube, pyramid)
// has at a position of its own, after the members all three share, as
// luted_ids.h gives them: what the wrappers call and the tests' fakes take.
#pragma once

#include "luted_ids.h"

namespace qiv {

// One set of DISPIDs per LUT control. CLutViewWrapper gets the set from its virtual Dispids() and
// passes a field to InvokeHelper, so one body serves controls that number the same member
// differently. The fields share one type, so the compiler does not notice two swapped numbers.
struct LutViewDispids {
  DISPID getLutHandle;
  // The control's own Create(LONG), not the creation of the child window.
  DISPID create;
  DISPID bxlIsModified;
  DISPID setLutHandle;
  // Called with red, green and blue as three VT_I4 values, in that order, like doProtect and
  // setPickColor.
  DISPID doSelect;
  DISPID doProtect;
  DISPID setRgbSpace;
  DISPID setHsvSpace;
  DISPID close;
  DISPID setPickColor;
  DISPID importColor;
  DISPID save;
  DISPID open;
  DISPID doMerge;
  DISPID doRemove;
  DISPID doExplode;
  DISPID bxlIsValid;
  DISPID bxlIsNew;
};

// The initializers must keep the declaration order of LutViewDispids. A field left out still
// compiles and becomes 0, which is DISPID_VALUE, the default member of a control, so a new field
// needs an entry in all three tables.
inline constexpr LutViewDispids kHistogramDispids = {
    .getLutHandle = histogram_dispid::kGetLutHandle,
    .create = histogram_dispid::kCreate,
    .bxlIsModified = histogram_dispid::kBxlIsModified,
    .setLutHandle = histogram_dispid::kSetLutHandle,
    .doSelect = histogram_dispid::kDoSelect,
    .doProtect = histogram_dispid::kDoProtect,
    .setRgbSpace = histogram_dispid::kSetRgbSpace,
    .setHsvSpace = histogram_dispid::kSetHsvSpace,
    .close = histogram_dispid::kClose,
    .setPickColor = histogram_dispid::kSetPickColor,
    .importColor = histogram_dispid::kImportColor,
    .save = histogram_dispid::kSave,
    .open = histogram_dispid::kOpen,
    .doMerge = histogram_dispid::kDoMerge,
    .doRemove = histogram_dispid::kDoRemove,
    .doExplode = histogram_dispid::kDoExplode,
    .bxlIsValid = histogram_dispid::kBxlIsValid,
    .bxlIsNew = histogram_dispid::kBxlIsNew,
};

// Takes its numbers from cube_dispid throughout; an entry from another namespace would compile but
// call by another control's numbering.
inline constexpr LutViewDispids kCubeDispids = {
    .getLutHandle = cube_dispid::kGetLutHandle,
    .create = cube_dispid::kCreate,
    .bxlIsModified = cube_dispid::kBxlIsModified,
    .setLutHandle = cube_dispid::kSetLutHandle,
    .doSelect = cube_dispid::kDoSelect,
    .doProtect = cube_dispid::kDoProtect,
    .setRgbSpace = cube_dispid::kSetRgbSpace,
    .setHsvSpace = cube_dispid::kSetHsvSpace,
    .close = cube_dispid::kClose,
    .setPickColor = cube_dispid::kSetPickColor,
    .importColor = cube_dispid::kImportColor,
    .save = cube_dispid::kSave,
    .open = cube_dispid::kOpen,
    .doMerge = cube_dispid::kDoMerge,
    .doRemove = cube_dispid::kDoRemove,
    .doExplode = cube_dispid::kDoExplode,
    .bxlIsValid = cube_dispid::kBxlIsValid,
    .bxlIsNew = cube_dispid::kBxlIsNew,
};

// CPyramid::Dispids() returns a reference to this table, which holds because an inline constexpr
// variable has static storage.
inline constexpr LutViewDispids kPyramidDispids = {
    .getLutHandle = pyramid_dispid::kGetLutHandle,
    .create = pyramid_dispid::kCreate,
    .bxlIsModified = pyramid_dispid::kBxlIsModified,
    .setLutHandle = pyramid_dispid::kSetLutHandle,
    .doSelect = pyramid_dispid::kDoSelect,
    .doProtect = pyramid_dispid::kDoProtect,
    .setRgbSpace = pyramid_dispid::kSetRgbSpace,
    .setHsvSpace = pyramid_dispid::kSetHsvSpace,
    .close = pyramid_dispid::kClose,
    .setPickColor = pyramid_dispid::kSetPickColor,
    .importColor = pyramid_dispid::kImportColor,
    .save = pyramid_dispid::kSave,
    .open = pyramid_dispid::kOpen,
    .doMerge = pyramid_dispid::kDoMerge,
    .doRemove = pyramid_dispid::kDoRemove,
    .doExplode = pyramid_dispid::kDoExplode,
    .bxlIsValid = pyramid_dispid::kBxlIsValid,
    .bxlIsNew = pyramid_dispid::kBxlIsNew,
};

}  // namespace qiv
