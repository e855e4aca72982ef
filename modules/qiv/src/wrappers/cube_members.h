// The dispatch members of the colour-cube LUT view (LUTED.CubeCtrl) that qiv's wrapper
// CCube calls: one row per member, in DISPID order. The wrapper takes
// DISPID, kind and types from here, and the tests check its calls against it.
#pragma once

#include "wrappers/dispatch_member.h"

namespace qiv {

// Calls reach the control by these numbers, so they must equal its own dispatch ids. The numbering
// has gaps, for example between 8 and 10; give a new member its explicit value instead of letting
// the enum count on.
enum CubeDispid : DISPID {
  kCubePickColor = 1,
  kCubeProtectColor = 2,
  kCubeMergeColor = 3,
  kCubeMergeSimilarColors = 4,
  kCubeRemoveSimilarColors = 5,
  kCubeRemoveMinorColors = 6,
  kCubeExplodeColor = 7,
  kCubeInsertColor = 8,
  kCubeColorToInsert = 10,
  kCubeRemoveColor = 11,
  kCubeBxlCreate = 13,
  kCubeBxlActivate = 14,
  kCubeBxlDeActivate = 15,
  kCubeTranslateMethod = 20,
  // Declared with a VT_I4 result, although the viewer wrapper reads its member of the same name as
  // BOOL.
  kCubeIsMethodActivated = 22,
  kCubeGetLutHandle = 33,
  kCubeCreate = 34,
  // Takes one VTS_I4 argument, whereas the viewer's IsModified takes none.
  kCubeBxlIsModified = 35,
  // Has no result here, so a caller cannot learn from the call whether the handle was accepted.
  kCubeSetLutHandle = 38,
  kCubeSetLevel = 40,
  kCubeDoSelect = 41,
  kCubeDoProtect = 45,
  kCubeSetRgbSpace = 49,
  kCubeSetHsvSpace = 50,
  kCubeClose = 53,
};

// A row must describe the call exactly, as result and arguments are converted by it. VT_EMPTY
// stands for no result and "" for no arguments: ColorToInsert takes three VTS_I4 values and gives
// nothing back, while DoSelect takes the same three and answers VT_BOOL. Similar names can differ
// too, as RemoveSimilarColors has a result and RemoveMinorColors has none.
inline constexpr DispMember kCubeMembers[] = {
    {kCubePickColor, "PickColor", DispKind::kMethod, VT_EMPTY, VTS_BOOL},
    {kCubeProtectColor, "ProtectColor", DispKind::kMethod, VT_EMPTY, VTS_BOOL},
    {kCubeMergeColor, "MergeColor", DispKind::kMethod, VT_BOOL, VTS_BOOL},
    {kCubeMergeSimilarColors, "MergeSimilarColors", DispKind::kMethod, VT_BOOL, VTS_BOOL},
    {kCubeRemoveSimilarColors, "RemoveSimilarColors", DispKind::kMethod, VT_BOOL, VTS_BOOL},
    {kCubeRemoveMinorColors, "RemoveMinorColors", DispKind::kMethod, VT_EMPTY, VTS_BOOL},
    {kCubeExplodeColor, "ExplodeColor", DispKind::kMethod, VT_BOOL, VTS_BOOL},
    {kCubeInsertColor, "InsertColor", DispKind::kMethod, VT_EMPTY, VTS_BOOL},
    {kCubeColorToInsert, "ColorToInsert", DispKind::kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4},
    {kCubeRemoveColor, "RemoveColor", DispKind::kMethod, VT_EMPTY, VTS_BOOL},
    {kCubeBxlCreate, "BxlCreate", DispKind::kMethod, VT_I4, VTS_I4},
    {kCubeBxlActivate, "BxlActivate", DispKind::kMethod, VT_I4, VTS_I4},
    {kCubeBxlDeActivate, "BxlDeActivate", DispKind::kMethod, VT_I4, VTS_I4},
    {kCubeTranslateMethod, "TranslateMethod", DispKind::kMethod, VT_I4, VTS_BSTR},
    {kCubeIsMethodActivated, "IsMethodActivated", DispKind::kMethod, VT_I4, VTS_I4},
    {kCubeGetLutHandle, "GetLutHandle", DispKind::kMethod, VT_I4, ""},
    {kCubeCreate, "Create", DispKind::kMethod, VT_I4, VTS_I4},
    {kCubeBxlIsModified, "BxlIsModified", DispKind::kMethod, VT_BOOL, VTS_I4},
    {kCubeSetLutHandle, "SetLutHandle", DispKind::kMethod, VT_EMPTY, VTS_I4 VTS_BOOL},
    {kCubeSetLevel, "SetLevel", DispKind::kMethod, VT_EMPTY, VTS_I4 VTS_I4},
    {kCubeDoSelect, "DoSelect", DispKind::kMethod, VT_BOOL, VTS_I4 VTS_I4 VTS_I4},
    {kCubeDoProtect, "DoProtect", DispKind::kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4},
    {kCubeSetRgbSpace, "SetRgbSpace", DispKind::kMethod, VT_EMPTY, ""},
    {kCubeSetHsvSpace, "SetHsvSpace", DispKind::kMethod, VT_EMPTY, ""},
    {kCubeClose, "Close", DispKind::kMethod, VT_BOOL, ""},
};

}  // namespace qiv
