#include "scan_ctrl_test_support.h"

#include <unistd.h>

#include <cstring>

#include "pf/registry.h"

namespace scan_ctrl_test {

void StoreScanSettings(const std::string& section,
                       std::initializer_list<std::pair<const char*, std::string>> values) {
  const std::string path = std::string(kSettingsKey) + "\\scan\\" + section;
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, path.c_str(), &key), ERROR_SUCCESS) << path;
  for (const auto& [name, text] : values)
    EXPECT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>(text.size() + 1)),
              ERROR_SUCCESS);
  RegCloseKey(key);
}

void StorePageFormat(int width, int height, int scanMode) {
  StoreScanSettings("Paper Formats", {{"Number of user defined paper formats", "1"},
                                      {"Next unique paper format ID", "1001"},
                                      {"User defined papersize 000 W", std::to_string(width * 4)},
                                      {"User defined papersize 000 H", std::to_string(height * 4)},
                                      {"User defined papersize 000 X", "0"},
                                      {"User defined papersize 000 Y", "0"},
                                      {"User defined papersize 000 Red. Factor", "1"},
                                      {"User defined papersize 000 Autosize Code", ""},
                                      {"User defined papersize 000 ID", "1000"},
                                      {"User defined papersize 000 Name", "Page"}});
  StoreScanSettings("EMULATED G4 CLR \\Page Settings",
                    {{"ID of last selected paper format", "1000"}, {"Dpi", "300"}, {"Mode", std::to_string(scanMode)}});
  StoreScanSettings("Preferences", {{"Paper position", "0"}});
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

}  // namespace scan_ctrl_test
