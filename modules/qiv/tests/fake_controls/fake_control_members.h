// The members of the controls qiv hosts, as its test fakes take them: one
// row per member that qiv's wrappers call, with the DISPID of the control's
// ids header, the kind of call and the types the wrappers use. The fake
// controls accept exactly these members; the wrapper tests call each one
// through its wrapper.
#pragma once

#include <cstddef>
#include <vector>

#include "luted_ids.h"
#include "pf/afxdisp.h"
#include "scan_ctrl_ids.h"
#include "tuner_ids.h"
#include "viewpane_ids.h"
#include "wrappers/lut_view_dispids.h"

namespace qiv_fake {

// The kind decides which dispatch flags fit a member. Nearly all rows are methods, even those that
// merely fetch a value: the scan control's GetFilename is a method, whereas the viewer's FileName
// is a property. The two property kinds occur in the viewer table alone, once each.
enum class FakeMemberKind {
  kMethod,            // DISPATCH_METHOD
  // One row covers both directions. The value written is not listed among the params, which stay
  // empty for UiMode, so its type is the one given as the result, here VT_I4.
  kProperty,          // read with DISPATCH_PROPERTYGET, written with DISPATCH_PROPERTYPUT
  kReadOnlyProperty,  // read with DISPATCH_PROPERTYGET only
};

// The tables fill this by position, so reordering the fields means reordering all rows, and also
// the braces in LutViewMembers that build a row from a FakeOwnMember. The text pointers refer to
// string literals, which live as long as the program, so copied rows stay valid without owning
// anything.
struct FakeMember {
  // A DISPID has meaning only within one control. Members that share a name across tables are
  // separate entries, each taking its number from the ids of its own control.
  DISPID dispid;
  const char* name;
  FakeMemberKind kind;
  // The type can differ between controls for the same name. IsMethodAvailable gives VT_BOOL in the
  // viewer and scan tables but VT_I4 in the LUT views, so a row should not be copied from one
  // table to another by name alone.
  VARTYPE result;      // VT_EMPTY: the member gives nothing
  // The codes are string literals written side by side, which the compiler joins into one string.
  // That is why VTS_I4 VTS_BOOL has no comma between its parts: a comma would start a further
  // initialiser, which the struct has no field for. An empty string means no arguments.
  const char* params;  // VTS_ codes of the arguments
};

// The Bxl life cycle calls, from BxlCreate to BxlFree, share one shape: an I4 in and an I4 out.
// Similar names need care elsewhere: SaveFile takes a file name while SaveAs takes nothing, and
// Scale is the one row here with a double, followed by a BOOL. LUT handles travel as I4, both as
// the result of GetLutHandle and as the first argument of SetLutHandle.
inline constexpr FakeMember kViewerMembers[] = {
    {viewer_dispid::kUiMode, "UiMode", FakeMemberKind::kProperty, VT_I4, ""},
    {viewer_dispid::kFileName, "FileName", FakeMemberKind::kReadOnlyProperty, VT_BSTR, ""},
    {viewer_dispid::kFlipImage, "FlipImage", FakeMemberKind::kMethod, VT_BOOL, VTS_BOOL VTS_BOOL},
    {viewer_dispid::kScaleExtents, "ScaleExtents", FakeMemberKind::kMethod, VT_BOOL, ""},
    {viewer_dispid::kScaleClear, "ScaleClear", FakeMemberKind::kMethod, VT_BOOL, ""},
    {viewer_dispid::kScalePlus, "ScalePlus", FakeMemberKind::kMethod, VT_BOOL, ""},
    {viewer_dispid::kScaleMinus, "ScaleMinus", FakeMemberKind::kMethod, VT_BOOL, ""},
    {viewer_dispid::kClose, "Close", FakeMemberKind::kMethod, VT_BOOL, ""},
    {viewer_dispid::kBxlCreate, "BxlCreate", FakeMemberKind::kMethod, VT_I4, VTS_I4},
    {viewer_dispid::kBxlActivate, "BxlActivate", FakeMemberKind::kMethod, VT_I4, VTS_I4},
    {viewer_dispid::kBxlDeActivate, "BxlDeActivate", FakeMemberKind::kMethod, VT_I4, VTS_I4},
    {viewer_dispid::kBxlFree, "BxlFree", FakeMemberKind::kMethod, VT_I4, VTS_I4},
    {viewer_dispid::kIsMethodAvailable, "IsMethodAvailable", FakeMemberKind::kMethod, VT_BOOL, VTS_I4},
    {viewer_dispid::kIsMethodActivated, "IsMethodActivated", FakeMemberKind::kMethod, VT_BOOL, VTS_I4},
    {viewer_dispid::kTranslateMethod, "TranslateMethod", FakeMemberKind::kMethod, VT_I4, VTS_BSTR},
    {viewer_dispid::kOpenFile, "OpenFile", FakeMemberKind::kMethod, VT_BOOL, VTS_BSTR},
    {viewer_dispid::kSetFlag, "SetFlag", FakeMemberKind::kMethod, VT_BOOL, VTS_I4 VTS_BOOL},
    {viewer_dispid::kBxlSetMainRegKey, "BxlSetMainRegKey", FakeMemberKind::kMethod, VT_I4, VTS_BSTR},
    {viewer_dispid::kBxlSetLanguageFilename, "BxlSetLanguageFilename", FakeMemberKind::kMethod, VT_I4, VTS_BSTR},
    {viewer_dispid::kSaveFile, "SaveFile", FakeMemberKind::kMethod, VT_BOOL, VTS_BSTR},
    {viewer_dispid::kRotateLeft, "RotateLeft", FakeMemberKind::kMethod, VT_BOOL, ""},
    {viewer_dispid::kRotateRight, "RotateRight", FakeMemberKind::kMethod, VT_BOOL, ""},
    {viewer_dispid::kRotate180, "Rotate180", FakeMemberKind::kMethod, VT_BOOL, ""},
    {viewer_dispid::kBxlDlgCountColor, "BxlDlgCountColor", FakeMemberKind::kMethod, VT_BOOL, ""},
    {viewer_dispid::kBxlDlgBrightnessContrast, "BxlDlgBrightnessContrast", FakeMemberKind::kMethod, VT_BOOL, ""},
    {viewer_dispid::kBxlDlgHueSaturationValue, "BxlDlgHueSaturationValue", FakeMemberKind::kMethod, VT_BOOL, ""},
    {viewer_dispid::kBxlDlgRedGreenBlue, "BxlDlgRedGreenBlue", FakeMemberKind::kMethod, VT_BOOL, ""},
    {viewer_dispid::kSaveAs, "SaveAs", FakeMemberKind::kMethod, VT_BOOL, ""},
    {viewer_dispid::kBxlPrint, "BxlPrint", FakeMemberKind::kMethod, VT_BOOL, ""},
    {viewer_dispid::kGetFlag, "GetFlag", FakeMemberKind::kMethod, VT_BOOL, VTS_I4},
    {viewer_dispid::kBxlCrop, "BxlCrop", FakeMemberKind::kMethod, VT_BOOL, ""},
    {viewer_dispid::kEnableGraytone, "EnableGraytone", FakeMemberKind::kMethod, VT_BOOL, VTS_BOOL},
    {viewer_dispid::kBxlDlgThreshold, "BxlDlgThreshold", FakeMemberKind::kMethod, VT_BOOL, ""},
    {viewer_dispid::kSetLutHandle, "SetLutHandle", FakeMemberKind::kMethod, VT_BOOL, VTS_I4 VTS_BOOL},
    {viewer_dispid::kGetLutHandle, "GetLutHandle", FakeMemberKind::kMethod, VT_I4, ""},
    {viewer_dispid::kEnableInvertColor, "EnableInvertColor", FakeMemberKind::kMethod, VT_BOOL, VTS_BOOL},
    {viewer_dispid::kGetNamedView, "GetNamedView", FakeMemberKind::kMethod, VT_BOOL, VTS_BSTR},
    {viewer_dispid::kCreateNamedView, "CreateNamedView", FakeMemberKind::kMethod, VT_BOOL, VTS_BSTR},
    {viewer_dispid::kSetNamedView, "SetNamedView", FakeMemberKind::kMethod, VT_BOOL, VTS_BSTR},
    {viewer_dispid::kIsNamedView, "IsNamedView", FakeMemberKind::kMethod, VT_BOOL, VTS_BSTR},
    {viewer_dispid::kScale, "Scale", FakeMemberKind::kMethod, VT_BOOL, VTS_R8 VTS_BOOL},
    {viewer_dispid::kOutlook, "Outlook", FakeMemberKind::kMethod, VT_BOOL, ""},
    {viewer_dispid::kIsModified, "IsModified", FakeMemberKind::kMethod, VT_BOOL, ""},
    {viewer_dispid::kAlign, "Align", FakeMemberKind::kMethod, VT_BOOL, ""},
    {viewer_dispid::kAddSpot, "AddSpot", FakeMemberKind::kMethod, VT_BOOL, ""},
    {viewer_dispid::kApplySpots, "ApplySpots", FakeMemberKind::kMethod, VT_BOOL, VTS_BOOL},
    {viewer_dispid::kEnableLutEx, "EnableLutEx", FakeMemberKind::kMethod, VT_BOOL, VTS_BOOL VTS_BOOL},
};

// Five rows give nothing back: the four Invoke members and AboutBox. A wrapper has no result to
// read from those, unlike the setters, which return an I4 or a BOOL. GetStatusBarText is the only
// row in this table with a 16-bit argument, so a wrapper that passes an I4 there would not match
// the listed type.
inline constexpr FakeMember kScanMembers[] = {
    {scan_dispid::kDoScan, "DoScan", FakeMemberKind::kMethod, VT_I4, VTS_I4},
    {scan_dispid::kBxlCreate, "BxlCreate", FakeMemberKind::kMethod, VT_I4, VTS_I4},
    {scan_dispid::kBxlActivate, "BxlActivate", FakeMemberKind::kMethod, VT_I4, VTS_I4},
    {scan_dispid::kBxlDeActivate, "BxlDeActivate", FakeMemberKind::kMethod, VT_I4, VTS_I4},
    {scan_dispid::kBxlFree, "BxlFree", FakeMemberKind::kMethod, VT_I4, VTS_I4},
    {scan_dispid::kInvokeScannerSetup, "InvokeScannerSetup", FakeMemberKind::kMethod, VT_EMPTY, ""},
    {scan_dispid::kIsMethodAvailable, "IsMethodAvailable", FakeMemberKind::kMethod, VT_BOOL, VTS_I4},
    {scan_dispid::kIsMethodActivated, "IsMethodActivated", FakeMemberKind::kMethod, VT_BOOL, VTS_I4},
    {scan_dispid::kTranslateMethod, "TranslateMethod", FakeMemberKind::kMethod, VT_I4, VTS_BSTR},
    {scan_dispid::kBxlSetMainRegKey, "BxlSetMainRegKey", FakeMemberKind::kMethod, VT_I4, VTS_BSTR},
    {scan_dispid::kBxlSetLanguageFilename, "BxlSetLanguageFilename", FakeMemberKind::kMethod, VT_I4, VTS_BSTR},
    {scan_dispid::kBxlDumpLanguage, "BxlDumpLanguage", FakeMemberKind::kMethod, VT_I4, VTS_I4},
    {scan_dispid::kIsFilenameValid, "IsFilenameValid", FakeMemberKind::kMethod, VT_BOOL, ""},
    {scan_dispid::kBxlShowTooltips, "BxlShowTooltips", FakeMemberKind::kMethod, VT_I4, VTS_BOOL},
    {scan_dispid::kGetFilename, "GetFilename", FakeMemberKind::kMethod, VT_BSTR, ""},
    {scan_dispid::kSetUnit, "SetUnit", FakeMemberKind::kMethod, VT_I4, VTS_I4},
    {scan_dispid::kIsPhysicalScannerPresent, "IsPhysicalScannerPresent", FakeMemberKind::kMethod, VT_BOOL, ""},
    {scan_dispid::kSetFilterMirror, "SetFilterMirror", FakeMemberKind::kMethod, VT_BOOL, VTS_BOOL},
    {scan_dispid::kSetFilterInvert, "SetFilterInvert", FakeMemberKind::kMethod, VT_BOOL, VTS_BOOL},
    {scan_dispid::kRescanScsiBus, "RescanScsiBus", FakeMemberKind::kMethod, VT_I4, VTS_I4},
    {scan_dispid::kInvokeBlackAndWhitePointSetup, "InvokeBlackAndWhitePointSetup", FakeMemberKind::kMethod, VT_EMPTY,
     ""},
    {scan_dispid::kGetScannerInfo, "GetScannerInfo", FakeMemberKind::kMethod, VT_BSTR, VTS_I4},
    {scan_dispid::kGetScannerType, "GetScannerType", FakeMemberKind::kMethod, VT_I4, VTS_I4},
    {scan_dispid::kSetScanDestination, "SetScanDestination", FakeMemberKind::kMethod, VT_I4, VTS_I4},
    {scan_dispid::kBxlSetAppShortname, "BxlSetAppShortname", FakeMemberKind::kMethod, VT_I4, VTS_BSTR},
    {scan_dispid::kBxlSetAppLongname, "BxlSetAppLongname", FakeMemberKind::kMethod, VT_I4, VTS_BSTR},
    {scan_dispid::kGetRotation, "GetRotation", FakeMemberKind::kMethod, VT_I4, ""},
    {scan_dispid::kSetRotation, "SetRotation", FakeMemberKind::kMethod, VT_I4, VTS_I4},
    {scan_dispid::kSetFilterAlign, "SetFilterAlign", FakeMemberKind::kMethod, VT_BOOL, VTS_BOOL},
    {scan_dispid::kInvokePreferences, "InvokePreferences", FakeMemberKind::kMethod, VT_EMPTY, ""},
    {scan_dispid::kSetScanWindow, "SetScanWindow", FakeMemberKind::kMethod, VT_BOOL, VTS_BOOL},
    {scan_dispid::kSetBatchScan, "SetBatchScan", FakeMemberKind::kMethod, VT_BOOL, VTS_BOOL},
    {scan_dispid::kGetScannerHandle, "GetScannerHandle", FakeMemberKind::kMethod, VT_I4, ""},
    {scan_dispid::kCanClose, "CanClose", FakeMemberKind::kMethod, VT_BOOL, ""},
    {scan_dispid::kGetStatusBarText, "GetStatusBarText", FakeMemberKind::kMethod, VT_BSTR, VTS_I2},
    {scan_dispid::kInvokeApertureCardSetup, "InvokeApertureCardSetup", FakeMemberKind::kMethod, VT_EMPTY, ""},
    {scan_dispid::kAboutBox, "AboutBox", FakeMemberKind::kMethod, VT_EMPTY, ""},
};

// The results differ within this short table: BxlCreate gives an I4, the other two a BOOL.
// BxlSetLanguageFilename therefore has another result type than its namesakes in the viewer and
// scan tables, where it is an I4.
inline constexpr FakeMember kTunerMembers[] = {
    {tuner_dispid::kBxlCreate, "BxlCreate", FakeMemberKind::kMethod, VT_I4, VTS_I4},
    {tuner_dispid::kBxlSetLanguageFilename, "BxlSetLanguageFilename", FakeMemberKind::kMethod, VT_BOOL, VTS_BSTR},
    {tuner_dispid::kDoCalibration, "DoCalibration", FakeMemberKind::kMethod, VT_BOOL, VTS_I4},
};

// The members of the three LUT views at the positions all three share.
inline constexpr FakeMember kLutViewMembers[] = {
    {lut_view_dispid::kPickColor, "PickColor", FakeMemberKind::kMethod, VT_EMPTY, VTS_BOOL},
    {lut_view_dispid::kProtectColor, "ProtectColor", FakeMemberKind::kMethod, VT_EMPTY, VTS_BOOL},
    {lut_view_dispid::kMergeColor, "MergeColor", FakeMemberKind::kMethod, VT_BOOL, VTS_BOOL},
    {lut_view_dispid::kMergeSimilarColors, "MergeSimilarColors", FakeMemberKind::kMethod, VT_BOOL, VTS_BOOL},
    {lut_view_dispid::kRemoveSimilarColors, "RemoveSimilarColors", FakeMemberKind::kMethod, VT_BOOL, VTS_BOOL},
    {lut_view_dispid::kRemoveMinorColors, "RemoveMinorColors", FakeMemberKind::kMethod, VT_EMPTY, VTS_BOOL},
    {lut_view_dispid::kExplodeColor, "ExplodeColor", FakeMemberKind::kMethod, VT_BOOL, VTS_BOOL},
    {lut_view_dispid::kInsertColor, "InsertColor", FakeMemberKind::kMethod, VT_EMPTY, VTS_BOOL},
    {lut_view_dispid::kUndo, "Undo", FakeMemberKind::kMethod, VT_EMPTY, VTS_I2},
    {lut_view_dispid::kColorToInsert, "ColorToInsert", FakeMemberKind::kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4},
    {lut_view_dispid::kRemoveColor, "RemoveColor", FakeMemberKind::kMethod, VT_EMPTY, VTS_BOOL},
    {lut_view_dispid::kApplyFunction, "ApplyFunction", FakeMemberKind::kMethod, VT_EMPTY, VTS_BOOL},
    {lut_view_dispid::kBxlCreate, "BxlCreate", FakeMemberKind::kMethod, VT_I4, VTS_I4},
    {lut_view_dispid::kBxlActivate, "BxlActivate", FakeMemberKind::kMethod, VT_I4, VTS_I4},
    {lut_view_dispid::kBxlDeActivate, "BxlDeActivate", FakeMemberKind::kMethod, VT_I4, VTS_I4},
    {lut_view_dispid::kBxlFree, "BxlFree", FakeMemberKind::kMethod, VT_I4, VTS_I4},
    {lut_view_dispid::kBxlSetLanguageFilename, "BxlSetLanguageFilename", FakeMemberKind::kMethod, VT_BOOL, VTS_BSTR},
    {lut_view_dispid::kBxlSetMainRegKey, "BxlSetMainRegKey", FakeMemberKind::kMethod, VT_BOOL, VTS_BSTR},
    {lut_view_dispid::kTranslateMethod, "TranslateMethod", FakeMemberKind::kMethod, VT_I4, VTS_BSTR},
    {lut_view_dispid::kIsMethodAvailable, "IsMethodAvailable", FakeMemberKind::kMethod, VT_I4, VTS_I4},
    {lut_view_dispid::kIsMethodActivated, "IsMethodActivated", FakeMemberKind::kMethod, VT_I4, VTS_I4},
    {lut_view_dispid::kGetFilename, "GetFilename", FakeMemberKind::kMethod, VT_BSTR, ""},
    {lut_view_dispid::kIsFilenameValid, "IsFilenameValid", FakeMemberKind::kMethod, VT_BOOL, ""},
    {lut_view_dispid::kSetAppShortname, "SetAppShortname", FakeMemberKind::kMethod, VT_BOOL, VTS_BSTR},
    {lut_view_dispid::kSetAppLongname, "SetAppLongname", FakeMemberKind::kMethod, VT_BOOL, VTS_BSTR},
};

// A member that each LUT view has at a position of its own.
struct FakeOwnMember {
  // A pointer to a field of LutViewDispids, not a number. It says where to look, and the number
  // appears only when it is applied to the object holding one view's DISPIDs. This way a single
  // table serves all three views, and a changed position is corrected in that object without
  // touching the rows here.
  DISPID qiv::LutViewDispids::*dispid;
  // The name is the same for each view; the DISPID is the only part of the row that varies.
  const char* name;
  FakeMemberKind kind;
  // Stated once for all three views, as are the params, so a member belongs in this table only if
  // its signature is the same in each of them. One with a differing signature would need a row in
  // the extras instead.
  VARTYPE result;
  const char* params;
};

// SetPickColor, DoSelect and DoProtect each take three I4 values, yet only DoSelect reports a
// result. Create stands beside the shared BxlCreate as a member in its own right, with the same I4
// in and out. SetLutHandle gives nothing here, while the viewer's member of that name gives a
// BOOL. A new row also needs a field in LutViewDispids for its pointer to name.
inline constexpr FakeOwnMember kLutViewOwnMembers[] = {
    {&qiv::LutViewDispids::setPickColor, "SetPickColor", FakeMemberKind::kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4},
    {&qiv::LutViewDispids::importColor, "ImportColor", FakeMemberKind::kMethod, VT_EMPTY, ""},
    {&qiv::LutViewDispids::getLutHandle, "GetLutHandle", FakeMemberKind::kMethod, VT_I4, ""},
    {&qiv::LutViewDispids::create, "Create", FakeMemberKind::kMethod, VT_I4, VTS_I4},
    {&qiv::LutViewDispids::bxlIsModified, "BxlIsModified", FakeMemberKind::kMethod, VT_BOOL, VTS_I4},
    {&qiv::LutViewDispids::save, "Save", FakeMemberKind::kMethod, VT_BOOL, VTS_BSTR},
    {&qiv::LutViewDispids::setLutHandle, "SetLutHandle", FakeMemberKind::kMethod, VT_EMPTY, VTS_I4 VTS_BOOL},
    {&qiv::LutViewDispids::open, "Open", FakeMemberKind::kMethod, VT_BOOL, VTS_BSTR},
    {&qiv::LutViewDispids::doSelect, "DoSelect", FakeMemberKind::kMethod, VT_BOOL, VTS_I4 VTS_I4 VTS_I4},
    {&qiv::LutViewDispids::doMerge, "DoMerge", FakeMemberKind::kMethod, VT_EMPTY, ""},
    {&qiv::LutViewDispids::doRemove, "DoRemove", FakeMemberKind::kMethod, VT_EMPTY, ""},
    {&qiv::LutViewDispids::doExplode, "DoExplode", FakeMemberKind::kMethod, VT_EMPTY, ""},
    {&qiv::LutViewDispids::doProtect, "DoProtect", FakeMemberKind::kMethod, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4},
    {&qiv::LutViewDispids::bxlIsValid, "BxlIsValid", FakeMemberKind::kMethod, VT_BOOL, VTS_I4},
    {&qiv::LutViewDispids::setRgbSpace, "SetRgbSpace", FakeMemberKind::kMethod, VT_EMPTY, ""},
    {&qiv::LutViewDispids::setHsvSpace, "SetHsvSpace", FakeMemberKind::kMethod, VT_EMPTY, ""},
    {&qiv::LutViewDispids::bxlIsNew, "BxlIsNew", FakeMemberKind::kMethod, VT_BOOL, VTS_I4},
    {&qiv::LutViewDispids::close, "Close", FakeMemberKind::kMethod, VT_BOOL, ""},
};

// The members only one of the views has.
inline constexpr FakeMember kHistogramExtraMembers[] = {
    {histogram_dispid::kSortByCounts, "SortByCounts", FakeMemberKind::kMethod, VT_EMPTY, ""},
    {histogram_dispid::kSortByIndex, "SortByIndex", FakeMemberKind::kMethod, VT_EMPTY, ""},
    {histogram_dispid::kSortByHSV, "SortByHSV", FakeMemberKind::kMethod, VT_EMPTY, ""},
    {histogram_dispid::kSortByRGB, "SortByRGB", FakeMemberKind::kMethod, VT_EMPTY, ""},
};

// Kept as an array although it has a single row, because LutViewMembers takes its extras by array
// reference and deduces the length from it. An empty table could not be passed that way, since C++
// has no arrays of length zero.
inline constexpr FakeMember kCubeExtraMembers[] = {
    {cube_dispid::kSetLevel, "SetLevel", FakeMemberKind::kMethod, VT_EMPTY, VTS_I4 VTS_I4},
};

// The ids come from three places: the shared lut_view_dispid constants, the pyramid's own and the
// common AboutBox id. A shared constant does not make a member shared, so the first five rows stay
// out of kLutViewMembers, which would otherwise give them to all three views. Two signatures
// differ from their namesakes: BxlDumpLanguage takes no argument here but an I4 in the scan
// control, and BxlPrint takes an I4 here but none in the viewer.
inline constexpr FakeMember kPyramidExtraMembers[] = {
    {lut_view_dispid::kBxlDumpLanguage, "BxlDumpLanguage", FakeMemberKind::kMethod, VT_BOOL, ""},
    {lut_view_dispid::kBxlShowToolTips, "BxlShowToolTips", FakeMemberKind::kMethod, VT_BOOL, VTS_BOOL},
    {lut_view_dispid::kBxlSetUnit, "BxlSetUnit", FakeMemberKind::kMethod, VT_BOOL, VTS_I4},
    {lut_view_dispid::kBxlPrint, "BxlPrint", FakeMemberKind::kMethod, VT_BOOL, VTS_I4},
    {lut_view_dispid::kSetFilename, "SetFilename", FakeMemberKind::kMethod, VT_BOOL, VTS_BSTR},
    {pyramid_dispid::kSetup, "Setup", FakeMemberKind::kMethod, VT_EMPTY, ""},
    {pyramid_dispid::kIsSelected, "IsSelected", FakeMemberKind::kMethod, VT_BOOL, VTS_I4 VTS_I4 VTS_I4},
    {pyramid_dispid::kIsProtected, "IsProtected", FakeMemberKind::kMethod, VT_BOOL, VTS_I4 VTS_I4 VTS_I4},
    {pyramid_dispid::kBxlIsLoaded, "BxlIsLoaded", FakeMemberKind::kMethod, VT_BOOL, VTS_I4},
    {kLutDispidAboutBox, "AboutBox", FakeMemberKind::kMethod, VT_EMPTY, ""},
};

// The rows of a table as a list.
template <std::size_t N>
std::vector<FakeMember> Members(const FakeMember (&table)[N]) {
  // The length is deduced from the array type, so adding a row to a table needs no count to be
  // updated: kTunerMembers gives a list of 3. This works for real arrays only, since a plain
  // pointer carries no length. The result is a copy that the caller may extend without touching
  // the table.
  return std::vector<FakeMember>(table, table + N);
}

// Every member of a LUT view: the shared ones, its own at the DISPIDs of
// `own` and its `extras`.
template <std::size_t N>
std::vector<FakeMember> LutViewMembers(const qiv::LutViewDispids& own, const FakeMember (&extras)[N]) {
  // Starts from a copy of the 25 shared rows, whose DISPIDs hold for any of the views. The 18 own
  // rows and the extras are then appended, so the cube, with its one extra, comes to 44 members,
  // the histogram to 47 and the pyramid to 53.
  std::vector<FakeMember> members = Members(kLutViewMembers);
  // The member access binds tighter than the pointer-to-member operator, so this reads the field
  // of `own` that row.dispid points to. The values passed on must follow the field order of
  // FakeMember. With the histogram's DISPIDs, for example, Save lands at the histogram's position.
  for (const FakeOwnMember& row : kLutViewOwnMembers)
    members.push_back({own.*row.dispid, row.name, row.kind, row.result, row.params});
  // The extras already carry plain numbers and are copied unchanged. No step here compares
  // DISPIDs, so it is up to the tables and `own` to keep each number unique within a view.
  members.insert(members.end(), extras, extras + N);
  return members;
}

}  // namespace qiv_fake
