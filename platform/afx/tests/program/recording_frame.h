// A frame of the framework's tests that records the commands of the menu
// test's resources (IDR_MENU_TEST: Open is Ctrl+O, Zoom is F7) reaching it.
#pragma once

#include <vector>

#include "menu_test_ids.h"
#include "pf/afxframe.h"

class RecordingFrame : public CFrameWnd {
 public:
  RecordingFrame() {
    HandleCommand(ID_MENU_TEST_OPEN, &RecordingFrame::OnOpen);
    HandleCommand(ID_MENU_TEST_ZOOM, &RecordingFrame::OnZoom);
  }
  void OnOpen() { commands.push_back(ID_MENU_TEST_OPEN); }
  void OnZoom() { commands.push_back(ID_MENU_TEST_ZOOM); }
  std::vector<UINT> commands;
};
