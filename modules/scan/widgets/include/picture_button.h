// An owner-drawn push button that shows a bitmap, one of its colours
// replaced by the button face colour, next to or instead of its text; with a
// pushed look, a disabled look and a focus rectangle.
#pragma once

#include "pf/afxwin.h"

class CPictureButton : public CButton {
 public:
  CPictureButton() = default;
  ~CPictureButton() override;
  CPictureButton(const CPictureButton&) = delete;
  CPictureButton& operator=(const CPictureButton&) = delete;

  // Two copies of bitmap resource `bitmapId` of this module, stretched to
  // width × height: for the enabled look `colour` becomes the button face
  // colour, for the disabled look white. 0 when either cannot be made (the
  // button keeps its images); otherwise the button is redrawn and 1 returned.
  int SetMappedBitmap(UINT bitmapId, int width, int height, COLORREF colour);
  void DrawItem(LPDRAWITEMSTRUCT item) override;

  HBITMAP NormalBitmap() const { return m_normalBitmap; }
  HBITMAP DisabledBitmap() const { return m_disabledBitmap; }
  CSize ImageSize() const { return CSize(m_imageWidth, m_imageHeight); }

 protected:
  void DrawPicture(LPDRAWITEMSTRUCT item);

  HBITMAP m_normalBitmap = nullptr;
  HBITMAP m_disabledBitmap = nullptr;
  int m_imageWidth = 0;
  int m_imageHeight = 0;
  UINT m_lastAction = 0;
  UINT m_lastState = 0;
};
