// The control in the test's process over an emulated colour scanner whose
// page is one colour, with a paper format of the page's size chosen: a
// prescan shows that page in the previews.
#pragma once

#include "scan_ctrl_inprocess.h"
#include "scan_view.h"
#include "scan_view_set.h"

namespace scan_ctrl_test {

inline constexpr int kPreviewPageWidth = 480;
inline constexpr int kPreviewPageHeight = 320;
inline constexpr COLORREF kPreviewPageColour = RGB(200, 20, 20);

class ScanCtrlPreviewTest : public InProcessScanCtrlTest {
 protected:
  void SetUp() override;
  // Runs Forward down the page until the machine waits for the operator.
  void PrescanThePage();
};

}  // namespace scan_ctrl_test
