// The zoom-in tool ("Tools zoom in"): a left click zooms in by two about the
// clicked point, a right click zooms out by two. The zoom-out tool swaps
// the buttons. Neither leaves its one state.
#pragma once

#include "viewer_tool.h"

class CZoomInTool : public CViewerTool {
 public:
  enum State : std::int32_t { kIdle = 0 };

  explicit CZoomInTool(CBxlViewerCtrl* control);
  ~CZoomInTool() override;

  void SetState(int state, int cursorId = 0) override;
  void OnLButtonDown(UINT flags, int x, int y) override;
  void OnRButtonDown(UINT flags, int x, int y) override;

  // The window rectangle a zoom about (x, y) shows in a client of
  // `client`: half the client's size when zooming in, twice when zooming
  // out, centred on the point (divisions truncated toward zero).
  static RECT ZoomRect(SIZE client, int x, int y, bool zoomIn);

 protected:
  // A tool of `methodId` whose left button zooms in when `leftZoomsIn`.
  CZoomInTool(CBxlViewerCtrl* control, std::int32_t methodId, int idleCursor, bool leftZoomsIn);
  void ZoomAbout(int x, int y, bool zoomIn);

 private:
  std::int32_t m_methodId;
  int m_idleCursor;
  bool m_leftZoomsIn;
};
