// Class, interface and library ids of panelhost's controls, their ProgIDs and
// the DISPIDs of their dispatch and event interfaces. The hosts that create
// the controls by class id and call them by DISPID share this header; nothing
// links the module itself.
//
// DISPIDs are the 1-based positions of the members in each interface, with
// the stock members at their own numbers (-552 AboutBox, -515 Window).
#pragma once

#include "pf/com.h"
#include "pf/oleauto.h"

// The type library that describes all five classes, version 1.0.
inline constexpr GUID LIBID_PANELHOSTLib = {0x3E7A5C10, 0x9B21, 0x4D6E, {0xA1, 0x53, 0x6F, 0x20, 0x48, 0xC1, 0x7D, 0x01}};

// Grey-tone histogram control (framework control) and its property page.
inline constexpr CLSID CLSID_BxlGtHistogram = {0x3E7A5C11, 0x9B21, 0x4D6E, {0xA1, 0x53, 0x6F, 0x20, 0x48, 0xC1, 0x7D, 0x02}};
inline constexpr CLSID CLSID_BxlGtHistogramPropPage = {0x3E7A5C12, 0x9B21, 0x4D6E, {0xA1, 0x53, 0x6F, 0x20, 0x48, 0xC1, 0x7D, 0x03}};
inline constexpr IID DIID__DBxlGtHistogram = {0x3E7A5C13, 0x9B21, 0x4D6E, {0xA1, 0x53, 0x6F, 0x20, 0x48, 0xC1, 0x7D, 0x04}};
inline constexpr IID DIID__DBxlGtHistogramEvents = {0x3E7A5C14, 0x9B21, 0x4D6E, {0xA1, 0x53, 0x6F, 0x20, 0x48, 0xC1, 0x7D, 0x05}};

// Mini scroll control (ATL-style), its property page and its interfaces.
inline constexpr CLSID CLSID_BxlMiniScroll = {0x3E7A5C15, 0x9B21, 0x4D6E, {0xA1, 0x53, 0x6F, 0x20, 0x48, 0xC1, 0x7D, 0x06}};
inline constexpr CLSID CLSID_BxlMiniScrollProp = {0x3E7A5C16, 0x9B21, 0x4D6E, {0xA1, 0x53, 0x6F, 0x20, 0x48, 0xC1, 0x7D, 0x07}};
inline constexpr IID IID_IBxlMiniScroll = {0x3E7A5C17, 0x9B21, 0x4D6E, {0xA1, 0x53, 0x6F, 0x20, 0x48, 0xC1, 0x7D, 0x08}};
inline constexpr IID DIID__IBxlMiniScrollEvents = {0x3E7A5C18, 0x9B21, 0x4D6E, {0xA1, 0x53, 0x6F, 0x20, 0x48, 0xC1, 0x7D, 0x09}};

// Graph control (ATL-style) and its interfaces (the event interface has no
// events).
inline constexpr CLSID CLSID_BxlGraph = {0x3E7A5C19, 0x9B21, 0x4D6E, {0xA1, 0x53, 0x6F, 0x20, 0x48, 0xC1, 0x7D, 0x0A}};
inline constexpr IID IID_IBxlGraph = {0x3E7A5C1A, 0x9B21, 0x4D6E, {0xA1, 0x53, 0x6F, 0x20, 0x48, 0xC1, 0x7D, 0x0B}};
inline constexpr IID DIID__IBxlGraphEvents = {0x3E7A5C1B, 0x9B21, 0x4D6E, {0xA1, 0x53, 0x6F, 0x20, 0x48, 0xC1, 0x7D, 0x0C}};

constexpr const char* kProgIdGtHistogram = "PANELHOST.BxlGtHistogramCtrl.1";
constexpr const char* kProgIdGtHistogramPage = "PANELHOST.BxlGtHistogramPropPage.1";
constexpr const char* kProgIdMiniScroll = "Panelhost.BxlMiniScroll.1";
constexpr const char* kProgIdMiniScrollProp = "Panelhost.BxlMiniScrollProp.1";
constexpr const char* kProgIdGraph = "Panelhost.BxlGraph.1";

// _DBxlGtHistogram.
namespace gt_histogram_dispid {
constexpr DISPID kClientEdge = 1;      // BOOL property
constexpr DISPID kInsertData = 2;      // (I4 count, I4* values) -> BOOL
constexpr DISPID kSetPositions = 3;    // (I4 white, I4 black) -> BOOL
constexpr DISPID kInsertDataEx = 4;    // (I4 set, BOOL use, I4 count, I4* values) -> BOOL
constexpr DISPID kSetColor = 5;        // (I4 set, I4 red, I4 green, I4 blue) -> BOOL
constexpr DISPID kSetOneSliderMode = 6;
constexpr DISPID kSetTwoSliderMode = 7;
constexpr DISPID kAboutBox = -552;
// _DBxlGtHistogramEvents: the new position, as a 16-bit integer.
constexpr DISPID kWhitePosChanged = 1;
constexpr DISPID kBlackPosChanged = 2;
}  // namespace gt_histogram_dispid

// IBxlMiniScroll.
namespace mini_scroll_dispid {
constexpr DISPID kAddThump = 1;      // (bar, pos)
constexpr DISPID kNScrollBars = 2;   // I4 property, 1 to 100
constexpr DISPID kGetThumpPos = 3;   // (bar, thumb) -> I4
constexpr DISPID kGetRange = 4;      // (bar, I4* min, I4* max) -> I4
constexpr DISPID kSetThumpRange = 5; // (bar, thumb, min, max) -> I4
constexpr DISPID kCountThumps = 6;   // (bar) -> I4
constexpr DISPID kSetBarColor = 7;   // (bar, r, g, b) -> I4
constexpr DISPID kSetRange = 8;      // (bar, min, max)
constexpr DISPID kSetThumpPos = 9;   // (bar, thumb, pos)
// _IBxlMiniScrollEvents.
constexpr DISPID kThumpMoved = 1;    // (bar, thumb, pos)
constexpr DISPID kThumpDown = 2;     // (bar, thumb)
constexpr DISPID kThumpUp = 3;       // (bar, thumb)
}  // namespace mini_scroll_dispid

// IBxlGraph.
namespace graph_dispid {
constexpr DISPID kWindow = -515;     // the window as an id of the process-wide table
constexpr DISPID kAddGuides = 1;     // (pos, vertical)
constexpr DISPID kClearGuides = 2;
constexpr DISPID kAddData = 3;       // (count, I4* samples)
constexpr DISPID kSetDataColor = 4;  // (set, r, g, b)
constexpr DISPID kSetRange = 5;      // (min, max)
constexpr DISPID kReplaceData = 6;   // (set, I4* samples)
constexpr DISPID kShowData = 7;      // (set, show)
constexpr DISPID kGetValue = 8;      // (set, index) -> I4
}  // namespace graph_dispid
