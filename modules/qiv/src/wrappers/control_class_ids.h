// The class ids under which the suite's control modules register the
// controls that qiv hosts (each the coclass its ProgID names).
#pragma once

#include "pf/com.h"

namespace qiv {

// VIEWPANE.BxlViewerCtrl.1
inline constexpr CLSID CLSID_ViewerControl = {0x5B1C7E21, 0x4A3D, 0x4F88, {0x9C, 0x41, 0x2E, 0x77, 0x10, 0xB3, 0x6A, 0x02}};
// LUTED.HistogramCtrl, LUTED.CubeCtrl, LUTED.PyramidCtrl
inline constexpr CLSID CLSID_HistogramControl = {0x6B2D4E32, 0x51A7, 0x4C0E, {0x8D, 0x21, 0x3A, 0x90, 0x5E, 0x11, 0xC4, 0x03}};
inline constexpr CLSID CLSID_CubeControl = {0x6B2D4E33, 0x51A7, 0x4C0E, {0x8D, 0x21, 0x3A, 0x90, 0x5E, 0x11, 0xC4, 0x04}};
inline constexpr CLSID CLSID_PyramidControl = {0x6B2D4E34, 0x51A7, 0x4C0E, {0x8D, 0x21, 0x3A, 0x90, 0x5E, 0x11, 0xC4, 0x05}};
// SCAN.ScanCtrl.2
inline constexpr CLSID CLSID_ScanControl = {0x7B4D2E63, 0x31C8, 0x4A57, {0x9F, 0x12, 0x5E, 0x83, 0x0A, 0x6C, 0x21, 0x04}};
// TUNER.TunerCtrl.1
inline constexpr CLSID CLSID_TunerControl = {0x6B2F40A1, 0x3C17, 0x4E52, {0x8D, 0x41, 0x27, 0x90, 0xB3, 0x5C, 0x11, 0x02}};

inline constexpr const char* kProgIdViewerControl = "VIEWPANE.BxlViewerCtrl.1";
inline constexpr const char* kProgIdHistogramControl = "LUTED.HistogramCtrl";
inline constexpr const char* kProgIdCubeControl = "LUTED.CubeCtrl";
inline constexpr const char* kProgIdPyramidControl = "LUTED.PyramidCtrl";
inline constexpr const char* kProgIdScanControl = "SCAN.ScanCtrl.2";
inline constexpr const char* kProgIdTunerControl = "TUNER.TunerCtrl.1";

}  // namespace qiv
