// A prescan halted by the operator and stopped, through the control on the
// simulated bus: the option page gets back the scan window it had before
// the prescan.
#include <memory>
#include <string>

#include "pf/aspi_simbus.h"
#include "scan_ctrl_preview_fixture.h"
#include "scan_method_ids.h"
#include "so_page_basic.h"
#include "so_scan_panel.h"

namespace {

using namespace scan_ctrl_test;

struct Window {
  LONG x = 0, y = 0, width = 0, length = 0;
  bool operator==(const Window&) const = default;
};

void PrintTo(const Window& w, std::ostream* out) {
  *out << "(" << w.x << ", " << w.y << ") " << w.width << " x " << w.length;
}

class ScanCtrlHalt : public ScanCtrlPreviewTest {
 protected:
  void TearDown() override {
    gate_->Open();
    ScanCtrlPreviewTest::TearDown();
  }

  Window PageWindow() {
    CSOPageBasic* page = ctrl_->GetScanPanel()->GetCurrentOptionPage();
    EXPECT_NE(page, nullptr);
    if (!page) return {};
    CXValue x, y, width, length;
    page->GetWindow(&x, &y, &width, &length);
    return {x.To1200(), y.To1200(), width.To1200(), length.To1200()};
  }
  std::string State() const { return static_cast<const char*>(ctrl_->GetCurrentState()); }
  bool WaitForState(const char* state) {
    return PumpUntil([&] { return State() == state; }, state, 20000);
  }

  std::shared_ptr<pf::aspi::AnswerGate> gate_ = std::make_shared<pf::aspi::AnswerGate>();
};

TEST_F(ScanCtrlHalt, HaltAndStopGiveTheOptionPageItsWindowOfBefore) {
  const Window before = PageWindow();
  scanner_->HoldImageReads(gate_);
  ASSERT_EQ(I4(scan_dispid::kDoScan, {Arg::I4(kScanMethodForward)}), 0);
  ASSERT_TRUE(PumpUntil([&] { return gate_->Held() >= 1; }, "the prescan's first read", 20000));
  ASSERT_EQ(I4(scan_dispid::kDoScan, {Arg::I4(kScanMethodHalt)}), 0) << State();
  gate_->Open();
  ASSERT_TRUE(WaitForState("stWaitingForUser")) << State();
  const Window halted = PageWindow();
  ASSERT_EQ(I4(scan_dispid::kDoScan, {Arg::I4(kScanMethodStop)}), 0);
  ASSERT_TRUE(PumpUntil([&] { return I4(scan_dispid::kIsMethodAvailable, {Arg::I4(kScanMethodForward)}) != 0 &&
                                     I4(scan_dispid::kIsMethodAvailable, {Arg::I4(kScanMethodStop)}) == 0; },
                        "the machine to be ready after Stop", 20000))
      << State();
  EXPECT_EQ(PageWindow(), before) << "halted: " << ::testing::PrintToString(halted);
}

}  // namespace
