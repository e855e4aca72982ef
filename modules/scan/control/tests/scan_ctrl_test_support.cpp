/*
 * Puts the scan control through a whole session as its host would and reads back what it left in
 * the registry, in events and in image files. Each case begins with an emptied settings key;
 * scanners go on the simulated bus before the start, because the start searches for them, and the
 * control needs its window and event sink first. Methods are reached through IDispatch alone, and
 * waiting means pumping messages until the recorded events show the wanted states. Image files are
 * measured by outside programs, so the control's output is not judged by its own code.
 */
#include "scan_ctrl_test_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "peer_process.h"
#include "pf/controls.h"
#include "pf/registry.h"
#include "progress_and_batch_resource.h"
#include "scan_method_ids.h"
#include "stored_page_format.h"
#include "whole_file.h"

namespace scan_ctrl_test {

void StoreScanSettings(const std::string& section, std::initializer_list<std::pair<const char*, std::string>> values) {
  scan_test::StoreScanSettings(kSettingsKey, section, values);
}

std::string StoredScanSetting(const std::string& section, const char* name) {
  const std::string path = std::string(kSettingsKey) + "\\scan\\" + section;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return "";
  // Zero-filled, so a stored text without its own terminator still ends; a failed read, whatever
  // the cause, gives the same "" as a missing key.
  char text[256] = {};
  DWORD size = sizeof text;
  DWORD type = 0;
  const LONG read = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  return read == ERROR_SUCCESS ? std::string(text) : std::string();
}

void StoreScannerPage(int width, int length, int scanMode) {
  scan_test::StorePageFormat({kSettingsKey, "EMULATED G4 CLR ", width, length, 300, scanMode});
}

HRESULT HostEventLog::Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                             EXCEPINFO* exception, UINT* argError) {
  // Recorded before the control is called back, so events fired during that call come after this
  // one in the log.
  const HRESULT recorded = FiredEventLog::Invoke(id, iid, lcid, flags, params, result, exception, argError);
  if (id == scan_dispid::kFilenameChanged && control_) {
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT name;
    VariantInit(&name);
    control_->Invoke(scan_dispid::kGetFilename, IID_NULL, 0, DISPATCH_METHOD, &none, &name, nullptr, nullptr);
    // A failed or non-text answer is entered as "", which keeps one entry for each
    // FilenameChanged.
    namesHeard_.emplace_back(name.vt == VT_BSTR && name.bstrVal ? name.bstrVal : "");
    VariantClear(&name);
  }
  return recorded;
}

// The process id keeps the bus tables of test processes running side by side apart. The transport
// folder relies on folder_ being declared, and so built, before it.
ScanCtrlTest::ScanCtrlTest()
    : RegisteredModuleTest(SCAN_MODULE),
      table_("PF_SCSILINK_SHM", ("scan-ctrl-test-" + std::to_string(getpid())).c_str()),
      transportFolder_("PF_SCSILINK_DIR", folder_.path().c_str()) {}

PeerSize TiffinfoSize(const std::string& file, const std::string& folder) {
  PeerSize size;
  const std::string out = folder + "/tiffinfo.txt";
  // With an error code file_size does not throw for a missing file, so the failure message can
  // still be put together.
  std::error_code noSize;
  EXPECT_EQ(suite_test::RunPeer({"/usr/bin/tiffinfo", file}, "", out, folder + "/tiffinfo.err"), 0)
      << file << " (" << std::filesystem::file_size(file, noSize)
      << " bytes): " << suite_test::ReadWholeFile(folder + "/tiffinfo.err");
  std::istringstream in(suite_test::ReadWholeFile(out));
  for (std::string line; std::getline(in, line);) {
    // A line "Image Width: 480 Image Length: 320" gives 480 by 320; in a file of several pages the
    // last one read stays.
    if (line.find("Image Width:") != std::string::npos)
      std::sscanf(line.c_str(), " Image Width: %d Image Length: %d", &size.width, &size.length);
  }
  return size;
}

std::vector<BYTE> RgbPixels(const std::string& file, const std::string& folder, int& width, int& height) {
  const std::string ppm = folder + "/pixels.ppm";
  EXPECT_EQ(suite_test::RunPeer({"/usr/bin/convert", file, "-depth", "8", "ppm:" + ppm}, "", folder + "/c.out",
                                folder + "/c.err"),
            0)
      << suite_test::ReadWholeFile(folder + "/c.err");
  const std::string data = suite_test::ReadWholeFile(ppm);
  std::istringstream header(data);
  std::string magic;
  int maxValue = 0;
  header >> magic >> width >> height >> maxValue;
  // Takes exactly one byte after the maximum value: the pixels start there, and a first pixel byte
  // may itself look like white space. For "P6\n480 320\n255\n" start is 15, and at least 460800
  // bytes must follow.
  header.get();
  const std::size_t start = static_cast<std::size_t>(header.tellg());
  if (magic != "P6" || data.size() < start + static_cast<std::size_t>(width) * height * 3) return {};
  return std::vector<BYTE>(data.begin() + static_cast<std::ptrdiff_t>(start), data.end());
}

