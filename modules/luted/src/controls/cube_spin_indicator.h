// The Cube view's spin indicator: a child window over the view's whole
// client area, clipped to a circle around the spin start point, showing a
// white disc with a centre dot and four arrows. The pointer input it gets
// is handed to the view first, in the view's own coordinates, so that the
// view keeps steering the spin while the pointer is over the disc.
#pragma once

#include "pf/afxwin.h"

class CCubeSpinIndicator : public CWnd {
 public:
  // Creates the hidden window over `view`'s client area.
  BOOL Create(CWnd* view);
  // Lays the window over `view`'s client area again.
  void Cover(CWnd* view);
  // Shows the disc centred on (x, y) and clips the window to it.
  void ShowAt(int x, int y);
  void Hide();
  int CentreX() const { return m_cx; }
  int CentreY() const { return m_cy; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint();
  // The circle of the dead zone around the centre as the window's region.
  void ClipToDisc();

  CWnd* m_view = nullptr;
  int m_cx = 0;
  int m_cy = 0;
};
