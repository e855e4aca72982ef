// The resizable dialog base: its opening size as the least tracking size,
// the size grip that follows the bottom-right corner, and the stepped
// resize with its exact sequence of sizes.
#include "dialogs/resizable_dialog.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "dialogs/luted_dialog_resource.h"

namespace {

// Records the window size at every size change.
class RecordingDialog : public CResizableDialog {
 public:
  RecordingDialog() : CResizableDialog(IDD_IMPORT_COLOR) {}
  std::vector<std::pair<int, int>> sizes;
  void OnSize(UINT type, int cx, int cy) override {
    // cx and cy give the client area, while StepResize is given outer window sizes here, so the
    // window rectangle is recorded instead. It is taken before the base class handles the change.
    RECT r{};
    GetWindowRect(&r);
    sizes.emplace_back(r.right - r.left, r.bottom - r.top);
    CResizableDialog::OnSize(type, cx, cy);
  }
};

SIZE WindowSize(HWND hwnd) {
  RECT r{};
  ::GetWindowRect(hwnd, &r);
  return {r.right - r.left, r.bottom - r.top};
}

}  // namespace

TEST(ResizableDialog, TheOpeningSizeIsTheLeastAndTheGripFollowsTheCorner) {
  RecordingDialog dialog;
  ASSERT_TRUE(dialog.Create(IDD_IMPORT_COLOR, nullptr));
  const SIZE opened = WindowSize(dialog.m_hWnd);
  EXPECT_EQ(dialog.MinWidth(), opened.cx);
  EXPECT_EQ(dialog.MinHeight(), opened.cy);
  MINMAXINFO info{};
  // The structure starts zeroed, so the tracking sizes read back below must come from the dialog's
  // answer to the message.
  dialog.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_GE(info.ptMinTrackSize.x, opened.cx);
  EXPECT_GE(info.ptMinTrackSize.y, opened.cy);

  HWND grip = ::GetDlgItem(dialog.m_hWnd, CResizableDialog::kGripId);
  ASSERT_NE(grip, nullptr);
  EXPECT_EQ(grip, dialog.Grip()) << "no other control of the dialog has the grip's id";
  // Returns the gap between the grip's bottom-right corner and that of the client area. The grip's
  // screen rectangle is mapped into client coordinates first, so (0, 0) means it sits flush in the
  // corner.
  auto gripCorner = [&] {
    RECT client{}, r{};
    ::GetClientRect(dialog.m_hWnd, &client);
    ::GetWindowRect(grip, &r);
    ::MapWindowPoints(nullptr, dialog.m_hWnd, reinterpret_cast<LPPOINT>(&r), 2);
    EXPECT_EQ(r.right - r.left, CResizableDialog::kGripSize);
    EXPECT_EQ(r.bottom - r.top, CResizableDialog::kGripSize);
    return std::make_pair(client.right - r.right, client.bottom - r.bottom);
  };
  EXPECT_EQ(gripCorner(), std::make_pair(0, 0));
  dialog.StepResize(opened.cx + 40, opened.cy + 30);
  EXPECT_EQ(gripCorner(), std::make_pair(0, 0)) << "the grip stays in the corner";
  dialog.DestroyWindow();
}

TEST(ResizableDialog, AStepResizeWalksInStepsOfTenAndEndsExactly) {
  const struct {
    int dW, dH;
    // The first step is one pixel, the next ones add ten and the last lands on the target. With
    // {30, 15} the width goes 1, 11, 21, 30 and the height follows in proportion, cut to whole
    // pixels: 15 * 11 / 30 gives 5.
    std::vector<std::pair<int, int>> steps;  // offsets from the start, the last one exact
  } cases[] = {
      {0, 25, {{0, 1}, {0, 11}, {0, 21}, {0, 25}}},
      {0, -25, {{0, -1}, {0, -11}, {0, -21}, {0, -25}}},
      {30, 15, {{1, 0}, {11, 5}, {21, 10}, {30, 15}}},
      {0, 1, {{0, 1}, {0, 1}}},
      {0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dH);
    RecordingDialog dialog;
    // The case of -25 shrinks the dialog below its opening size, which would otherwise be its
    // least size.
    dialog.EnableMinimum(false);
    ASSERT_TRUE(dialog.Create(IDD_IMPORT_COLOR, nullptr));
    const SIZE start = WindowSize(dialog.m_hWnd);
    // Size changes recorded while the dialog was being created do not belong to the walk.
    dialog.sizes.clear();
    dialog.StepResize(start.cx + c.dW, start.cy + c.dH);
    std::vector<std::pair<int, int>> offsets;
    for (const auto& [w, h] : dialog.sizes) offsets.emplace_back(w - start.cx, h - start.cy);
    // A size the window already has brings no size change.
    std::vector<std::pair<int, int>> expected;
    for (const auto& step : c.steps) {
      // The first step is compared with the starting offset (0, 0), later ones with the last step
      // kept. So {0, 1}, {0, 1} leaves one expected change and an empty list leaves none.
      if (expected.empty() ? step != std::make_pair(0, 0) : step != expected.back()) expected.push_back(step);
    }
    EXPECT_EQ(offsets, expected);
    dialog.DestroyWindow();
  }
  RecordingDialog dialog;
  ASSERT_TRUE(dialog.Create(IDD_IMPORT_COLOR, nullptr));
  dialog.sizes.clear();
  // Only the width is negative here; the valid height must not be applied on its own.
  dialog.StepResize(-1, 100);
  EXPECT_TRUE(dialog.sizes.empty()) << "a negative size does nothing";
  dialog.DestroyWindow();
}
