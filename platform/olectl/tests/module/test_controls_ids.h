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
