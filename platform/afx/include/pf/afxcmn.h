// The framework's wrappers of the common controls: up-down, trackbar,
// progress bar, tooltip and tab control, and of image lists; the list view,
// its header and the animation control have headers of their own, included
// here.
#pragma once

#include "pf/afxanimate.h"
#include "pf/afxlistctrl.h"
#include "pf/afxwin.h"
#include "pf/imagelist.h"

class PF_AFX_API CSpinButtonCtrl : public CWnd {
 public:
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;
  CWnd* SetBuddy(CWnd* buddy);
  CWnd* GetBuddy() const;
  int SetPos(int position);
  void SetRange(int lower, int upper);
  DWORD GetRange() const;
  void GetRange(int& lower, int& upper) const;
};

class PF_AFX_API CSliderCtrl : public CWnd {
 public:
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;
};

class PF_AFX_API CProgressCtrl : public CWnd {
 public:
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;
  // A range of 16-bit values, as PBM_SETRANGE carries them.
  void SetRange(short lower, short upper);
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
  void RelayEvent(LPMSG msg);
  void UpdateTipText(LPCSTR text, CWnd* window, UINT_PTR toolId = 0);
  void GetText(CString& text, CWnd* window, UINT_PTR toolId = 0) const;
  int GetToolCount() const;

  BOOL AddToolResource(CWnd* window, UINT textId, LPCRECT rect, UINT_PTR toolId, HINSTANCE caller);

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
  LONG InsertItem(int index, TCITEMA* item);
  LONG InsertItem(int index, LPCSTR text);
  BOOL DeleteItem(int index);
  int GetCurSel() const;
  int SetCurSel(int index);
  void AdjustRect(BOOL larger, LPRECT rect);
};

// An image list the object owns (deleted with it) or, after Attach, one it
// was handed (deleted with it too, unless taken back with Detach).
class PF_AFX_API CImageList : public CObject {
 public:
  CImageList() = default;
  ~CImageList() override;
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;

  HIMAGELIST m_hImageList = nullptr;
  operator HIMAGELIST() const { return m_hImageList; }
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }

  // Fails when the object already holds a list.
  BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
  BOOL Attach(HIMAGELIST list);
  HIMAGELIST Detach();
  BOOL DeleteImageList();

  int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
  COLORREF SetBkColor(COLORREF color) { return ImageList_SetBkColor(m_hImageList, color); }
  COLORREF GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }
  // The images of `bitmap`, pixels of `maskColor` masked; the index of the
  // first, -1 on failure.
  int Add(HBITMAP bitmap, COLORREF maskColor) { return ImageList_AddMasked(m_hImageList, bitmap, maskColor); }
  BOOL Draw(CDC* dc, int image, POINT at, UINT style);
  // ImageList_DrawEx: `size` 0 x 0 draws the whole image.
  BOOL DrawEx(CDC* dc, int image, POINT at, SIZE size, COLORREF background, COLORREF foreground, UINT style) {
    return dc && ImageList_DrawEx(m_hImageList, image, dc->m_hDC, at.x, at.y, size.cx, size.cy, background,
                                  foreground, style);
  }
};
