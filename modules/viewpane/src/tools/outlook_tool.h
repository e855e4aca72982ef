// The outlook tool ("View outlook"): an overview of the whole image with a
// rectangle where the view was. The operator sizes, moves or redraws the
// rectangle; the release zooms to it, Escape or a lone right click returns
// to the view as it was.
//
// The tool takes the place of the current tool in the control's holder for
// the overview and keeps that tool in `subTool`; at the end it puts it back,
// and the holder destroys the outlook tool once the call that ended the
// overview has returned (a tool never deletes itself).
#pragma once

#include <cstdint>

#include "tools/rect_band_tool.h"

class CToolHolder;

class COutlookTool : public CRectBandTool {
 public:
  enum State : std::int32_t {
    kPressedAway = 0,  // a press that does nothing
    kSizing = 1,       // point 1 follows the pointer
    kNearA = 2,
    kNearB = 3,
    kNearC = 4,
    kNearD = 5,
    kInside = 6,
    kMovingRight = 7,  // moving the rectangle with the right button, left down
    kMovingLeft = 8,   // moving the rectangle with the left button
    kStarted = 9,
    kOutside = 10,
  };
  // The engine's name of the view before the overview.
  static constexpr const char* kSavedViewName = "OutLook";

  static constexpr int kPointCount = 3;

  // Starts an overview in place of the current tool of `holder`, which it
  // keeps; without a holder (the factory builds the tool for its own new
  // holder) or without a current tool it keeps a new default tool instead.
  explicit COutlookTool(CBxlViewerCtrl* control, CToolHolder* holder = nullptr);
  ~COutlookTool() override;

  int ToWorld() override;
  int ToPort() override;
  void SetState(int state, int cursorId = 0) override;
  int Cancel() override;
  int OnTimer(std::uintptr_t id) override;
  void OnLButtonDown(UINT flags, int x, int y) override;
  void OnLButtonUp(UINT flags, int x, int y) override;
  void OnRButtonDown(UINT flags, int x, int y) override;
  void OnRButtonUp(UINT flags, int x, int y) override;
  void OnMouseMove(UINT flags, int x, int y) override;
  void Draw(HDC dc) override;

  // The tool that was current before the overview; null once given back.
  CViewerTool* PreviousTool() const { return m_subTool; }

 private:
  enum class Ending { kKeepView, kReturn };
  // The current view saved under kSavedViewName.
  void SaveView();
  // The end of the overview: the saved view back (kReturn) or the view the
  // tool zoomed to kept; the flags as before the overview; the previous
  // tool back in the holder. Nothing while "View outlook" is not on.
  void EndOverview(Ending ending);
  // The hover state for the pointer at (x, y).
  int HoverState(int x, int y);

  // The overview ended and every trace of it in the control is undone.
  bool m_ended = false;
};
