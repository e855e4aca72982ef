// The framework's wrappers of the common controls: up-down, trackbar,
// progress bar, tooltip and tab control.
#pragma once

#include "pf/afxwin.h"

class PF_AFX_API CSpinButtonCtrl : public CWnd {
 public:
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  BOOL SetAccel(int count, UDACCEL* accel);
  UINT GetAccel(int count, UDACCEL* accel) const;
  int SetBase(int base);
  UINT GetBase() const;
  CWnd* SetBuddy(CWnd* buddy);
  CWnd* GetBuddy() const;
  int SetPos(int position);
  // As the control answers UDM_GETPOS: the position in the low word, a
  // nonzero high word when the buddy shows no number.
  int GetPos() const;
  void SetRange(int lower, int upper);
  void SetRange32(int lower, int upper);
  DWORD GetRange() const;
  void GetRange(int& lower, int& upper) const;
  void GetRange32(int& lower, int& upper) const;
};

class PF_AFX_API CSliderCtrl : public CWnd {
 public:
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int GetLineSize() const;
  int SetLineSize(int size);
  int GetPageSize() const;
  int SetPageSize(int size);
  int GetRangeMax() const;
  int GetRangeMin() const;
  void GetRange(int& minimum, int& maximum) const;
  void SetRangeMin(int minimum, BOOL redraw = FALSE);
  void SetRangeMax(int maximum, BOOL redraw = FALSE);
  void SetRange(int minimum, int maximum, BOOL redraw = FALSE);
  void GetSelection(int& start, int& end) const;
  void SetSelection(int start, int end);
  int GetPos() const;
  void SetPos(int position);
  void SetTicFreq(int frequency);
  void ClearTics(BOOL redraw = FALSE);
  void ClearSel(BOOL redraw = FALSE);
  UINT GetNumTics() const;
};

class PF_AFX_API CProgressCtrl : public CWnd {
 public:
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void SetRange(short lower, short upper);
  void SetRange32(int lower, int upper);
  void GetRange(int& lower, int& upper) const;
  int GetPos() const;
  int SetPos(int position);
  int OffsetPos(int delta);
  int SetStep(int step);
  int StepIt();
  COLORREF SetBarColor(COLORREF color);
  COLORREF SetBkColor(COLORREF color);
};

// Tools are windows (TTF_IDISHWND) or areas of a window with an id; the
// control follows the tools' mouse messages itself (TTF_SUBCLASS) or is
// given them with RelayEvent.
class PF_AFX_API CToolTipCtrl : public CWnd {
 public:
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;
  BOOL Create(CWnd* parent, DWORD style = 0);
  void Activate(BOOL activate);
  // A tool with the text of string resource `textId`, looked up through the
  // module state and then in the module that calls.
  BOOL AddTool(CWnd* window, UINT textId, LPCRECT rect = nullptr, UINT_PTR toolId = 0) {
    return AddToolResource(window, textId, rect, toolId, PfThisModule());
  }
  BOOL AddTool(CWnd* window, LPCSTR text = LPSTR_TEXTCALLBACKA, LPCRECT rect = nullptr, UINT_PTR toolId = 0);
  void DelTool(CWnd* window, UINT_PTR toolId = 0);
  void RelayEvent(LPMSG msg);
  void SetDelayTime(UINT delay);
  void SetDelayTime(DWORD which, int time);
  int GetDelayTime(DWORD which) const;
  void UpdateTipText(LPCSTR text, CWnd* window, UINT_PTR toolId = 0);
  void UpdateTipText(UINT textId, CWnd* window, UINT_PTR toolId = 0) {
    UpdateTipTextResource(textId, window, toolId, PfThisModule());
  }
  void GetText(CString& text, CWnd* window, UINT_PTR toolId = 0) const;
  int GetToolCount() const;
  BOOL GetToolInfo(TOOLINFOA* info, CWnd* window, UINT_PTR toolId = 0) const;
  void SetToolInfo(TOOLINFOA* info);
  void SetToolRect(CWnd* window, UINT_PTR toolId, LPCRECT rect);
  int SetMaxTipWidth(int width);
  void Pop();
  void Update();

  BOOL AddToolResource(CWnd* window, UINT textId, LPCRECT rect, UINT_PTR toolId, HINSTANCE caller);
  void UpdateTipTextResource(UINT textId, CWnd* window, UINT_PTR toolId, HINSTANCE caller);

 private:
  void FillInToolInfo(TOOLINFOA& info, CWnd* window, UINT_PTR toolId) const;
};

class PF_AFX_API CTabCtrl : public CWnd {
 public:
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int GetItemCount() const;
  BOOL GetItem(int index, TCITEMA* item) const;
  BOOL SetItem(int index, TCITEMA* item);
  LONG InsertItem(int index, TCITEMA* item);
  LONG InsertItem(int index, LPCSTR text);
  LONG InsertItem(int index, LPCSTR text, int image);
  BOOL DeleteItem(int index);
  BOOL DeleteAllItems();
  BOOL GetItemRect(int index, LPRECT rect) const;
  int GetCurSel() const;
  int SetCurSel(int index);
  int GetCurFocus() const;
  void SetCurFocus(int index);
  void AdjustRect(BOOL larger, LPRECT rect);
  int HitTest(TCHITTESTINFO* info) const;
  int GetRowCount() const;
};
