// System parameters: the settings the suite reads (the keyboard's repeat
// delay paces the viewer's key navigation), each written into a buffer of
// exactly its type's size.
#include <cstring>

#include "ui_test_support.h"

namespace {

struct NumberCase {
  const char* name;
  UINT action;
  int minimum, maximum;  // the documented range of the setting
};

TEST(SystemParameters, NumberSettingsAreWrittenInTheirRange) {
  const NumberCase cases[] = {
      {"keyboard delay", SPI_GETKEYBOARDDELAY, 0, 3},
      {"keyboard speed", SPI_GETKEYBOARDSPEED, 0, 31},
      {"wheel scroll lines", SPI_GETWHEELSCROLLLINES, 1, 100},
      {"drag full windows", SPI_GETDRAGFULLWINDOWS, FALSE, TRUE},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Heap-allocated with its exact size, so that a wider write is reported.
    auto* value = new int(-7);
    EXPECT_TRUE(SystemParametersInfoA(c.action, 0, value, 0));
    EXPECT_GE(*value, c.minimum);
    EXPECT_LE(*value, c.maximum);
    delete value;
  }
}

TEST(SystemParameters, TheWorkAreaLiesOnTheScreen) {
  RECT area{-1, -1, -1, -1};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0));
  EXPECT_GE(area.left, 0);
  EXPECT_GE(area.top, 0);
  EXPECT_GT(area.right, area.left);
  EXPECT_GT(area.bottom, area.top);
  EXPECT_LE(area.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_LE(area.bottom, GetSystemMetrics(SM_CYSCREEN));
}

TEST(SystemParameters, UnknownActionsAndMissingBuffersAreRefused) {
  unsigned char buffer[16];
  std::memset(buffer, 0xA5, sizeof buffer);
  const UINT unknown = 0x7FFF;
  EXPECT_FALSE(SystemParametersInfoA(unknown, 0, buffer, 0));
  for (unsigned char b : buffer) ASSERT_EQ(b, 0xA5) << "an unknown action writes nothing";
  for (UINT action : {SPI_GETKEYBOARDDELAY, SPI_GETWORKAREA}) {
    EXPECT_FALSE(SystemParametersInfoA(action, 0, nullptr, 0)) << action;
  }
}

}  // namespace
