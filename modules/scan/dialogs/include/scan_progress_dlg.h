// The small modeless window that shows the progress of a prescan step or of
// writing to a printer, with a clip playing and a Cancel button. Cancel only
// asks the owner (the scan control's window) to stop: the window stays open
// until the owner ends it. It carries the module's application name as its
// title and takes the keyboard focus back when it loses it to another window
// (not from a modal dialog over its owner).
#pragma once

#include "pf/afxanimate.h"
#include "pf/afxwin.h"
#include "pf/cstring.h"

// Posted to the owner on every Cancel (wParam 0, lParam 0).
inline constexpr UINT kScanProgressCancelMessage = WM_USER + 8;

class CScanProgressDlg : public CDialog {
 public:
  // Range 100, no text.
  explicit CScanProgressDlg(CWnd* owner);

  using CDialog::Create;
  // Creates the window modelessly over the owner.
  BOOL Create();

  // The text shown when the window is created.
  void SetText(const CString& text) { m_strText = text; }
  const CString& GetText() const { return m_strText; }
  // The bar runs from 0 to `range`; 0 (or less) shows no bar.
  void SetRange(int range);
  int GetRange() const { return m_nRange; }
  // Moves the bar forward by `count`; nothing without a bar.
  void Step(int count);
  // Fills the bar; nothing without a bar.
  void Complete();

  static constexpr int kDefaultRange = 100;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  // Cancel (and Esc) asks the owner; Enter does nothing.
  void OnCancel() override;
  void OnOK() override;
  // Another window that takes the keyboard focus gives it back, unless a
  // modal dialog runs over the owner.
  void OnKillFocus(CWnd* newWnd) override;
  void OnActivate(UINT state, CWnd* other, BOOL minimized) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // Posted to itself when another window took the keyboard focus.
  static constexpr UINT kTakeFocusBack = WM_APP + 1;

  void ApplyRange();
  bool HasBar() const { return m_nRange > 0 && m_hWnd != nullptr; }

  CWnd* m_owner;
  CAnimateCtrl m_animation;
  int m_nRange = kDefaultRange;
  CString m_strText;
};
