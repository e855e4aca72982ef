// What the wrappers of the three LUT views (histogram, cube, pyramid) share:
// the members that carry the same DISPID and types in all three controls,
// and the members that the controls have under DISPIDs of their own, which
// a call finds by name in the derived wrapper's table. The cube's table
// holds only the members qiv calls on it; a member its table lacks answers
// 0, FALSE or an empty text, as a wrapper without its control does.
#pragma once

#include "wrappers/control_wrapper.h"

namespace qiv {

enum LutViewDispid : DISPID {
  kLutViewPickColor = 1,
  kLutViewProtectColor = 2,
  kLutViewMergeColor = 3,
  kLutViewMergeSimilarColors = 4,
  kLutViewRemoveSimilarColors = 5,
  kLutViewRemoveMinorColors = 6,
  kLutViewExplodeColor = 7,
  kLutViewInsertColor = 8,
  kLutViewColorToInsert = 10,
  kLutViewRemoveColor = 11,
  kLutViewBxlCreate = 13,
  kLutViewBxlActivate = 14,
  kLutViewBxlDeActivate = 15,
  kLutViewTranslateMethod = 20,
  kLutViewIsMethodActivated = 22,
};

class CLutViewWrapper : public CControlWrapper {
  DECLARE_DYNAMIC(CLutViewWrapper)

 public:
  using CControlWrapper::Create;
  // The row of `name` in the control's member table; null when none.
  virtual const DispMember* FindNamedMember(const char* name) const = 0;

  void PickColor(BOOL a1);
  void ProtectColor(BOOL a1);
  BOOL MergeColor(BOOL a1);
  BOOL MergeSimilarColors(BOOL a1);
  BOOL RemoveSimilarColors(BOOL a1);
  void RemoveMinorColors(BOOL a1);
  BOOL ExplodeColor(BOOL a1);
  void InsertColor(BOOL a1);
  void ColorToInsert(LONG a1, LONG a2, LONG a3);
  void RemoveColor(BOOL a1);
  LONG BxlCreate(LONG a1);
  LONG BxlActivate(LONG a1);
  LONG BxlDeActivate(LONG a1);
  LONG TranslateMethod(LPCSTR a1);
  LONG IsMethodActivated(LONG a1);

  // Members at each control's own DISPID, found by name.
  LONG GetLutHandle();
  LONG Create(LONG a1);
  BOOL BxlIsModified(LONG a1);
  void SetLutHandle(LONG a1, BOOL a2);
  BOOL DoSelect(LONG a1, LONG a2, LONG a3);
  void DoProtect(LONG a1, LONG a2, LONG a3);
  void SetRgbSpace();
  void SetHsvSpace();
  BOOL Close();
  void Undo(short a1);
  void ApplyFunction(BOOL a1);
  LONG BxlFree(LONG a1);
  BOOL BxlSetLanguageFilename(LPCSTR a1);
  BOOL BxlSetMainRegKey(LPCSTR a1);
  LONG IsMethodAvailable(LONG a1);
  CString GetFilename();
  BOOL IsFilenameValid();
  BOOL SetAppShortname(LPCSTR a1);
  BOOL SetAppLongname(LPCSTR a1);
  void SetPickColor(LONG a1, LONG a2, LONG a3);
  void ImportColor();
  BOOL Save(LPCSTR a1);
  BOOL Open(LPCSTR a1);
  void DoMerge();
  void DoRemove();
  void DoExplode();
  BOOL BxlIsValid(LONG a1);
  BOOL BxlIsNew(LONG a1);

 private:
  // The DISPID of `name` in the control's table; 0 (no member) when none.
  DISPID Named(const char* name) const;
};

}  // namespace qiv
