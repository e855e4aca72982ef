// A control for the wrappers' tests that records every call it gets: the
// DISPID, the kind of call, the type of each argument as it arrived and
// whether the caller asked for a result. The tests register its module under
// panelhost's class ids, host it through a wrapper and read the record
// through IRecordingControl (asked of the hosted control's IDispatch).
#pragma once

#include <vector>

#include "pf/afxctl.h"

struct RecordedCall {
  DISPID dispid = 0;
  WORD flags = 0;
  std::vector<VARTYPE> types;  // in declaration order
  // By value: the argument as an integer (a BOOL as 1 or 0). By reference:
  // the first element the argument points at.
  std::vector<LONG> values;
  // By reference: the pointer and the elements read from it (as many as
  // SetReferenceLength says).
  std::vector<const void*> pointers;
  std::vector<std::vector<LONG>> referenced;
  bool wantsResult = false;
};

struct IRecordingControl : IUnknown {
  // The class id the object was made as.
  virtual CLSID CreatedAs() = 0;
  virtual std::vector<RecordedCall> Calls() = 0;
  virtual void ClearCalls() = 0;
  // What every call that asks for a result gets (VT_EMPTY at first).
  virtual void SetAnswer(const VARIANT& answer) = 0;
  // How many elements each by-reference I4 argument holds: read into the
  // record, and, when `fill` is set, then overwritten with 1000 + the
  // argument's position (1-based) + the element's index.
  virtual void SetReferenceLength(int length, bool fill) = 0;

 protected:
  ~IRecordingControl() = default;
};
inline constexpr IID IID_IRecordingControl = {0x7D2E4A90, 0x51C3, 0x4F08, {0x8B, 0x1A, 0x2C, 0x64, 0x0E, 0x9F, 0x13, 0x01}};
