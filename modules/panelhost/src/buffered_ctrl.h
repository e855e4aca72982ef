// What the graph and the mini scroll share: ATL-style controls that paint
// through a memory surface of the window's size, cleared to the button face
// and then copied whole onto the window (so the window is never erased
// first), and that turn their model's 1 or 0 answers into S_OK or S_FALSE.
#pragma once

#include <cstdint>

#include "pf/atlctl.h"

class BxlBufferedControl : public CPfAtlControl {
 public:
  void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) final;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  explicit BxlBufferedControl(LPCSTR windowClass) : CPfAtlControl(windowClass) {}
  // Draws the control on `surface`, a cleared memory surface of the size of
  // `bounds` (`width` x `height`, both positive).
  virtual void DrawSurface(HDC surface, const CRect& bounds, int width, int height) = 0;
  // A model's answer as a call's: done (S_OK) for nonzero, S_FALSE for 0.
  static PfDispStatus Answer(std::int32_t result) { return {result != 0}; }
};
