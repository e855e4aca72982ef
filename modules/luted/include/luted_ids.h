// Class, interface and library ids of luted's controls and pages, their
// ProgIDs and the DISPIDs of their dispatch and event interfaces. Hosts that
// create the controls by class id and call them by DISPID share this header.
//
// DISPIDs are the 1-based positions of the members in each control's
// interface, AboutBox keeps the stock number -552; the controls enter every
// member with its constant here.
#pragma once

#include "pf/com.h"
#include "pf/oleauto.h"

// The type library LUTEDLib, version 1.0.
inline constexpr GUID LIBID_LUTEDLib = {0x6B2D4E30, 0x51A7, 0x4C0E, {0x8D, 0x21, 0x3A, 0x90, 0x5E, 0x11, 0xC4, 0x01}};

inline constexpr CLSID CLSID_LutCtrl = {0x6B2D4E31, 0x51A7, 0x4C0E, {0x8D, 0x21, 0x3A, 0x90, 0x5E, 0x11, 0xC4, 0x02}};
inline constexpr CLSID CLSID_HistogramCtrl = {0x6B2D4E32, 0x51A7, 0x4C0E, {0x8D, 0x21, 0x3A, 0x90, 0x5E, 0x11, 0xC4, 0x03}};
inline constexpr CLSID CLSID_CubeCtrl = {0x6B2D4E33, 0x51A7, 0x4C0E, {0x8D, 0x21, 0x3A, 0x90, 0x5E, 0x11, 0xC4, 0x04}};
inline constexpr CLSID CLSID_PyramidCtrl = {0x6B2D4E34, 0x51A7, 0x4C0E, {0x8D, 0x21, 0x3A, 0x90, 0x5E, 0x11, 0xC4, 0x05}};
inline constexpr CLSID CLSID_LutPropPage = {0x6B2D4E35, 0x51A7, 0x4C0E, {0x8D, 0x21, 0x3A, 0x90, 0x5E, 0x11, 0xC4, 0x06}};
inline constexpr CLSID CLSID_HistogramPropPage = {0x6B2D4E36, 0x51A7, 0x4C0E, {0x8D, 0x21, 0x3A, 0x90, 0x5E, 0x11, 0xC4, 0x07}};
inline constexpr CLSID CLSID_CubePropPage = {0x6B2D4E37, 0x51A7, 0x4C0E, {0x8D, 0x21, 0x3A, 0x90, 0x5E, 0x11, 0xC4, 0x08}};
inline constexpr CLSID CLSID_PyramidPropPage = {0x6B2D4E38, 0x51A7, 0x4C0E, {0x8D, 0x21, 0x3A, 0x90, 0x5E, 0x11, 0xC4, 0x09}};

inline constexpr IID DIID__Dlut = {0x6B2D4E40, 0x51A7, 0x4C0E, {0x8D, 0x21, 0x3A, 0x90, 0x5E, 0x11, 0xC4, 0x10}};
inline constexpr IID DIID__DlutEvents = {0x6B2D4E41, 0x51A7, 0x4C0E, {0x8D, 0x21, 0x3A, 0x90, 0x5E, 0x11, 0xC4, 0x11}};
inline constexpr IID DIID__DHistogram = {0x6B2D4E42, 0x51A7, 0x4C0E, {0x8D, 0x21, 0x3A, 0x90, 0x5E, 0x11, 0xC4, 0x12}};
inline constexpr IID DIID__DHistogramEvents = {0x6B2D4E43, 0x51A7, 0x4C0E, {0x8D, 0x21, 0x3A, 0x90, 0x5E, 0x11, 0xC4, 0x13}};
inline constexpr IID DIID__DCube = {0x6B2D4E44, 0x51A7, 0x4C0E, {0x8D, 0x21, 0x3A, 0x90, 0x5E, 0x11, 0xC4, 0x14}};
inline constexpr IID DIID__DCubeEvents = {0x6B2D4E45, 0x51A7, 0x4C0E, {0x8D, 0x21, 0x3A, 0x90, 0x5E, 0x11, 0xC4, 0x15}};
inline constexpr IID DIID__DPyramid = {0x6B2D4E46, 0x51A7, 0x4C0E, {0x8D, 0x21, 0x3A, 0x90, 0x5E, 0x11, 0xC4, 0x16}};
inline constexpr IID DIID__DPyramidEvents = {0x6B2D4E47, 0x51A7, 0x4C0E, {0x8D, 0x21, 0x3A, 0x90, 0x5E, 0x11, 0xC4, 0x17}};

constexpr const char* kProgIdLutCtrl = "LUTED.LutCtrl";
constexpr const char* kProgIdHistogramCtrl = "LUTED.HistogramCtrl";
constexpr const char* kProgIdCubeCtrl = "LUTED.CubeCtrl";
constexpr const char* kProgIdPyramidCtrl = "LUTED.PyramidCtrl";
constexpr const char* kProgIdLutPropPage = "LUTED.lutPropPage";
constexpr const char* kProgIdHistogramPropPage = "LUTED.HistogramPropPage";
constexpr const char* kProgIdCubePropPage = "LUTED.CubePropPage";
constexpr const char* kProgIdPyramidPropPage = "LUTED.PyramidPropPage";

constexpr DISPID kLutDispidAboutBox = -552;

