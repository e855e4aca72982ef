// Class, interface and library ids of the image viewer control, its ProgID
// and the DISPIDs of its dispatch and event interfaces. The hosts that
// create the viewer by class id and call it by DISPID (qiv's image view,
// askbox) share this header; nothing links the module itself.
//
// A member's DISPID is its 1-based position in the type library's interface;
// AboutBox is the stock -552. The control enters every member with its
// constant here. An event's DISPID is its position in the event table.
#pragma once

#include "pf/com.h"
#include "pf/oleauto.h"

// The type library VIEWPANELib, version 1.0.
inline constexpr GUID LIBID_VIEWPANELib = {0x5B1C7E20, 0x4A3D, 0x4F88, {0x9C, 0x41, 0x2E, 0x77, 0x10, 0xB3, 0x6A, 0x01}};
// The viewer control (coclass BxlViewer) and its interfaces.
inline constexpr CLSID CLSID_BxlViewer = {0x5B1C7E21, 0x4A3D, 0x4F88, {0x9C, 0x41, 0x2E, 0x77, 0x10, 0xB3, 0x6A, 0x02}};
inline constexpr IID DIID__DBxlViewer = {0x5B1C7E22, 0x4A3D, 0x4F88, {0x9C, 0x41, 0x2E, 0x77, 0x10, 0xB3, 0x6A, 0x03}};
inline constexpr IID DIID__DBxlViewerEvents = {0x5B1C7E23, 0x4A3D, 0x4F88, {0x9C, 0x41, 0x2E, 0x77, 0x10, 0xB3, 0x6A, 0x04}};
// The viewer's property page (registered with the page itself).
inline constexpr CLSID CLSID_BxlViewerPropPage = {0x5B1C7E24, 0x4A3D, 0x4F88, {0x9C, 0x41, 0x2E, 0x77, 0x10, 0xB3, 0x6A, 0x05}};

constexpr const char* kProgIdBxlViewer = "VIEWPANE.BxlViewerCtrl.1";
constexpr const char* kProgIdBxlViewerPage = "VIEWPANE.BxlViewerPropPage.1";

// The UIMODES enumeration of the type library. The control neither makes nor
// reads these values: UiMode holds a method id of the viewer's vocabulary.
enum UiModes : LONG {
  UIM_PANNING = 0x40000000,
  UIM_SELVIEW = 0x40000001,
  UIM_ZOOM_IN = 0x40000002,
  UIM_ZOOM_OUT = 0x40000003,
  UIM_ROTATE = 0x40000004,
  UIM_ALIGN = 0x40000005,
};

// The UiMode that names no method: no tool is active.
constexpr LONG kUiModeNoTool = 0;

