// The spot tool (UiMode 15): a dragged rectangle becomes a colour spot of the
// view engine's spot set through the control's AddSpot, and the corner
// handles of the spots can be dragged. While the tool is current the spots'
// outlines are held in window coordinates, otherwise in image coordinates.
#pragma once

#include <cstdint>

#include "tools/rect_band_tool.h"

enum SpotState : std::int32_t {
  kSpotStart = 0,       // a press starts a rectangle
  kSpotDrawing = 1,     // point 1 follows the pointer
  kSpotFree = 2,        // the pointer over free space
  kSpotOverHandle = 3,  // the pointer over a spot's corner handle
  kSpotDragging = 4,    // a spot's corner handle follows the pointer
  kSpotOnBorder = 5,    // the pointer on the rectangle's border
  kSpotMoving = 7,      // the rectangle follows the pointer
  kSpotIdle = 9,        // after construction and after every release
};

class CSpotTool : public CRectBandTool {
 public:
  explicit CSpotTool(CBxlViewerCtrl* control);
  ~CSpotTool() override;

  int ToWorld() override;
  int ToPort() override;
  void OnLButtonDown(UINT flags, int x, int y) override;
  void OnLButtonUp(UINT flags, int x, int y) override;
  void OnMouseMove(UINT flags, int x, int y) override;
  void Draw(HDC dc) override;
  void SetState(int state, int cursorId = 0) override;

  OCHANDLE Spots() const { return m_spots; }

 private:
  // Every spot's outline through the engine's "mMapPolyPointToWorld" or
  // "mMapPolyPointToPort".
  void MapSpots(const char* method);
  // The picked spot's four corners; false when no spot is picked.
  bool PickedCorners(POINT corners[4]) const;
  void CopySelection();

  OCHANDLE m_spots = nullptr;
};
