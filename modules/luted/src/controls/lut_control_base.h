// What the three LUT view controls (Histogram, Cube, Pyramid) share: the
// editor core each owns, their dispatch tables in each view's order, the
// host protocol (SetLutHandle with its echo flag, activation, the new-LUT
// and quantised flags), the events, the mode cursor, the click of each edit
// mode and the five creation settings kept under the view's registry key.
// Each view adds its drawing and mouse handling.
#pragma once

#include <memory>
#include <string>

#include "lut_control_seam.h"
#include "lut_editor.h"
#include "pf/afxctl.h"

class CLutControlBase;

// The view controls' editor core: its notifications and requests go to the
// control that owns it.
class CLutViewEditor : public CLutEditor {
 public:
  CLutViewEditor(CLutWindowSeam& seam, CLutControlBase& control) : CLutEditor(seam), m_control(control) {}

  void SetEditMode(int id) override;
  void ApplyEdit() override;
  void OnLutChanged(LutChangeKind kind) override;
  void RequestLutHandle(int option) override;

 private:
  CLutControlBase& m_control;
};

// Which view a control is: decides its dispatch table, its event numbers
// and its settings key.
enum class LutViewKind { kHistogram, kCube, kPyramid };

// Status of an entry as ColorInfo reports it.
enum LutEntryStatus : int { kLutEntryPlain = 0, kLutEntryProtected = 1, kLutEntrySelected = 2 };

// The system arrow, the mode cursor while no edit method is on.
constexpr UINT kLutArrowCursor = 32512;
// The background colour the views start with.
constexpr COLORREF kLutViewBackground = RGB(0xC0, 0xC0, 0xC0);

// (299 red + 587 green + 114 blue) / 1000 of the truncated components.
int LutIntensity(int red, int green, int blue);
// The mode cursor of an edit method; the arrow for any other id.
UINT LutModeCursorOf(int editMode);
// A string of the control module's string table ("" when missing).
CString LutModuleString(UINT id);

class CLutControlBase : public COleControl {
 public:
  ~CLutControlBase() override;

  void DoPropExchange(CPropExchange* px) override;
  void AboutBox() override;
  void GetPropPageIDs(std::vector<CLSID>& pages) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  CLutViewEditor& Editor() { return *m_editor; }
  COLORREF BackColor() const { return m_backColor; }
  UINT ModeCursor() const { return m_modeCursor; }
  void SetModeCursor(UINT id) { m_modeCursor = id; }

  // The core's notification: the view repaints, then the echo of
  // SetLutHandle is swallowed or LutChanged is fired.
  void OnCoreChanged(int kind);
  void FireNeedLutHandle(int option);
  // SetLutHandle by the id of huekit's handle table: 0 releases, an id of
  // no live handle changes nothing and fires nothing.
  void SetLutHandleById(DWORD id, BOOL quantised);
  // The id of the own LUT handle, 0 when none.
  DWORD OwnHandleId() const;

 protected:
  CLutControlBase(LutViewKind kind, const char* viewName, UINT aboutId, REFCLSID page);

  // The view's share of a change notification (its repaint rules).
  virtual void OnViewChanged(int kind) = 0;
  // Before the core takes a LUT by SetLutHandle.
  virtual void OnTakingLut(BOOL /*quantised*/) {}
  // The Cube's SetLevel; the others have none.
  virtual void OnSetLevel(LONG /*maxLevel*/, LONG /*minLevel*/) {}

  // A click on the entry at list position `pos`, by the edit mode.
  void ClickAt(int pos);
  // ColorInfo for the entry at `pos` (nothing when none stands there).
  void FireColorInfoAt(int pos);

  LutViewKind Kind() const { return m_kind; }
  bool IsActive() const { return m_editor->GetActive() != 0; }

 private:
  void BuildDispatchTable();
  // Switches an edit method; those needing a current entry answer false
  // without one.
  bool SwitchMode(int mode, bool enable, bool needsCurrent);

  // Dispatch members (the table in lut_control_dispatch.cpp). `on` switches
  // an edit method on or off; the switches that need a current entry answer
  // false without one.
  void PickColor(bool on);
  void ProtectColor(bool on);
  bool MergeColor(bool on);
  bool MergeSimilarColors(bool on);
  bool RemoveSimilarColors(bool on);
  void RemoveMinorColors(bool on);
  bool ExplodeColor(bool on);
  void InsertColor(bool on);
  void Undo(SHORT times);
  void ColorToInsert(LONG red, LONG green, LONG blue);
  void RemoveColor(bool on);
  void ApplyFunction(bool apply);
  LONG BxlActivate(LONG option);
  LONG BxlDeActivate(LONG option);
  LONG BxlFree(LONG option);
  bool BxlSetLanguageFilename(const char* fileName);
  bool BxlSetMainRegKey(const char* key);
  LONG TranslateMethod(const char* name);
  LONG IsMethodAvailable(LONG id);
  LONG IsMethodActivated(LONG id);
  std::string GetFilename() const;
  bool SetFilename(const char* path);
  void SortByCounts();
  void SortByIndex();
  void SortByHSV();
  void SortByRGB();
  void SetPickColor(LONG red, LONG green, LONG blue);
  void ImportColor();
  LONG Create(LONG option);
  bool BxlIsModified(LONG option);
  void Setup();
  bool Save(const char* path);
  void SetLutHandle(DWORD id, bool quantised);
  bool Open(const char* path);
  void SetLevel(LONG maxLevel, LONG minLevel);
  bool DoSelect(LONG red, LONG green, LONG blue);
  void DoMerge();
  void DoRemove();
  void DoExplode();
  void DoProtect(LONG red, LONG green, LONG blue);
  bool BxlIsValid(LONG option);
  bool IsSelected(LONG red, LONG green, LONG blue);
  bool IsProtected(LONG red, LONG green, LONG blue);
  void SetRgbSpace();
  void SetHsvSpace();
  bool BxlIsLoaded(LONG option);
  bool BxlIsNew(LONG option);
  bool Close();

  void SetColorSpace(int space);

  LutViewKind m_kind;
  const char* m_viewName;
  UINT m_aboutId;
  CLSID m_page;
  CLutControlSeam m_seam;
  std::unique_ptr<CLutViewEditor> m_editor;
  UINT m_modeCursor = kLutArrowCursor;
  bool m_echo = false;
  COLORREF m_backColor = kLutViewBackground;
};
