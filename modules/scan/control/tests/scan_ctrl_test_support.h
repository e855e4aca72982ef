// The scan control made as a host makes it: the module registered in the
// test's own registry, the control created by its ProgID through the
// component layer and hosted in a frame window, its events recorded, and
// emulated scanners on the simulated SCSI bus of this test alone.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "control_test_support.h"
#include "pf/aspi_simbus.h"
#include "scan_ctrl_ids.h"
#include "scoped_env.h"
#include "scripted_save_dialog.h"
#include "temp_folder.h"

namespace scan_ctrl_test {

using namespace control_test;
using pf::aspi::ScannerPreset;

using scan_test::kTiffFormat;

// The host's settings key (the scan settings lie under it in "scan"), and
// the tests' own key above it.
inline constexpr const char* kSettingsKey = "Software\\ScanCtrlTest\\Qiv";
inline constexpr const char* kTestsKey = "Software\\ScanCtrlTest";

// Stores text values under the host's scan settings (section `section` of
// "scan"), as an earlier session of the host would have left them.
void StoreScanSettings(const std::string& section, std::initializer_list<std::pair<const char*, std::string>> values);
// The text value `name` the control wrote to section `section` of its
// settings ("" when none was written).
std::string StoredScanSetting(const std::string& section, const char* name);
// The operator's paper format "Page" of `width` x `length` pixels at
// 300 dpi, chosen for the emulated generation-4 colour scanner with
// `scanMode`, and the paper laid at the scanner's side: the scan window is
// the page.
void StoreScannerPage(int width, int length, int scanMode);

// The host's event sink: it records every event and, as a host's handler
// does, reads GetFilename when it hears FilenameChanged.
class HostEventLog : public FiredEventLog {
 public:
  HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argError) override;
  // The control the sink reads from (not held: the test holds it).
  void SetControl(IDispatch* control) { control_ = control; }
  // GetFilename as the host read it in each FilenameChanged, in order.
  const std::vector<std::string>& NamesHeard() const { return namesHeard_; }

 private:
  IDispatch* control_ = nullptr;
  std::vector<std::string> namesHeard_;
};

// The size of an image file as libtiff's tiffinfo reads it (0 by 0, and a
// failure naming the file and tiffinfo's complaint, when it cannot);
// tiffinfo's report is left in `folder`/tiffinfo.txt.
struct PeerSize {
  int width = 0;
  int length = 0;
};
PeerSize TiffinfoSize(const std::string& file, const std::string& folder);
// The file's pixels as 8-bit RGB rows, as ImageMagick's convert makes a
// binary PPM of it in `folder`, and its size in `width` and `height`; empty
// when convert cannot (the test fails with convert's complaint).
std::vector<BYTE> RgbPixels(const std::string& file, const std::string& folder, int& width, int& height);

class ScanCtrlTest : public RegisteredModuleTest {
 protected:
  ScanCtrlTest();
  // Registers the module and starts from the host's first session: the
  // cases of a shard share one process and one registry, and a control
  // writes its settings (its scan destination among them) when its window
  // goes, so a later case would otherwise start where an earlier one ended.
  void SetUp() override;
  void TearDown() override;

  // Emulated scanners of `preset` at adapter 0 and `targets`; the control
  // finds them when it looks for scanners.
  void InstallScanners(const std::vector<int>& targets, ScannerPreset preset = ScannerPreset::Gen4Colour);
  // Creates the control and its window of `width` x `height` in the host,
  // with the event recorder advised.
  void Place(int width = 760, int height = 560);
  // The host's start: settings root, scanner search, first activation.
  void Start();

  // A method's result as I4, its HRESULT expected to be S_OK.
  LONG I4(DISPID id, std::initializer_list<Arg> args = {});
  // A method's result as I4, with one text argument.
  LONG I4Str(DISPID id, const char* text);
  // A method's result as text.
  std::string Text(DISPID id, std::initializer_list<Arg> args);
  std::string Pane(int pane) { return Text(scan_dispid::kGetStatusBarText, {PaneArg(pane)}); }
  static Arg PaneArg(int pane);

  // The StateChanged values fired since the last Clear, and without the
  // group changes among them.
  std::vector<LONG> States() const;
  std::vector<LONG> StatesWithoutGroupChanges() const;
  // Scan with batch scanning on: the batch scan dialog the command opens is
  // confirmed with OK. True when the dialog came.
  bool StartBatchThroughItsDialog();
  // Runs DoScan(1) and pumps, at most `ms`, until the scan completed and
  // stopped.
  void ScanToTheEnd(int ms);

  suite_test::TempFolder folder_{"scan-ctrl"};
  suite_test::ScopedEnv table_;
  suite_test::ScopedEnv transportFolder_;
  ControlHost host_{800, 600, WS_OVERLAPPEDWINDOW | WS_VISIBLE};
  PfComPtr<IDispatch> control_;
  PfComPtr<HostEventLog> events_;
  HWND window_ = nullptr;
};

}  // namespace scan_ctrl_test
