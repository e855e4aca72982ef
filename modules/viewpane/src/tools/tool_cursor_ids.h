// TEMPORARY until the cursor resources land: the tools' cursor ids.
#pragma once

#include <cstdint>

constexpr int kCursorArrow = 104;
constexpr int kCursorDragging = 202;
constexpr int kCursorZoomSelect = 206;
constexpr int kCursorZoomIn = 207;
constexpr int kCursorZoomOut = 208;
constexpr int kCursorMoveRect = 209;
constexpr int kCursorDragHandle = 224;
constexpr int kCursorFourWayArrows = 232;
constexpr std::uintptr_t kOutlookTimerId = 0x36060F46;
constexpr unsigned kBandTimerPeriodMs = 150;
