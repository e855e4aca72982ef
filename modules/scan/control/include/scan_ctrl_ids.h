// Class, interface and library ids of the scan control and its property
// page, their ProgIDs, the DISPIDs of the dispatch and event interfaces and
// the control's registration data. Hosts that create the control by class
// id and call it by DISPID share this header.
//
// DISPIDs are the 1-based positions of the methods; AboutBox keeps the
// stock number -552. The control enters every method with its constant here.
#pragma once

#include "pf/com.h"
#include "pf/oleauto.h"

// The type library SCANLib, version 1.0.
inline constexpr GUID LIBID_SCANLib = {0x7B4D2E60, 0x31C8, 0x4A57, {0x9F, 0x12, 0x5E, 0x83, 0x0A, 0x6C, 0x21, 0x01}};
inline constexpr IID DIID__DScan = {0x7B4D2E61, 0x31C8, 0x4A57, {0x9F, 0x12, 0x5E, 0x83, 0x0A, 0x6C, 0x21, 0x02}};
inline constexpr IID DIID__DScanEvents = {0x7B4D2E62, 0x31C8, 0x4A57, {0x9F, 0x12, 0x5E, 0x83, 0x0A, 0x6C, 0x21, 0x03}};
inline constexpr CLSID CLSID_Scan = {0x7B4D2E63, 0x31C8, 0x4A57, {0x9F, 0x12, 0x5E, 0x83, 0x0A, 0x6C, 0x21, 0x04}};
inline constexpr CLSID CLSID_ScanPropPage = {0x7B4D2E64, 0x31C8, 0x4A57, {0x9F, 0x12, 0x5E, 0x83, 0x0A, 0x6C, 0x21, 0x05}};

constexpr const char* kProgIdScanCtrl = "SCAN.ScanCtrl.2";
constexpr const char* kProgIdScanPropPage = "SCAN.ScanPropPage.2";
constexpr WORD kScanLibMajor = 1;
constexpr WORD kScanLibMinor = 0;

// Registration of the control class: insertable, apartment threading.
enum ScanCtrlRegistration : DWORD {
  kScanCtrlRegFlags = 3,
  // Ignore activate when visible, set client site first, activate when
  // visible, inside out, no links inside, recompose on resize (the
  // OLEMISC_ bits of pf/afxctl.h).
  kScanCtrlMiscStatus = 0xA0191,
  kScanCtrlBitmap = 1,
};

// The option of BxlActivate and BxlDeActivate: with kScanActivateScannerLink
// the control also opens (on activation) or closes (on deactivation) the
// scanner and its bus library, so that another program may use the scanner
// in between, as the calibration does.
enum ScanActivateOption : LONG { kScanActivatePlain = 0, kScanActivateScannerLink = 2 };

// _DScan.
namespace scan_dispid {
constexpr DISPID kDoScan = 1;
constexpr DISPID kBxlCreate = 2;
constexpr DISPID kBxlActivate = 3;
constexpr DISPID kBxlDeActivate = 4;
constexpr DISPID kBxlFree = 5;
constexpr DISPID kInvokeScannerSetup = 6;
constexpr DISPID kIsMethodAvailable = 7;
constexpr DISPID kIsMethodActivated = 8;
constexpr DISPID kTranslateMethod = 9;
constexpr DISPID kBxlSetMainRegKey = 10;
constexpr DISPID kBxlSetLanguageFilename = 11;
constexpr DISPID kBxlDumpLanguage = 12;
constexpr DISPID kIsFilenameValid = 13;
constexpr DISPID kBxlShowTooltips = 14;
constexpr DISPID kGetFilename = 15;
constexpr DISPID kSetUnit = 16;
constexpr DISPID kIsPhysicalScannerPresent = 17;
constexpr DISPID kSetFilterMirror = 18;
constexpr DISPID kSetFilterInvert = 19;
constexpr DISPID kRescanScsiBus = 20;
constexpr DISPID kInvokeBlackAndWhitePointSetup = 21;
constexpr DISPID kGetScannerInfo = 22;
constexpr DISPID kGetScannerType = 23;
constexpr DISPID kSetScanDestination = 24;
constexpr DISPID kBxlSetAppShortname = 25;
constexpr DISPID kBxlSetAppLongname = 26;
constexpr DISPID kGetRotation = 27;
constexpr DISPID kSetRotation = 28;
constexpr DISPID kSetFilterAlign = 29;
constexpr DISPID kInvokePreferences = 30;
constexpr DISPID kSetScanWindow = 31;
constexpr DISPID kSetBatchScan = 32;
constexpr DISPID kGetScannerHandle = 33;
constexpr DISPID kCanClose = 34;
constexpr DISPID kGetStatusBarText = 35;
constexpr DISPID kInvokeApertureCardSetup = 36;
constexpr DISPID kAboutBox = -552;
// _DScanEvents.
constexpr DISPID kStateChanged = 1;     // (I4 method id: 39 to 42)
constexpr DISPID kFilenameChanged = 2;  // ()
constexpr DISPID kScannerChanged = 3;   // ()
constexpr DISPID kUpdateStatusBar = 4;  // (I2 pane)
constexpr DISPID kViewFile = 5;         // ()
}  // namespace scan_dispid
