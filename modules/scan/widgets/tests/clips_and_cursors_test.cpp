// The scan control's drawn resources: the clips of the camera adjustment,
// the progress window and the warm-up open and play in the wait dialog's
// animation control, and the cursors load with the hot spots of their
// pictures.
#include <gtest/gtest.h>

#include "black_white_point_resource.h"
#include "pf/controls.h"
#include "pf/gdi.h"
#include "scan_views_resource.h"
#include "scan_widgets_resource.h"
#include "wait_dlg.h"
#include "wait_dlg_fixture.h"

namespace {

class ScanClips : public wait_dlg_test::WaitDialogTest<::testing::TestWithParam<UINT>> {};

TEST_P(ScanClips, OpenAsMovingPicturesOfTheSearchClipsSize) {
  ASSERT_EQ(dialog_.OpenAnimation(GetParam()), 1);
  dialog_.ShowAnimation(1);
  PfAnimationState state{};
  ASSERT_TRUE(PfGetAnimationState(dialog_.m_animation.m_hWnd, &state));
  EXPECT_GT(state.frameCount, 1);
  EXPECT_EQ(state.width, 32);
  EXPECT_EQ(state.height, 24);
  EXPECT_TRUE(state.playing);
}

INSTANTIATE_TEST_SUITE_P(Clips, ScanClips,
                         ::testing::Values(IDR_SCAN_CAMERA_CLIP, IDR_SCAN_PROGRESS_CLIP, IDR_SCAN_WARMUP_CLIP));

TEST(ScanCursors, LoadWithTheHotSpotsOfTheirPictures) {
  const struct {
    UINT id;
    DWORD x;
    DWORD y;
  } cursors[] = {{IDC_SCAN_HANDLE, 15, 15},      {IDC_SCAN_SELECT_ELSEWHERE, 2, 1}, {IDC_SCAN_SELECT_TARGET, 7, 7},
                 {IDC_SCAN_PICK_BLACK, 3, 19}, {IDC_SCAN_PICK_WHITE, 3, 19}};
  for (const auto& c : cursors) {
    const HCURSOR cursor = ::LoadCursorA(PfThisModule(), MAKEINTRESOURCEA(c.id));
    ASSERT_NE(cursor, nullptr) << c.id;
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(cursor, &info)) << c.id;
    EXPECT_FALSE(info.fIcon) << c.id;
    EXPECT_EQ(info.xHotspot, c.x) << c.id;
    EXPECT_EQ(info.yHotspot, c.y) << c.id;
    if (info.hbmMask) ::DeleteObject(info.hbmMask);
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
  }
}

}  // namespace
