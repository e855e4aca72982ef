// The animation control (SysAnimate32): plays a clip, a short silent film
// of equally sized frames, from a module's CLIP resources (the resource
// scripts' AVI statement) or from a clip file.
//
// Clips are in the layer's own text format, one statement a line:
//
//   PFCLIP 1                 the first line
//   size 32 24               width and height in pixels (1 to 1024)
//   delay 100                milliseconds per frame (10 to 10000)
//   colour . none            a pixel character (not a space) and its colour: RRGGBB in
//   colour # 2050A0          hexadecimal, or none (the background shows)
//   frame                    a frame: `height` lines of `width` characters
//   ....##..                 that each name a colour
//   ...
//
// Empty lines are skipped. A clip holds 1 to 1000 frames; anything else is
// refused as a whole (ACM_OPENA gives 0).
//
// Without ACS_CENTER the control takes the clip's size; with it the frame
// is centred. Background pixels show the parent's static colour
// (WM_CTLCOLORSTATIC) with ACS_TRANSPARENT, the window colour otherwise.
// Frames advance on a window timer (the kernel layer's clock); ACN_START and
// ACN_STOP tell the parent (WM_COMMAND) when playing starts and stops.
#pragma once

#include "pf/controls.h"

#define ANIMATE_CLASSA "SysAnimate32"
#define ANIMATE_CLASS ANIMATE_CLASSA

constexpr DWORD ACS_CENTER = 0x0001;
constexpr DWORD ACS_TRANSPARENT = 0x0002;
constexpr DWORD ACS_AUTOPLAY = 0x0004;
constexpr DWORD ACS_TIMER = 0x0008;

// wParam: the module (null: the window's); lParam: a resource number
// (MAKEINTRESOURCEA) or a file name, 0 to close. Nonzero when opened.
constexpr UINT ACM_OPENA = WM_USER + 100;
// wParam: repeat count (-1: for ever); lParam: MAKELONG(from, to), frame
// numbers, to 0xFFFF meaning the last frame. Nonzero when it plays.
constexpr UINT ACM_PLAY = WM_USER + 101;
constexpr UINT ACM_STOP = WM_USER + 102;
constexpr UINT ACM_ISPLAYING = WM_USER + 104;

constexpr WORD ACN_START = 1;
constexpr WORD ACN_STOP = 2;

// The state of an animation control, for tests and pictures: the frame
// shown (-1 with no clip open) and the clip's frame count and size.
struct PfAnimationState {
  int frame;
  int frameCount;
  int width;
  int height;
  BOOL playing;
};
PF_CONTROLS_API BOOL PfGetAnimationState(HWND animation, PfAnimationState* state);
