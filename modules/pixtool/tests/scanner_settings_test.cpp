// The scanner settings object: values at creation, rescaling of the window,
// the stack of saved copies and the image format.
#include <gtest/gtest.h>

#include <array>
#include <climits>

#include "scanner_settings.h"

namespace scanner_settings_test {

using Window = std::array<std::int32_t, 4>;

// Fixture that builds one settings object per test and reaches every method by name through
// ocMethodAs, so a wrong name or function type shows up here at run time, not at compile time.
class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    cls_ = InitializeScannerSetting();
    ASSERT_NE(cls_, nullptr);
    object_ = ocMethodAs<PxCreateFn>(cls_, "mCreate")(cls_);
    ASSERT_NE(object_, nullptr);
  }
  void TearDown() override { ocDestroy(object_); }
  std::int32_t Int(const char* name) { return ocMethodAs<PxSettingsIntFn>(object_, name)(object_); }
  std::int32_t SetWindow(const Window& w) {
    return ocMethodAs<PxSettingsSetWindowFn>(object_, "SetWindow")(object_, w[0], w[1], w[2], w[3]);
  }
  Window GetWindow() {
    // The four outputs start at -1 so that a value GetWindow fails to write shows up in the
    // comparison instead of passing as 0.
    Window w{-1, -1, -1, -1};
    EXPECT_EQ(ocMethodAs<PxSettingsGetWindowFn>(object_, "GetWindow")(object_, &w[0], &w[1], &w[2], &w[3]), 1);
    return w;
  }
  std::int32_t SetResolution(std::int32_t dpi, std::int32_t rescale) {
    return ocMethodAs<PxSettingsSetResolutionFn>(object_, "SetResolution")(object_, dpi, rescale);
  }
  std::int32_t Set(const char* name, std::int32_t value) {
    return ocMethodAs<PxSettingsSetIntFn>(object_, name)(object_, value);
  }
  PXHANDLE cls_ = nullptr;
  PXHANDLE object_ = nullptr;
};

TEST_F(Settings, ValuesAtCreation) {
  // Asking for the class a second time must return the same handle, not register another class.
  EXPECT_EQ(InitializeScannerSetting(), cls_);
  EXPECT_EQ(ocGetType(object_), PX_TYPE_SCANNER_SETTINGS);
  EXPECT_EQ(Int("GetResolution"), 100);
  EXPECT_EQ(Int("FormatT"), 2);
  EXPECT_EQ(Int("mVerify"), 1);
  EXPECT_EQ(GetWindow(), (Window{0, 0, 0, 0}));
  const auto* data = static_cast<const PxScannerSettings*>(ocGetData(object_));
  EXPECT_EQ(data->format, 1);
  EXPECT_EQ(data->stored[0], 100);
  EXPECT_EQ(data->stored[1], 100);
}

TEST_F(Settings, SetResolutionRescalesTheWindow) {
  struct Case {
    Window window;
    std::int32_t from, to, rescale;
    Window expected;
  };
  // Each value becomes value * to / from. For -7 from 2 to 1 that is -3.5, cut to -3 where
  // rounding down would give -4. 2000000000 * 300 / 100 is 6000000000, which is held at INT_MAX.
  // 1500000000 * 200 passes through 300000000000 before the division brings it back to 1000000000.
  // A stored resolution of 0 cannot be a divisor, so the window stays.
  const Case cases[] = {
      {{100, 50, 400, 300}, 100, 300, 1, {300, 150, 1200, 900}},
      {{100, 50, 400, 300}, 100, 300, 0, {100, 50, 400, 300}},
      {{100, 50, 400, 300}, 0, 300, 1, {100, 50, 400, 300}},  // no stored resolution
      {{-7, 7, 0, 1}, 2, 1, 1, {-3, 3, 0, 0}},                // truncation toward zero
      {{2000000000, 1, 2, 3}, 100, 300, 1, {INT_MAX, 3, 6, 9}},  // past 32 bits: held at the limit
      {{1500000000, 0, 0, 0}, 300, 200, 1, {1000000000, 0, 0, 0}},  // the product needs 64 bits
  };
  for (const Case& c : cases) {
    // The previous case left its own target resolution behind, so each case stores its starting
    // value first. The window is written after it and therefore starts out exactly as listed.
    ASSERT_EQ(Set("SetRes", c.from), 1);
    ASSERT_EQ(SetWindow(c.window), 1);
    EXPECT_EQ(SetResolution(c.to, c.rescale), 1);
    EXPECT_EQ(GetWindow(), c.expected) << c.window[0] << " from " << c.from << " to " << c.to;
    EXPECT_EQ(Int("GetResolution"), c.to);
  }
}

