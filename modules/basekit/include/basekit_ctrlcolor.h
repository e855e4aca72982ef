// CXCtrlColor: a static area that shows one colour (white until set).
#pragma once

#include "basekit_export.h"
#include "pf/afxwin.h"

class BASEKIT_API CXCtrlColor : public CStatic {
 public:
  CXCtrlColor() = default;
  ~CXCtrlColor() override;

  // Stores the colour and repaints.
  void SetColor(COLORREF color);
  COLORREF GetColor() const { return m_color; }

  // The whole client area is painted: nothing to erase.
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnPaint() override;

 private:
  COLORREF m_color = 0xFFFFFF;
};
