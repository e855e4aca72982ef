// LUT blinking: every tick of the blink timer draws one of two renderings of
// the current view straight into the window, frame A without and frame B
// with the highlighting of the selected LUT entries, over the image area
// only. The frames are rendered at the first tick after a paint (a paint
// drops them, so that the next tick blinks the view as it is now).
#include <cmath>
#include <utility>

#include "method_vocabulary.h"
#include "vengine_bitmap.h"
#include "viewer_ctrl.h"

RECT CBxlViewerCtrl::ImagePixelRect() const {
  RECT image{0, 0, 0, 0};
  if (!m_engine) return image;
  double left = 0, top = 0, right = 0, bottom = 0;
  ocMethodAs<OcViewGetExtentFn>(m_engine, "mGetExtent")(m_engine, &left, &top, &right, &bottom);
  image = {static_cast<LONG>(std::trunc(left + 0.5)), static_cast<LONG>(std::trunc(top + 0.5)),
           static_cast<LONG>(std::trunc(right)), static_cast<LONG>(std::trunc(bottom))};
  return image;
}

void CBxlViewerCtrl::DropBlinkFrames() {
  ocDestroy(m_blinkA);
  ocDestroy(m_blinkB);
  m_blinkA = m_blinkB = nullptr;
}

// Renders frame A with the blink filter off and, when there is one, frame B
// with it on; the filter is left off. Nonzero when frame A exists.
BOOL CBxlViewerCtrl::PrepareBlinkFrames() {
  if (!m_engine) return FALSE;
  auto update = ocMethodAs<OcViewUpdateFn>(m_engine, "mUpdate");
  OCHANDLE blink = FindFilter("ocLutBlinkFilter");
  if (blink) ocEnable(blink, 0);
  m_blinkA = update(m_engine);
  if (blink) {
    ocEnable(blink, 1);
    m_blinkB = update(m_engine);
    ocEnable(blink, 0);
  }
  return m_blinkA != nullptr;
}

void CBxlViewerCtrl::BlinkTick() {
  const bool blinking = MethodActivated(kFlagLutBlinking) && MethodAvailable(kLutEnable);
  if (!m_blinkA && blinking) PrepareBlinkFrames();
  if (!m_blinkA) return;
  if (!blinking || !m_hWnd) {
    DropBlinkFrames();
    return;
  }
  HDC dc = ::GetDC(m_hWnd);
  if (!dc) return;
  RECT client{0, 0, 0, 0};
  ::GetClientRect(m_hWnd, &client);
  const RECT image = ImagePixelRect();
  RECT area{0, 0, 0, 0};
  ::IntersectRect(&area, &image, &client);
  HRGN clip = ::CreateRectRgn(area.left, area.top, area.right, area.bottom);
  ::SelectClipRgn(dc, clip);
  const int width = client.right - client.left, height = client.bottom - client.top;
  ocMethodAs<OcBmExposeExFn>(m_blinkA, "mExposeEx")(m_blinkA, dc, 0, 0, width, height, 0, 0, width, height, SRCCOPY);
  std::swap(m_blinkA, m_blinkB);
  ::SelectClipRgn(dc, nullptr);
  ::ReleaseDC(m_hWnd, dc);
  ::DeleteObject(clip);
}
