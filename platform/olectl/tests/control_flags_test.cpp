// The control flags a container reads: the framework's default, and a
// control that adds its own bits to it.
#include <gtest/gtest.h>

#include "pf/afxctl.h"

namespace {

class PlainControl : public COleControl {};

class QuietControl : public COleControl {
 public:
  DWORD GetControlFlags() override { return COleControl::GetControlFlags() | noFlickerActivate | canOptimizeDraw; }
};

// The flags as a container reads them (through the base class), with the
// control freed by its last reference.
DWORD FlagsOf(COleControl* control) {
  const DWORD flags = control->GetControlFlags();
  control->GetControllingUnknown()->Release();
  return flags;
}

}  // namespace

TEST(ControlFlags, TheFrameworkClipsThePaintDcAndAControlAddsItsOwnBits) {
  EXPECT_EQ(FlagsOf(new PlainControl), static_cast<DWORD>(COleControl::clipPaintDC));
  EXPECT_EQ(FlagsOf(new QuietControl), static_cast<DWORD>(COleControl::clipPaintDC | 0x28));
}
