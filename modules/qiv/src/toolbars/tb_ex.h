// qiv's toolbar: the framework's toolbar painted flat (a button shows a
// frame only under the mouse, pressed or checked), with a gripper, etched
// separators, embossed disabled images and hot tracking that a timer ends
// when the mouse has left the bar.
#pragma once

#include <vector>

#include "pf/afxbars.h"
#include "pf/afxcmn.h"

class CTbEx : public CToolBar {
 public:
  CTbEx();
  ~CTbEx() override;
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;

  // The bar's own flat painting and non-client area (1), or the
  // framework's (0).
  void SetFlat(BOOL flat);
  BOOL IsFlat() const { return m_bFlat; }
  // Repaints one button (without erase); an index outside the buttons is
  // ignored.
  void RefreshButton(int index);
  // The button under the mouse, -1 none.
  int GetHotButton() const { return m_nHotButton; }
  CPoint GetImageOffset() const { return m_ptImageOffset; }

  // What the flat painting is made of.
  virtual void DrawDisabledButton(CDC* dc, const CRect& rect);
  virtual void DrawSeparator(CDC* dc, const CRect& rect);
  virtual void DrawGripper(CDC* dc);
  // The framework's bar borders on `rect`, which shrinks by what was drawn.
  virtual void DrawBorders(CDC* dc, CRect& rect);

  // The framework's layout, with room for the shifted client area.
  CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
  // The framework's pass; buttons whose style word it changed are repainted.
  void OnUpdateCmdUI(CWnd* target, BOOL disableIfNoHandler) override;

  int OnCreate(LPCREATESTRUCTA cs) override;

  // The timer that ends hot tracking once the mouse has left the bar.
  static constexpr UINT_PTR kHoverTimer = 1;
  static constexpr UINT kHoverPeriodMs = 250;

 protected:
  HWND m_hWndCreationParent = nullptr;  // gets the custom-draw notifications

 private:
  LRESULT OnPaintMessage(WPARAM, LPARAM);
  LRESULT OnNcPaintMessage(WPARAM, LPARAM);
  LRESULT OnNcCalcSizeMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnSysColorChangeMessage(WPARAM, LPARAM);
  LRESULT OnMouseMoveMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnTimerMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnLButtonDownMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnWindowPosChangingMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnSizeSettingMessage(WPARAM, LPARAM);
  LRESULT OnDeleteButtonMessage(WPARAM wParam, LPARAM lParam);

  void ReadColors();
  void ComputeImageOffset();
  bool HasButtonTexts() const;
  // The sides of the window that WM_NCCALCSIZE gives away: the client area
  // starts this far into the window.
  CPoint ClientShift() const;
  bool IsDockedHorizontally() const;
  // Borders, background and gripper, drawn in window coordinates.
  void PaintFrame(CDC* dc);
  // The image list the buttons are drawn from; `owned` when it was built
  // here from the image well.
  HIMAGELIST ObtainImageList(HDC dc, bool& owned);
  void PaintButton(CDC* dc, int index, const CRect& rect, CPoint cursor, HIMAGELIST images, LRESULT prePaint);

  BOOL m_bFlat = TRUE;
  CPoint m_ptImageOffset;
  COLORREF m_clrFace = 0;
  COLORREF m_clrHighlight = 0;
  COLORREF m_clrShadow = 0;
  COLORREF m_clrLight = 0;
  int m_nHotButton = -1;
  UINT_PTR m_nHoverTimer = 0;
  std::vector<UINT> m_savedStyles;
  CFont m_textFont;
};
