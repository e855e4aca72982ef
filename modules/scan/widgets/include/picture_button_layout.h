// Where a picture button puts its image, its text and its focus rectangle.
#pragma once

#include "pf/afxwin.h"

struct PictureButtonLayout {
  CPoint image;  // top left corner of the image
  CPoint text;   // top left corner of the text
};

// The image's distance from the left edge when the button has text, and the
// gap between image and text.
inline constexpr int kPictureButtonImageMargin = 4;
inline constexpr int kPictureButtonTextGap = 8;

// `client` is the item rectangle; an empty `image` or `text` size means the
// button has none. Alone, the image or the text is centred; together, the
// image stands at the margin and the text after it and the gap. The text
// sits one pixel above the centre; pressed moves both by one pixel right and
// down.
PictureButtonLayout LayOutPictureButton(const CRect& client, CSize image, CSize text, bool pressed);

// The focus rectangle: the item rectangle shrunk by a quarter of its smaller
// side when that is at most 15 pixels, else by 3.
CRect PictureButtonFocusRect(const CRect& item);
