// Class ids, DISPIDs and control ids of the tests' control module, shared by
// the module and the tests.
#pragma once

#include "pf/com.h"

inline constexpr CLSID CLSID_PfTestControl = {0x6C1B7A10, 0x2F4E, 0x4B8A, {0x90, 0x11, 0x3C, 0x5D, 0x7E, 0x8F, 0xA0, 0x01}};
inline constexpr CLSID CLSID_PfTestControlPage = {0x6C1B7A11, 0x2F4E, 0x4B8A, {0x90, 0x11, 0x3C, 0x5D, 0x7E, 0x8F, 0xA0, 0x02}};
inline constexpr GUID LIBID_PfTestControls = {0x6C1B7A12, 0x2F4E, 0x4B8A, {0x90, 0x11, 0x3C, 0x5D, 0x7E, 0x8F, 0xA0, 0x03}};
inline constexpr IID DIID_PfTestControlEvents = {0x6C1B7A13, 0x2F4E, 0x4B8A, {0x90, 0x11, 0x3C, 0x5D, 0x7E, 0x8F, 0xA0, 0x04}};

constexpr const char* kPfTestControlProgID = "PfTest.Control.1";

// Dispatch members of the control: 1 ClientEdge (property), 2 Counter
// (property), 3 Fire(count, fromWorker) (method), -552 AboutBox.
constexpr LONG kDispClientEdge = 1;
constexpr LONG kDispCounter = 2;
constexpr LONG kDispFire = 3;
constexpr LONG kDispAboutCount = 4;
// Events: 1 Tick(I4 sequence), 2 Ask(BOOL* answer).
constexpr LONG kEventTick = 1;
constexpr LONG kEventAsk = 2;

// The page's template and its check box.
constexpr unsigned kPageTemplate = 100;
constexpr int kPageClientEdge = 1001;

// The ATL-style classes of the module: a control with a page (insertable,
// status 0x20191) and a second control without one (not insertable, status
// 0xA0191), each with a window class of its own.
inline constexpr CLSID CLSID_PfTestAtlControl = {0x6C1B7A14, 0x2F4E, 0x4B8A, {0x90, 0x11, 0x3C, 0x5D, 0x7E, 0x8F, 0xA0, 0x05}};
inline constexpr CLSID CLSID_PfTestAtlPage = {0x6C1B7A15, 0x2F4E, 0x4B8A, {0x90, 0x11, 0x3C, 0x5D, 0x7E, 0x8F, 0xA0, 0x06}};
inline constexpr CLSID CLSID_PfTestAtlGraph = {0x6C1B7A16, 0x2F4E, 0x4B8A, {0x90, 0x11, 0x3C, 0x5D, 0x7E, 0x8F, 0xA0, 0x07}};
inline constexpr IID DIID_PfTestAtlEvents = {0x6C1B7A17, 0x2F4E, 0x4B8A, {0x90, 0x11, 0x3C, 0x5D, 0x7E, 0x8F, 0xA0, 0x08}};

constexpr const char* kPfTestAtlControlProgID = "PfTest.AtlControl.1";
constexpr const char* kPfTestAtlPageProgID = "PfTest.AtlPage.1";
constexpr const char* kPfTestAtlGraphProgID = "PfTest.AtlGraph.1";
constexpr const char* kPfTestAtlControlClass = "PfTestAtlControlClass";
constexpr const char* kPfTestAtlGraphClass = "PfTestAtlGraphClass";

// Members of the ATL-style control: 1 Bars (property; a put outside 1 to 100
// answers S_FALSE and changes nothing), 2 Fire(count) (fires Tick(1..count);
// answers the number of sinks, with S_FALSE when there is none), -515 Window.
constexpr LONG kAtlDispBars = 1;
constexpr LONG kAtlDispFire = 2;
// Its event: 1 Tick(I4 sequence), as the framework control's.

// The ATL-style page's template and its edit of Bars.
constexpr unsigned kAtlPageTemplate = 113;
constexpr int kAtlPageBars = 202;