// _DBxlViewer.
namespace viewer_dispid {
constexpr DISPID kUiMode = 1;                     // I4 property
constexpr DISPID kFileName = 2;                   // BSTR property
constexpr DISPID kTmpFileName = 3;                // BSTR property
constexpr DISPID kHandle = 4;                     // I4 property: the view engine as an object id
constexpr DISPID kFlipImage = 5;                  // (BOOL x, BOOL y) -> BOOL
constexpr DISPID kScaleExtents = 6;
constexpr DISPID kScaleClear = 7;
constexpr DISPID kScalePlus = 8;
constexpr DISPID kScaleMinus = 9;
constexpr DISPID kClose = 10;
constexpr DISPID kBxlCreate = 11;                 // (I4) -> I4
constexpr DISPID kBxlActivate = 12;
constexpr DISPID kBxlDeActivate = 13;
constexpr DISPID kBxlFree = 14;
constexpr DISPID kIsMethodAvailable = 15;         // (I4 id) -> BOOL
constexpr DISPID kIsMethodActivated = 16;
constexpr DISPID kTranslateMethod = 17;           // (BSTR name) -> I4
constexpr DISPID kKeepViewInsideWindow = 18;      // (BOOL) -> BOOL
constexpr DISPID kEnableAutoScroll = 19;          // (BOOL) -> BOOL
constexpr DISPID kOpenFile = 20;                  // (BSTR) -> BOOL
constexpr DISPID kSetFlag = 21;                   // (I4 id, BOOL) -> BOOL
constexpr DISPID kBxlDumpLanguage = 22;           // (I4) -> I4
constexpr DISPID kBxlSetMainRegKey = 23;          // (BSTR) -> I4
constexpr DISPID kBxlSetLanguageFilename = 24;    // (BSTR) -> I4
constexpr DISPID kSaveFile = 25;
constexpr DISPID kBxlSetupRotation = 26;
constexpr DISPID kRotateLeft = 27;
constexpr DISPID kRotateRight = 28;
constexpr DISPID kRotate180 = 29;
constexpr DISPID kBxlDlgCountColor = 30;
constexpr DISPID kBxlDlgBrightnessContrast = 31;
constexpr DISPID kBxlDlgHueSaturationValue = 32;
constexpr DISPID kBxlDlgRedGreenBlue = 33;
constexpr DISPID kSaveAs = 34;
constexpr DISPID kBxlPrint = 35;
constexpr DISPID kGetFlag = 36;                   // (I4 id) -> BOOL
constexpr DISPID kBxlCrop = 37;
constexpr DISPID kEnableGraytone = 38;
constexpr DISPID kBxlDlgThreshold = 39;
constexpr DISPID kBxlDlgScale = 40;
constexpr DISPID kEnableLut = 41;
constexpr DISPID kLutQuantisize = 42;
constexpr DISPID kSetLutHandle = 43;
constexpr DISPID kGetLutHandle = 44;
constexpr DISPID kSetBgColor = 45;                // (I4 OLE colour) -> BOOL
constexpr DISPID kEnableInvertColor = 46;
constexpr DISPID kGetNamedView = 47;
constexpr DISPID kCreateNamedView = 48;
constexpr DISPID kSetNamedView = 49;
constexpr DISPID kDeleteNamedView = 50;
constexpr DISPID kIsNamedView = 51;
constexpr DISPID kGetHistogram = 52;
constexpr DISPID kSetStretch = 53;
constexpr DISPID kGetStretch = 54;
constexpr DISPID kEnableStretch = 55;
constexpr DISPID kScale = 56;                     // (R8, BOOL absolute) -> BOOL
constexpr DISPID kBxlDlgGamma = 57;
constexpr DISPID kLutInsertColor = 58;
constexpr DISPID kLutClearSelection = 59;
constexpr DISPID kLutInvertSelection = 60;
constexpr DISPID kLutRemoveColor = 61;
constexpr DISPID kOutlook = 62;
constexpr DISPID kIsModified = 63;
constexpr DISPID kAlign = 64;
constexpr DISPID kNewVector = 65;
constexpr DISPID kGetTmpFileHandle = 66;
constexpr DISPID kAddSpot = 67;
constexpr DISPID kApplySpots = 68;
constexpr DISPID kSendFilterProgress = 69;
constexpr DISPID kEnableLutEx = 70;
constexpr DISPID kRotate = 71;                    // (R8 degrees, BOOL absolute) -> BOOL
constexpr DISPID kActivateNextPickHandle = 72;
constexpr DISPID kCenterActivePickHandle = 73;
constexpr DISPID kGetRotate = 74;                 // -> R8
constexpr DISPID kAboutBox = -552;
}  // namespace viewer_dispid

// _DBxlViewerEvents. Position 3 exists in the control's table and is never
// fired; SaveInProgress is fired at 5.
namespace viewer_event {
constexpr DISPID kLoadInProgress = 1;    // (I4 current, I4 end, BOOL* stop)
constexpr DISPID kMeasure = 2;           // (R8 x, R8 y, R8 length, R8 angle, R8 pixel size)
constexpr DISPID kUnusedSaveInProgress = 3;
constexpr DISPID kColorHit = 4;          // (R8 red, R8 green, R8 blue, R8 grey, BOOL average)
constexpr DISPID kSaveInProgress = 5;    // (I4 current, I4 end, BOOL* stop)
constexpr DISPID kScaleChange = 6;       // (R8 scale value)
constexpr DISPID kLutChanged = 7;        // (I4 LUT id, BOOL quantised)
constexpr DISPID kColorPicked = 8;       // (R8 red, R8 green, R8 blue)
constexpr DISPID kFilterInProgress = 9;  // (I4 current, I4 end, BOOL* stop)
}  // namespace viewer_event
