// What libhuekit.so exports: every function of its families under its C
// name, tagged with the library's own version node, and nothing else.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

namespace {

// Loads the built library at run time and looks its symbols up by string, so the checks cover what
// the dynamic linker sees rather than what a header declares. The list holds the plain C names
// that must resolve, and a second test takes three mangled C++ names that must not. Each test
// opens the library through its own Library object, which closes it again however the test ends. A
// new export is covered only once its name stands here.
const char* const kExports[] = {
    // Colour histogram.
    "ColorHistCreate", "ColorHistDestroy", "ColorHistVerify", "ColorHistClear", "ColorHistDuplicate",
    "ColorHistCopyHandle", "ColorHistDuplicatePalette", "ColorHistGetId", "ColorHistFromId",
    "ColorHistSetRgbBitCount", "ColorHistGetRgbBitCount", "ColorHistRgbToIndex", "ColorHistNBitRgbToIndex",
    "ColorHistIndexToRgb", "ColorHistNBitRgbToRgb", "ColorHistNBitsTo8Bits", "ColorHist8BitsToNBits",
    "ColorHistGetColorMap", "ColorHistSetColorMap", "ColorHistGetCount", "ColorHistSetCount", "ColorHistIncCount",
    "ColorHistIncCountByValue", "ColorHistIncCountEx", "ColorHistIndexGetCount", "ColorHistCopyCount",
    "ColorHistResetCount", "ColorHistDuplicateColorCount", "ColorHistGetIndexRgb", "ColorHistSetIndexRgb",
    "ColorHistCopyIndexColor", "ColorHistInsertPalColor", "ColorHistGetIndexColorCount",
    "ColorHistGetUsedPalColors", "ColorHistSetSelect", "ColorHistSetCurSelect", "ColorHistGetCurSelect",
    "ColorHistLockIndex", "ColorHistSetRemovePalColor", "ColorHistRemoveIndexColor", "ColorHistReusedPalColor",
    "ColorHistMergedIndex", "ColorHistMergeReset", "ColorHistMergeIndexColor", "ColorHistEnableMapping",
    "ColorHistEnableQuantisize", "ColorHistIsQuantisize", "ColorHistEnableGrayTone", "ColorHistSetHsvSpace",
    "ColorHistMapColors", "ColorHistMapColorsToIndexColors", "ColorHistAddToSelected",
    "ColorHistUpdateHitOnPalColor", "ColorHistInsertLinearPalette", "ColorHistHistory",
    "ColorHistGetNearestIndex", "ColorHistGetNearestIndexHsv", "ColorHistRemapColors", "ColorHistRemapColorsEx",
    "ColorHistReplaceColorMap", "ColorHistSplitPalColor", "ColorHistExplodePalColor", "DibAdaptivePalEx",
    "DibAdaptivePal", "ColorHistQuantisize",
    // LUT editing.
    "LutGetSelectCount", "LutSetSelectedColor", "LutClearSelection", "LutSelectAll", "LutInvertSelection",
    "LutGetCurrentSelected", "LutSetCurSelectedIndex", "LutGetCurSelectedColor", "LutSetCurSelectedColor",
    "LutGetFirstSelectedColor", "LutGetNextSelectedColor", "LutSelectMinor", "LutSelectSimilar",
    "LutProtectIndex", "LutProtect", "LutUnprotect", "LutGetFreeColorCount", "LutAddColor", "LutRemoveEx",
    "LutRemove", "LutInsert", "LutCopy", "LutMerge", "LutSplitColor", "LutExplodeColor", "LutDistance",
    "LutSetHsvSpace", "LutRemapEx", "LutRemap", "LutRgbToPal", "LutHistorySave", "LutHistoryUndo",
    "LutHistoryCanUndo",
    // Colour spaces and palettes.
    "RgbToHsv", "HsvFromRgb", "HsvToRgb", "HsvGetRgbMax", "HsvGetRgbMin", "HsvGetLevel", "RgbToAsmHsv",
    "RgbInsertColors", "HsvInsertColors", "RgbGenerateLinearPalColors", "RgbGetColorPalInfo", "RgbSortColors",
    "RgbSortColorsByDistance", "RgbSortColorsByHsvDistance", "_RgbSortColorsByHsvDistance",
    "RgbSortColorsByDistanceEx", "coMathGetRgbGraytone", "coMathRgbToGraytone", "coMathRgbToBlackWhite",
    "coMathAdjustHsvColors",
    // Transfer tables.
    "coTransCreate", "coTransDestroy", "coTransCreateBrightnessContrast", "coTransCreateStretch",
    "coTransGetItems", "coTransSetItems", "coTransBytes", "coTransBytesEx", "coMathCreateBrightnessContrast",
    "coMathDestroyBrightnessContrast", "coMathAdjustBrightnessContrast", "coMathAdjustRgbColors",
    // Lists.
    "ListCreate", "ListDestroy", "ListClear", "ListVerify", "ListGetExBytes", "ListGetCount", "ListGetItem",
    "ListGetSelectCount", "ListGetSelItem", "ListSelect", "ListSetSelect", "ListRemoveItem", "ListError",
    "ListItemAdd", "ListItemCreate", "ListItemInsert", "ListItemDestroy", "ListItemSelect", "ListItemGetDataSize",
    "ListItemGetIndex", "ListItemGetNext", "ListItemGetPrev", "ListItemToObj", "ListObjCreate", "ListObjDestroy",
    "ListObjRemove", "ListObjSetNext", "ListObjSetPrev", "ListObjSelect", "ListObjGetList", "ListObjGetNext",
    "ListObjGetPrev", "ListObjToItem", "ListObjVerify",
};

// Holds one dlopen handle for the length of a test. A failed load leaves the handle null, which
// the tests assert on before any lookup.
class Library {
 public:
  // RTLD_NOW resolves undefined functions during dlopen, so a missing one fails the load here
  // instead of at a first call; RTLD_LOCAL keeps the library's names out of the global scope.
  Library() : handle_(dlopen(SUITE_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL)) {}
  ~Library() {
    // dlclose may only be given a handle that dlopen returned, so a failed load is skipped.
    if (handle_) dlclose(handle_);
  }
  void* handle() const { return handle_; }

 private:
  void* handle_;
};

}  // namespace

TEST(HuekitExports, EveryFunctionUnderItsCNameAndVersion) {
  Library lib;
  // A null handle has to end the test here: glibc takes null as RTLD_DEFAULT, and the lookups
  // would then search the global scope instead of this library. The dlerror() text gives the
  // loader's reason.
  ASSERT_NE(lib.handle(), nullptr) << dlerror();
  // Name and version node must both match, so a function that lost its C linkage or sits under
  // another node comes back null. EXPECT lets the loop go on, and one run names all the missing
  // functions.
  for (const char* name : kExports) EXPECT_NE(dlvsym(lib.handle(), name, "HUEKIT_1"), nullptr) << name;
}

TEST(HuekitExports, InternalsStayHidden) {
  Library lib;
  ASSERT_NE(lib.handle(), nullptr) << dlerror();
  // The shared helpers of the sources (C++ names in namespace huekit).
  for (const char* name : {"_ZN6huekit11remapColorsER9ColorHistiii", "_ZN6huekit6isLiveEP9ColorHist",
                           "_ZN6huekit5widenEii"})
    EXPECT_EQ(dlsym(lib.handle(), name), nullptr) << name;
}