TEST_F(Settings, PopRestoresWhatHeldBeforePush) {
  SetWindow({10, 20, 30, 40});
  // Rescaling is off here. With 1, going from 100 to 200 would double the window to 20, 40, 60, 80
  // before the push.
  SetResolution(200, 0);
  ASSERT_EQ(Int("Push"), 1);
  SetWindow({1, 2, 3, 4});
  SetResolution(50, 1);
  EXPECT_EQ(Int("Pop"), 1);
  EXPECT_EQ(GetWindow(), (Window{10, 20, 30, 40}));
  EXPECT_EQ(Int("GetResolution"), 200);
  // One push allows one pop: the second finds nothing saved and answers 0, and the object is left
  // without a child.
  EXPECT_EQ(Int("Pop"), 0);
  EXPECT_EQ(ocFindChild(object_), nullptr);
}

// Resolution 3 is never pushed, so the first pop must give 2 and the second 1. A first-in,
// first-out order would give 1 first.
TEST_F(Settings, PushesStackNewestFirst) {
  SetResolution(1, 0);
  Int("Push");
  SetResolution(2, 0);
  Int("Push");
  SetResolution(3, 0);
  Int("Pop");
  EXPECT_EQ(Int("GetResolution"), 2);
  Int("Pop");
  EXPECT_EQ(Int("GetResolution"), 1);
}

TEST_F(Settings, OnlyFormatOneIsAccepted) {
  // The 1 returned for 3 is the format word that still holds, the same 1 found in the data at
  // creation, and does not mean that 3 was taken.
  EXPECT_EQ(Set("SetFormat", 3), 1) << "the current format word";
  EXPECT_EQ(Int("FormatT"), 2);
  EXPECT_EQ(Set("SetFormat", 1), 1);
  EXPECT_EQ(Int("FormatT"), 2);
}

TEST_F(Settings, OtherObjectsAreRefused) {
  PXHANDLE dead = ocMethodAs<PxCreateFn>(cls_, "mCreate")(cls_);
  ocDestroy(dead);
  // The methods are looked up on the live object and only then called with a null, a destroyed and
  // a class handle, so it is the method's own check of its argument that answers 0.
  for (PXHANDLE bad : {static_cast<PXHANDLE>(nullptr), dead, cls_}) {
    EXPECT_EQ(ocMethodAs<PxSettingsIntFn>(object_, "Push")(bad), 0);
    EXPECT_EQ(ocMethodAs<PxSettingsIntFn>(object_, "GetResolution")(bad), 0);
    EXPECT_EQ(ocMethodAs<PxSettingsSetWindowFn>(object_, "SetWindow")(bad, 1, 2, 3, 4), 0);
    EXPECT_EQ(ocMethodAs<PxSettingsSetResolutionFn>(object_, "SetResolution")(bad, 1, 1), 0);
  }
  // Null output pointers are allowed: the call still answers 1.
  EXPECT_EQ(ocMethodAs<PxSettingsGetWindowFn>(object_, "GetWindow")(object_, nullptr, nullptr, nullptr, nullptr), 1);
}

}  // namespace scanner_settings_test