// Members every view control has at the same position (1 to 30).
namespace lut_view_dispid {
constexpr DISPID kPickColor = 1;
constexpr DISPID kProtectColor = 2;
constexpr DISPID kMergeColor = 3;
constexpr DISPID kMergeSimilarColors = 4;
constexpr DISPID kRemoveSimilarColors = 5;
constexpr DISPID kRemoveMinorColors = 6;
constexpr DISPID kExplodeColor = 7;
constexpr DISPID kInsertColor = 8;
constexpr DISPID kUndo = 9;
constexpr DISPID kColorToInsert = 10;
constexpr DISPID kRemoveColor = 11;
constexpr DISPID kApplyFunction = 12;
constexpr DISPID kBxlCreate = 13;
constexpr DISPID kBxlActivate = 14;
constexpr DISPID kBxlDeActivate = 15;
constexpr DISPID kBxlFree = 16;
constexpr DISPID kBxlSetLanguageFilename = 17;
constexpr DISPID kBxlDumpLanguage = 18;
constexpr DISPID kBxlSetMainRegKey = 19;
constexpr DISPID kTranslateMethod = 20;
constexpr DISPID kIsMethodAvailable = 21;
constexpr DISPID kIsMethodActivated = 22;
constexpr DISPID kBxlShowToolTips = 23;
constexpr DISPID kBxlSetUnit = 24;
constexpr DISPID kBxlPrint = 25;
constexpr DISPID kGetFilename = 26;
constexpr DISPID kSetFilename = 27;
constexpr DISPID kIsFilenameValid = 28;
constexpr DISPID kSetAppShortname = 29;
constexpr DISPID kSetAppLongname = 30;
}  // namespace lut_view_dispid

// The Histogram's members after the common ones.
namespace histogram_dispid {
constexpr DISPID kSortByCounts = 31;
constexpr DISPID kSortByIndex = 32;
constexpr DISPID kSortByHSV = 33;
constexpr DISPID kSortByRGB = 34;
constexpr DISPID kSetPickColor = 35;
constexpr DISPID kImportColor = 36;
constexpr DISPID kGetLutHandle = 37;
constexpr DISPID kCreate = 38;
constexpr DISPID kBxlIsModified = 39;
constexpr DISPID kSetup = 40;
constexpr DISPID kSave = 41;
constexpr DISPID kSetLutHandle = 42;
constexpr DISPID kOpen = 43;
constexpr DISPID kDoSelect = 44;
constexpr DISPID kDoMerge = 45;
constexpr DISPID kDoRemove = 46;
constexpr DISPID kDoExplode = 47;
constexpr DISPID kDoProtect = 48;
constexpr DISPID kBxlIsValid = 49;
constexpr DISPID kIsSelected = 50;
constexpr DISPID kIsProtected = 51;
constexpr DISPID kSetRgbSpace = 52;
constexpr DISPID kSetHsvSpace = 53;
constexpr DISPID kBxlIsLoaded = 54;
constexpr DISPID kBxlIsNew = 55;
constexpr DISPID kClose = 56;
}  // namespace histogram_dispid

// The Cube's members after the common ones (SetLevel is its own).
namespace cube_dispid {
constexpr DISPID kSetPickColor = 31;
constexpr DISPID kImportColor = 32;
constexpr DISPID kGetLutHandle = 33;
constexpr DISPID kCreate = 34;
constexpr DISPID kBxlIsModified = 35;
constexpr DISPID kSetup = 36;
constexpr DISPID kSave = 37;
constexpr DISPID kSetLutHandle = 38;
constexpr DISPID kOpen = 39;
constexpr DISPID kSetLevel = 40;
constexpr DISPID kDoSelect = 41;
constexpr DISPID kDoMerge = 42;
constexpr DISPID kDoRemove = 43;
constexpr DISPID kDoExplode = 44;
constexpr DISPID kDoProtect = 45;
constexpr DISPID kBxlIsValid = 46;
constexpr DISPID kIsSelected = 47;
constexpr DISPID kIsProtected = 48;
constexpr DISPID kSetRgbSpace = 49;
constexpr DISPID kSetHsvSpace = 50;
constexpr DISPID kBxlIsLoaded = 51;
constexpr DISPID kBxlIsNew = 52;
constexpr DISPID kClose = 53;
}  // namespace cube_dispid

// The Pyramid's members after the common ones.
namespace pyramid_dispid {
constexpr DISPID kSetPickColor = 31;
constexpr DISPID kImportColor = 32;
constexpr DISPID kGetLutHandle = 33;
constexpr DISPID kCreate = 34;
constexpr DISPID kBxlIsModified = 35;
constexpr DISPID kSetup = 36;
constexpr DISPID kSave = 37;
constexpr DISPID kSetLutHandle = 38;
constexpr DISPID kOpen = 39;
constexpr DISPID kDoSelect = 40;
constexpr DISPID kDoMerge = 41;
constexpr DISPID kDoRemove = 42;
constexpr DISPID kDoExplode = 43;
constexpr DISPID kDoProtect = 44;
constexpr DISPID kBxlIsValid = 45;
constexpr DISPID kIsSelected = 46;
constexpr DISPID kIsProtected = 47;
constexpr DISPID kSetRgbSpace = 48;
constexpr DISPID kSetHsvSpace = 49;
constexpr DISPID kBxlIsLoaded = 50;
constexpr DISPID kBxlIsNew = 51;
constexpr DISPID kClose = 52;
}  // namespace pyramid_dispid

// Events of the three views. NeedLutHandle is 4 in the Histogram and the
// Cube and 5 in the Pyramid, whose 4 is LevelChanged.
namespace lut_event_dispid {
constexpr DISPID kColorSelected = 1;  // (index, r, g, b)
constexpr DISPID kColorInfo = 2;      // (x, y, z, intensitet, count, status)
constexpr DISPID kLutChanged = 3;     // (lutHandle id, BOOL isQuantisized)
constexpr DISPID kNeedLutHandle = 4;  // (opt)
constexpr DISPID kPyramidLevelChanged = 4;   // (top, bottom)
constexpr DISPID kPyramidNeedLutHandle = 5;  // (opt)
}  // namespace lut_event_dispid
