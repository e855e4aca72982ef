// What the three LUT view controls (Histogram, Cube, Pyramid) share: the
// editor core each owns, their dispatch tables in each view's order, the
// host protocol (SetLutHandle with its echo flag, activation, the new-LUT
// and quantised flags), the events, the mode cursor, the click of each edit
// mode and the five creation settings kept under the view's registry key.
// Each view adds its drawing and mouse handling.
#pragma once

#include <memory>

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

  // Dispatch members.
  HRESULT PickColor(PfDispCall& call);
  HRESULT ProtectColor(PfDispCall& call);
  HRESULT MergeColor(PfDispCall& call);
  HRESULT MergeSimilarColors(PfDispCall& call);
  HRESULT RemoveSimilarColors(PfDispCall& call);
  HRESULT RemoveMinorColors(PfDispCall& call);
  HRESULT ExplodeColor(PfDispCall& call);
  HRESULT InsertColor(PfDispCall& call);
  HRESULT Undo(PfDispCall& call);
  HRESULT ColorToInsert(PfDispCall& call);
  HRESULT RemoveColor(PfDispCall& call);
  HRESULT ApplyFunction(PfDispCall& call);
  HRESULT AnswerOne(PfDispCall& call);
  HRESULT BxlActivate(PfDispCall& call);
  HRESULT BxlDeActivate(PfDispCall& call);
  HRESULT BxlFree(PfDispCall& call);
  HRESULT BxlSetLanguageFilename(PfDispCall& call);
  HRESULT AnswerTrue(PfDispCall& call);
  HRESULT BxlSetMainRegKey(PfDispCall& call);
  HRESULT TranslateMethod(PfDispCall& call);
  HRESULT IsMethodAvailable(PfDispCall& call);
  HRESULT IsMethodActivated(PfDispCall& call);
  HRESULT GetFilename(PfDispCall& call);
  HRESULT SetFilename(PfDispCall& call);
  HRESULT SortByCounts(PfDispCall& call);
  HRESULT SortByIndex(PfDispCall& call);
  HRESULT SortByHSV(PfDispCall& call);
  HRESULT SortByRGB(PfDispCall& call);
  HRESULT SetPickColor(PfDispCall& call);
  HRESULT ImportColor(PfDispCall& call);
  HRESULT GetLutHandle(PfDispCall& call);
  HRESULT Create(PfDispCall& call);
  HRESULT BxlIsModified(PfDispCall& call);
  HRESULT Setup(PfDispCall& call);
  HRESULT Save(PfDispCall& call);
  HRESULT SetLutHandle(PfDispCall& call);
  HRESULT Open(PfDispCall& call);
  HRESULT SetLevel(PfDispCall& call);
  HRESULT DoSelect(PfDispCall& call);
  HRESULT DoMerge(PfDispCall& call);
  HRESULT DoRemove(PfDispCall& call);
  HRESULT DoExplode(PfDispCall& call);
  HRESULT DoProtect(PfDispCall& call);
  HRESULT BxlIsValid(PfDispCall& call);
  HRESULT IsSelected(PfDispCall& call);
  HRESULT IsProtected(PfDispCall& call);
  HRESULT SetRgbSpace(PfDispCall& call);
  HRESULT SetHsvSpace(PfDispCall& call);
  HRESULT BxlIsLoaded(PfDispCall& call);
  HRESULT BxlIsNew(PfDispCall& call);
  HRESULT Close(PfDispCall& call);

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
