// UiEntry: the message entry point of small interface elements. One call
// creates, clones and destroys elements, reads and writes their value,
// feeds pointer-style events to the element's own procedure (remembering
// the last pair of coordinates), sets flag bits and forwards messages.
//
// The high 16 bits of a message select its group: 0x0000 create, 0x0001
// commands, 0x0002 events, 0x0003 flags, 0x1000 forwarded to the procedure;
// other groups, and unknown messages of a group, answer 0. Commands, events,
// flags and forwarded messages need a live element (one created or cloned
// here and not destroyed): for a null or destroyed element they answer 0
// and touch nothing.
//
// After every message of groups 0 to 3, when the element argument is live
// and its UI_ELEMENT_CHANGE_DUE flag is set, the flag is cleared and the
// procedure receives UI_ELEMENT_CHANGED with the notification value.
#pragma once

#include "pf/win_types.h"
#include "pixtool_export.h"

struct UiElement;

// An element's procedure: (element, message, wParam, lParam) -> result.
using UiElementProc = LRESULT (*)(UiElement* element, UINT message, WPARAM wParam, LPARAM lParam);

constexpr DWORD UI_ELEMENT_MAGIC = 0x30A86A1Fu;
constexpr DWORD UI_ELEMENT_CHANGE_DUE = 0x80000000u;  // flag bit 31

// A pair of coordinates as the events carry them.
struct UiPair {
  WPARAM first;
  LPARAM second;
  bool operator==(const UiPair&) const = default;
};

struct UiElement {
  DWORD magic;              // UI_ELEMENT_MAGIC while the element lives, 0 once destroyed
  UiElementProc procedure;  // null: calls to it answer 0
  LONG_PTR userValue;
  LONG_PTR notifyValue;  // passed with UI_ELEMENT_CHANGED
  DWORD flags;
  LONG_PTR value;
  UiPair last;     // the last committed pair
  UiPair current;  // the current pair
  LONG_PTR spare;  // not used by the library
};

// Messages of UiEntry.
enum UiEntryMessage : UINT {
  // Group 0 (any 0x0000xxxx): a new element with procedure = wParam and user
  // value = lParam; the procedure receives UI_ELEMENT_CREATED; returns the
  // element (null when memory runs out).
  UI_ENTRY_CREATE = 0x00000000,
  // Commands.
  UI_ENTRY_DESTROY = 0x00010001,         // UI_ELEMENT_DESTROYED, then freed; 1
  UI_ENTRY_CLONE = 0x00010002,           // a copy with user value = wParam, no notification; the copy
  UI_ENTRY_GET_VALUE = 0x00010003,       // the value
  UI_ENTRY_SET_VALUE = 0x00010004,       // value = wParam; 1
  UI_ENTRY_GET_USER_VALUE = 0x00010005,  // the user value
  // Events with the pair (wParam, lParam); each returns the procedure's result.
  UI_ENTRY_POINTER_MOVE = 0x00020001,        // only a changed pair: UI_ELEMENT_POINTER_MOVE, current = pair
  UI_ENTRY_POINTER_DOWN = 0x00020002,        // UI_ELEMENT_POINTER_DOWN, current = last = pair
  UI_ENTRY_POINTER_DOWN_ASK = 0x00020003,    // UI_ELEMENT_POINTER_DOWN_ASK, nonzero: current = last = pair
  UI_ENTRY_POINTER_UP = 0x00020004,          // UI_ELEMENT_POINTER_UP, current = last = pair
  UI_ENTRY_POINTER_DRAG_ASK = 0x00020005,    // UI_ELEMENT_POINTER_DRAG_ASK, nonzero: current = pair
  UI_ENTRY_POINTER_TRACK_ASK = 0x00020006,   // UI_ELEMENT_POINTER_TRACK_ASK, nonzero: current = pair
  // Group 3 (any 0x0003xxxx): flag bit wParam (0 to 31, else 0); answers the
  // bit's old value (masked); lParam < 0 reads, > 0 sets, 0 clears.
  UI_ENTRY_FLAGS = 0x00030000,
  // Group 0x1000 (any 0x1000xxxx): passed unchanged to the procedure.
  UI_ENTRY_FORWARD = 0x10000000,
};

// Messages the element's procedure receives.
enum UiElementMessage : UINT {
  UI_ELEMENT_POINTER_MOVE = 0x00010001,
  UI_ELEMENT_POINTER_UP = 0x00010002,
  UI_ELEMENT_POINTER_DOWN = 0x00010003,
  UI_ELEMENT_POINTER_DRAG_ASK = 0x00010004,
  UI_ELEMENT_POINTER_DOWN_ASK = 0x00010005,
  UI_ELEMENT_POINTER_TRACK_ASK = 0x00010006,
  UI_ELEMENT_CREATED = 0x20000001,    // wParam: the element
  UI_ELEMENT_DESTROYED = 0x20000002,  // wParam: the element
  UI_ELEMENT_CHANGED = 0x20000003,    // wParam: the notification value
};

extern "C" PIXTOOL_API LRESULT UiEntry(UiElement* element, UINT message, WPARAM wParam, LPARAM lParam);
