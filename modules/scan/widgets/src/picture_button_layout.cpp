/*
 * Works out where a picture button's image, text and focus rectangle go, by arithmetic alone.
 */
#include "picture_button_layout.h"

#include <algorithm>

namespace {

// Negative when the size exceeds the space, so the content overhangs both sides: 10 and 15 give
// -3.
int Centred(int space, int size) { return (space - size) >> 1; }

bool Present(CSize size) { return size.cx > 0 && size.cy > 0; }

}  // namespace

PictureButtonLayout LayOutPictureButton(const CRect& client, CSize image, CSize text, bool pressed) {
  const bool hasImage = Present(image);
  const bool hasText = Present(text);
  const int shift = pressed ? 1 : 0;
  PictureButtonLayout layout;
  if (hasImage) {
    const int x = hasText ? kPictureButtonImageMargin : Centred(client.Width(), image.cx);
    layout.image = CPoint(client.left + x + shift, client.top + Centred(client.Height(), image.cy) + shift);
  }
  if (hasText) {
    // With both present the pair is set from the left edge, not centred.
    const int x = hasImage ? image.cx + kPictureButtonTextGap + kPictureButtonImageMargin
                           : Centred(client.Width(), text.cx);
    layout.text = CPoint(client.left + x + shift, client.top + Centred(client.Height(), text.cy) - 1 + shift);
  }
  return layout;
}

CRect PictureButtonFocusRect(const CRect& item) {
  const int smaller = std::min(item.Width(), item.Height());
  // A smaller side of 8 gives an inset of 2, 15 gives 3, and anything larger stays at 3.
  const int inset = smaller <= 15 ? smaller / 4 : 3;
  CRect focus = item;
  focus.DeflateRect(inset, inset);
  return focus;
}
