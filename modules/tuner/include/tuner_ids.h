// Class, interface and library ids of tuner's calibration control, its
// ProgIDs and the DISPIDs of its dispatch and event interfaces. Hosts that
// create the control by class id and call it by DISPID share this header.
//
// DISPIDs are the 1-based positions of the members, with the stock about
// box at -552; the control enters every member with its constant here.
#pragma once

#include "pf/com.h"
#include "pf/oleauto.h"

// The type library TUNERLib, version 1.0. Besides the control it declares
// the wizard dialog's class DlgCalibBeg with its dispatch interface
// IDlgCalibBeg, both without members.
inline constexpr GUID LIBID_TUNERLib = {0x6B2F40A0, 0x3C17, 0x4E52, {0x8D, 0x41, 0x27, 0x90, 0xB3, 0x5C, 0x11, 0x01}};
inline constexpr CLSID CLSID_Tuner = {0x6B2F40A1, 0x3C17, 0x4E52, {0x8D, 0x41, 0x27, 0x90, 0xB3, 0x5C, 0x11, 0x02}};
inline constexpr CLSID CLSID_TunerPropPage = {0x6B2F40A2, 0x3C17, 0x4E52, {0x8D, 0x41, 0x27, 0x90, 0xB3, 0x5C, 0x11, 0x03}};
inline constexpr IID DIID__DTuner = {0x6B2F40A3, 0x3C17, 0x4E52, {0x8D, 0x41, 0x27, 0x90, 0xB3, 0x5C, 0x11, 0x04}};
inline constexpr IID DIID__DTunerEvents = {0x6B2F40A4, 0x3C17, 0x4E52, {0x8D, 0x41, 0x27, 0x90, 0xB3, 0x5C, 0x11, 0x05}};
inline constexpr CLSID CLSID_DlgCalibBeg = {0x6B2F40A5, 0x3C17, 0x4E52, {0x8D, 0x41, 0x27, 0x90, 0xB3, 0x5C, 0x11, 0x06}};
inline constexpr IID IID_IDlgCalibBeg = {0x6B2F40A6, 0x3C17, 0x4E52, {0x8D, 0x41, 0x27, 0x90, 0xB3, 0x5C, 0x11, 0x07}};

constexpr const char* kProgIdTunerCtrl = "TUNER.TunerCtrl.1";
constexpr const char* kProgIdTunerPropPage = "TUNER.TunerPropPage.1";
// The help file the type library names.
constexpr const char* kTunerHelpFile = "Tuner.hlp";

// _DTuner.
namespace tuner_dispid {
constexpr DISPID kBxlCreate = 1;               // (I4 opt) -> I4 0
constexpr DISPID kBxlFree = 2;                 // (I4 opt) -> I4 0
constexpr DISPID kBxlActivate = 3;             // (I4 opt) -> I4 0
constexpr DISPID kBxlDeActivate = 4;           // (I4 opt) -> I4 0
constexpr DISPID kBxlDumpLanguage = 5;         // () -> BOOL TRUE
constexpr DISPID kBxlPrint = 6;                // (I4 opt) -> BOOL TRUE
constexpr DISPID kBxlSetLanguageFilename = 7;  // (BSTR) -> BOOL TRUE
constexpr DISPID kBxlSetMainRegKey = 8;        // (BSTR) -> BOOL TRUE
constexpr DISPID kBxlSetUnit = 9;              // (I4) -> BOOL TRUE
constexpr DISPID kBxlShowToolTips = 10;        // (BOOL) -> BOOL TRUE
constexpr DISPID kSetup = 11;                  // (I4 opt) -> BOOL: TRUE for 0 and 1
constexpr DISPID kDoCalibration = 12;          // (I4 opt) -> BOOL TRUE, after the modal wizard
constexpr DISPID kAboutBox = -552;
// _DTunerEvents: declared, never fired; no parameters.
constexpr DISPID kProcessInfo1 = 1;
constexpr DISPID kProcessInfo2 = 2;
constexpr DISPID kStepInfo = 3;
constexpr DISPID kStatusInfo = 4;
constexpr DISPID kScannername = 5;
}  // namespace tuner_dispid
