// A dialog that the operator can resize down to its opening size, with a
// size grip in the bottom-right corner, controls that follow the size
// through a dialog layout, and a resize in steps of about ten pixels.
#pragma once

#include "dialog_layout.h"
#include "pf/afxwin.h"

class CResizableDialog : public CDialog {
 public:
  // The control id and the side of the size grip.
  static constexpr int kGripId = 0xFFFF;
  static constexpr int kGripSize = 18;
  // The pixels of one step of StepResize.
  static constexpr int kStep = 10;

  explicit CResizableDialog(UINT templateId, CWnd* parent = nullptr);
  ~CResizableDialog() override;

  BOOL OnInitDialog() override;
  void OnGetMinMaxInfo(MINMAXINFO* info) override;
  void OnSize(UINT type, int cx, int cy) override;

  // Resizes the window to width x height (both not negative) in steps of
  // about kStep pixels, keeping its position and Z order, ending exactly
  // at that size.
  void StepResize(int width, int height);

  int MinWidth() const { return m_minWidth; }
  int MinHeight() const { return m_minHeight; }
  void SetMinHeight(int height) { m_minHeight = height; }
  void EnableMinimum(bool on) { m_useMinimum = on; }
  CDialogLayout& Layout() { return m_layout; }
  HWND Grip() const { return m_grip.m_hWnd; }

 private:
  int m_minWidth = 0;
  int m_minHeight = 0;
  bool m_useMinimum = true;
  CStatic m_grip;
  HBITMAP m_gripBitmap = nullptr;
  CDialogLayout m_layout;
};