namespace {

// Deletes `path` below `root` with every key under it.
void DeleteKeyTree(HKEY root, const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  std::vector<std::string> children;
  // Names are gathered before anything is deleted, since deleting during the enumeration would
  // shift the indexes and skip keys.
  for (DWORD i = 0;; ++i) {
    char name[256];
    DWORD size = sizeof name;
    if (RegEnumKeyExA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    children.emplace_back(name, size);
  }
  RegCloseKey(key);
  // Children go first because RegDeleteKey refuses a key that still has subkeys.
  for (const std::string& child : children) DeleteKeyTree(root, path + "\\" + child);
  EXPECT_EQ(RegDeleteKeyA(root, path.c_str()), ERROR_SUCCESS) << path;
}

}  // namespace

void ScanCtrlTest::SetUp() {
  RegisteredModuleTest::SetUp();
  DeleteKeyTree(HKEY_CURRENT_USER, kTestsKey);
}

void ScanCtrlTest::TearDown() {
  // Closed while the sink and the bus still exist, as closing may fire events and the sink calls
  // back through a plain pointer. The control is empty when Place failed early.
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
  events_ = PfComPtr<HostEventLog>(new HostEventLog);
  // Set before the sink is advised, and the sink advised before the window is made, so events from
  // the window's creation are heard too.
  events_->SetControl(control_.Get());
  ASSERT_NE(AdviseSink(control_.Get(), DIID__DScanEvents, events_.Get()), 0u);
  CreateControlWindow(control_.Get(), host_.frame.m_hWnd, RECT{0, 0, width, height}, 100, &window_);
  ASSERT_NE(window_, nullptr);
}

void ScanCtrlTest::Start() {
  // The settings root comes first, so that the search and the activation work with the test's own
  // key.
  EXPECT_EQ(I4Str(scan_dispid::kBxlSetMainRegKey, kSettingsKey), 1);
  EXPECT_EQ(I4(scan_dispid::kRescanScsiBus, {Arg::I4(0)}), 1) << "the emulated scanner is not found";
  EXPECT_EQ(I4(scan_dispid::kBxlActivate, {Arg::I4(0)}), 1);
}

LONG ScanCtrlTest::I4(DISPID id, std::initializer_list<Arg> args) {
  // An unlikely value, so a call that writes no result does not pass for 0 or 1.
  LONG result = -9999;
  EXPECT_EQ(Call(control_.Get(), id, DISPATCH_METHOD, args, &result), S_OK) << "DISPID " << id;
  return result;
}

std::string ScanCtrlTest::Text(DISPID id, std::initializer_list<Arg> args) {
  std::vector<VARIANT> values;
  for (const Arg& a : args) values.push_back(a.v);
  // DISPPARAMS holds arguments last to first: for (a, b) element 0 is b. The copies are shallow;
  // the caller still owns any string in them.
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
  // The argument list held only a copy of the pointer, so the string is freed once, here, after
  // the call.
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

std::vector<LONG> ScanCtrlTest::StatesWithoutGroupChanges() const {
  std::vector<LONG> states = States();
  std::erase(states, kScanStateGroupChanged);
  return states;
}

bool ScanCtrlTest::StartBatchThroughItsDialog() {
  return DriveModal(
      "the batch scan dialog",
      [](HWND active) {
        // The number field tells the batch dialog from any other active window.
        if (::GetDlgItem(active, IDC_BATCH_FIRST_NUMBER) == nullptr) return false;
        ::PostMessageA(active, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return true;
      },
      [&] { EXPECT_EQ(I4(scan_dispid::kDoScan, {Arg::I4(kScanMethodScan)}), 0); });
}

void ScanCtrlTest::ScanToTheEnd(int ms) {
  // Otherwise the states of an earlier scan would end the wait at once.
  events_->Clear();
  EXPECT_EQ(I4(scan_dispid::kDoScan, {Arg::I4(1)}), 0) << "the machine takes the command";
  const bool done = PumpUntil(
      [&] {
        const std::vector<LONG> s = States();
        const auto completed = std::find(s.begin(), s.end(), kScanCompleted);
        // Only a stop after the completion counts: stopped, completed goes on waiting, while
        // completed, stopped ends it.
        return completed != s.end() && std::find(completed, s.end(), kScanningStopped) != s.end();
      },
      "the scan to complete", ms);
  ASSERT_TRUE(done) << "state changes so far: " << ::testing::PrintToString(States());
}

}  // namespace scan_ctrl_test
