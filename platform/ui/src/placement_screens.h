// Where a stored window rectangle lands among the screens present now.
#pragma once

#include <QRect>

namespace pf_ui {

// `rect` (screen coordinates) when enough of it lies on a present screen to
// take hold of the window; else the same size (at most the screen's) moved
// onto the primary screen's work area. Any thread.
QRect OntoAPresentScreen(const QRect& rect);

}  // namespace pf_ui
