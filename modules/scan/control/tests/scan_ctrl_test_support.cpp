#include "scan_ctrl_test_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "scan_method_ids.h"
#include "stored_page_format.h"

namespace scan_ctrl_test {

void StoreScanSettings(const std::string& section, std::initializer_list<std::pair<const char*, std::string>> values) {
  scan_test::StoreScanSettings(kSettingsKey, section, values);
}

void StoreScannerPage(int width, int length, int scanMode) {
  scan_test::StorePageFormat({kSettingsKey, "EMULATED G4 CLR ", width, length, 300, scanMode});
}

ScanCtrlTest::ScanCtrlTest()
    : RegisteredModuleTest(SCAN_MODULE),
      table_("PF_SCSILINK_SHM", ("scan-ctrl-test-" + std::to_string(getpid())).c_str()),
      transportFolder_("PF_SCSILINK_DIR", folder_.path().c_str()) {}

void ScanCtrlTest::TearDown() {
  if (control_) {
    PfComPtr<IPfOleControl> ole;
    if (control_->QueryInterface(IID_IPfOleControl, reinterpret_cast<void**>(&ole)) == S_OK) ole->Close();
    control_.Reset();
  }
  events_.Reset();
  pf::aspi::InstallBus(nullptr);
  RegisteredModuleTest::TearDown();
}

void ScanCtrlTest::InstallScanners(const std::vector<int>& targets, ScannerPreset preset) {
  auto bus = std::make_shared<pf::aspi::Bus>();
  bus->AddAdapter("sparrow");
  for (int target : targets) EXPECT_TRUE(bus->Attach(0, target, std::make_shared<pf::aspi::EmulatedScanner>(preset)));
  pf::aspi::InstallBus(bus);
}

void ScanCtrlTest::Place(int width, int height) {
  CreateControl(kProgIdScanCtrl, &control_);
  ASSERT_TRUE(control_) << "the scan control is not created by its ProgID";
  events_ = PfComPtr<FiredEventLog>(new FiredEventLog);
  ASSERT_NE(AdviseSink(control_.Get(), DIID__DScanEvents, events_.Get()), 0u);
  CreateControlWindow(control_.Get(), host_.frame.m_hWnd, RECT{0, 0, width, height}, 100, &window_);
  ASSERT_NE(window_, nullptr);
}

void ScanCtrlTest::Start() {
  EXPECT_EQ(I4Str(scan_dispid::kBxlSetMainRegKey, kSettingsKey), 1);
  EXPECT_EQ(I4(scan_dispid::kRescanScsiBus, {Arg::I4(0)}), 1) << "the emulated scanner is not found";
  EXPECT_EQ(I4(scan_dispid::kBxlActivate, {Arg::I4(0)}), 1);
}

LONG ScanCtrlTest::I4(DISPID id, std::initializer_list<Arg> args) {
  LONG result = -9999;
  EXPECT_EQ(Call(control_.Get(), id, DISPATCH_METHOD, args, &result), S_OK) << "DISPID " << id;
  return result;
}

std::string ScanCtrlTest::Text(DISPID id, std::initializer_list<Arg> args) {
  std::vector<VARIANT> values;
  for (const Arg& a : args) values.push_back(a.v);
  std::vector<VARIANT> reversed(values.rbegin(), values.rend());
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(control_->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
  std::string text = result.vt == VT_BSTR && result.bstrVal ? result.bstrVal : "";
  VariantClear(&result);
  return text;
}

LONG ScanCtrlTest::I4Str(DISPID id, const char* text) {
  Arg a;
  VariantInit(&a.v);
  a.v.vt = VT_BSTR;
  a.v.bstrVal = SysAllocStringByteLen(text, static_cast<UINT>(strlen(text)));
  const LONG result = I4(id, {a});
  VariantClear(&a.v);
  return result;
}

Arg ScanCtrlTest::PaneArg(int pane) {
  Arg a;
  VariantInit(&a.v);
  a.v.vt = VT_I2;
  a.v.iVal = static_cast<SHORT>(pane);
  return a;
}

std::vector<LONG> ScanCtrlTest::States() const { return events_->ValuesOf(scan_dispid::kStateChanged); }

void ScanCtrlTest::ScanToTheEnd(int ms) {
  events_->Clear();
  EXPECT_EQ(I4(scan_dispid::kDoScan, {Arg::I4(1)}), 0) << "the machine takes the command";
  const bool done = PumpUntil(
      [&] {
        const std::vector<LONG> s = States();
        const auto completed = std::find(s.begin(), s.end(), kScanCompleted);
        return completed != s.end() && std::find(completed, s.end(), kScanningStopped) != s.end();
      },
      "the scan to complete", ms);
  ASSERT_TRUE(done) << "state changes so far: " << ::testing::PrintToString(States());
}

}  // namespace scan_ctrl_test
