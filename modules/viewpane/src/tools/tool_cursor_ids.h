// The cursor resources of the navigation and outlook tools (the control's
// module), named by what they show; the arrow is kArrowCursorId.
#pragma once

enum ToolCursorId : int {
  kCursorDragging = 202,       // four-way arrows while panning
  kCursorZoomSelect = 206,     // magnifier over a dashed rectangle
  kCursorZoomIn = 207,         // magnifier with a plus
  kCursorZoomOut = 208,        // magnifier with a minus
  kCursorMoveRect = 209,       // dashed rectangle with a move sign
  kCursorDragHandle = 224,     // four-way arrows around a circle
  kCursorFourWayArrows = 232,  // ready to pan
};
