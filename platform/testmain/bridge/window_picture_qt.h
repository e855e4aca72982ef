// The pictures of windows in Qt's terms, for the platform layer's own
// demonstrations, which look into the picture or take one of a widget the
// window layer does not show as a window (a main window with its menu bar).
// The suite's modules use window_picture.h alone.
#pragma once

#include <QImage>
#include <string>

#include "pf/ui.h"
#include "window_picture.h"

// What the display shows of `window` and its children; the widget's own
// drawing where the screen cannot be read; a null image when the window has
// no widget.
QImage WindowPicture(HWND window);

// Saves `picture` as `name` in the picture folder (WindowPictureFolder),
// creating the folder if need be; prints the path and records it as the
// test's "picture" property. The path, or an empty string when the picture
// cannot be written.
std::string SavePicture(const QImage& picture, const char* name);
