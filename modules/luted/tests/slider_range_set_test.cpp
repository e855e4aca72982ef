/*
 * Checks that one mode switch changes the label texts and the ranges of all bound controls
 * together. The fixture builds real windows for two groups, binds the set to their parent and
 * registers the groups by control id. The tests then switch modes and read the results back from
 * the windows themselves.
 */
#include "slider_range_set.h"

#include <gtest/gtest.h>

#include <string>

#include "basekit_editint.h"
#include "fixtures/strings/res/luted_test_string_ids.h"
#include "pf/controls.h"
#include "test_windows.h"

namespace {

class SliderRangeSetTest : public testing::Test {
 protected:
  void SetUp() override {
    parent_ = MakeParentWindow(300, 200);
    ASSERT_NE(parent_, nullptr);
    MakeChildWindow(parent_, WC_STATICA, 10, 5, 5, 60, 14);
    slider_ = MakeChildWindow(parent_, TRACKBAR_CLASSA, 11, 70, 5, 120, 20);
    // The edit window is attached to edit_ so that its limits can be read back through GetMin and
    // GetMax.
    ASSERT_TRUE(edit_.SubclassWindow(MakeChildWindow(parent_, WC_EDITA, 12, 200, 5, 40, 14)));
    spin_ = MakeChildWindow(parent_, UPDOWN_CLASSA, 13, 240, 5, 16, 14);
    MakeChildWindow(parent_, WC_STATICA, 20, 5, 40, 60, 14);
    slider2_ = MakeChildWindow(parent_, TRACKBAR_CLASSA, 21, 70, 40, 120, 20);
    set_.Bind(parent_);
    set_.AddRange(10, 11, 12, 13, IDS_TEST_RED, IDS_TEST_HUE);
    set_.AddRange(20, 21, 0, 0, IDS_TEST_GREEN, IDS_TEST_SATURATION);  // a group without edit and spin
    // Mode 0 takes the first maximum and the first text id of each group, mode 1 the second ones.
    set_.SetMaxima(255, 1000);
  }
  void TearDown() override {
    // Destroying the parent also destroys its children, and this happens while the edit_ and set_
    // members still exist.
    DestroyWindow(parent_);
    DrainWindowMessages();
  }

  std::string Label(int id) const {
    char text[64] = {};
    GetDlgItemTextA(parent_, id, text, sizeof text);
    return text;
  }
  void ExpectRange(int maximum, const char* what) {
    EXPECT_EQ(SendMessageA(slider_, TBM_GETRANGEMIN, 0, 0), 0) << what;
    EXPECT_EQ(SendMessageA(slider_, TBM_GETRANGEMAX, 0, 0), maximum) << what;
    EXPECT_EQ(SendMessageA(slider2_, TBM_GETRANGEMAX, 0, 0), maximum) << what;
    EXPECT_EQ(edit_.GetMin(), 0) << what;
    EXPECT_EQ(edit_.GetMax(), maximum) << what;
    // UDM_GETRANGE packs the maximum into the low word and the minimum into the high word.
    EXPECT_EQ(SendMessageA(spin_, UDM_GETRANGE, 0, 0), MAKELONG(static_cast<WORD>(maximum), 0)) << what;
  }

  HWND parent_ = nullptr;
  HWND slider_ = nullptr;
  HWND slider2_ = nullptr;
  HWND spin_ = nullptr;
  CXEditInt edit_;
  CSliderRangeSet set_;
};

TEST_F(SliderRangeSetTest, ModesSetTextsAndRangesAtOnce) {
  set_.SetMode(1);
  EXPECT_EQ(Label(10), "Hue");
  EXPECT_EQ(Label(20), "Saturation");
  ExpectRange(1000, "mode 1");

  set_.SetMode(0);
  EXPECT_EQ(Label(10), "Red");
  EXPECT_EQ(Label(20), "Green");
  ExpectRange(255, "mode 0");

  set_.SetMode(2);
  // These are the values just outside the valid modes 0 and 1, so the state of mode 0 must remain.
  set_.SetMode(-1);
  EXPECT_EQ(Label(10), "Red");
  ExpectRange(255, "an unknown mode changes nothing");
}

TEST_F(SliderRangeSetTest, AddingALabelAgainReplacesItsGroup) {
  // Both texts differ from those given in SetUp, so each mode shows whether the old group was
  // replaced.
  set_.AddRange(10, 11, 12, 13, IDS_TEST_SATURATION, IDS_TEST_GREEN);
  set_.SetMode(0);
  EXPECT_EQ(Label(10), "Saturation");
  set_.SetMode(1);
  EXPECT_EQ(Label(10), "Green");
}

}  // namespace
