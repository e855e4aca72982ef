// What the scan panel's tests share: a fake control (its owner interface and
// its window), a stand-in settings page that records the calls it gets, a
// panel that builds its page sets with that stand-in, and a fixture with
// emulated scanners.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pf/afxwin.h"
#include "scan_settings.h"
#include "scanner_bus_fixture.h"
#include "scanner_list_entry.h"
#include "so_page_bw_resource.h"
#include "so_scan_panel.h"
#include "so_scan_panel_owner.h"
#include "so_scan_panel_settings_page.h"

namespace scan_panel_test {

// The control as the panel sees it: every call recorded, each answered with
// `result`.
class FakeOwner : public CSOScanPanelOwner {
 public:
  int OnSettingsChanged(CSOScanSettings* settings) override {
    calls.push_back("settings");
    lastSettings = settings;
    return result;
  }
  int OnScannerUnitsChanged(int scannerUnits) override {
    calls.push_back("units " + std::to_string(scannerUnits));
    return result;
  }
  int SetPaperLoadCentered(int centered) override {
    calls.push_back("centred " + std::to_string(centered));
    return result;
  }
  int ShowInfoText(const CString& text) override {
    calls.push_back("info " + std::string(text));
    return result;
  }
  std::vector<std::string> calls;
  CSOScanSettings* lastSettings = nullptr;
  int result = 1;
};

// The control's window: records the page messages it is sent and answers
// each with wParam + lParam + 100.
class FakeControlWindow : public CWnd {
 public:
  struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Message&) const = default;
  };
  FakeControlWindow() {
    CreateEx(0, AfxRegisterWndClass(0), "Control", WS_OVERLAPPEDWINDOW, 0, 0, 640, 560, nullptr, nullptr);
  }
  ~FakeControlWindow() override {
    if (m_hWnd) DestroyWindow();
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message >= WM_USER && message < WM_APP) {
      received.push_back({message, wParam, lParam});
      return static_cast<LRESULT>(wParam) + lParam + 100;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<Message> received;
};

// Stands in for the settings page: borrows the black-and-white page's
// template under the tab title "Settings" and records what the panel asks.
class StandInSettingsPage : public CSOScanPanelSettingsPage {
 public:
  StandInSettingsPage() : CSOScanPanelSettingsPage(IDD_PAGE_BW) {
    m_psp.dwFlags |= PSP_USETITLE;
    m_psp.pszTitle = "Settings";
  }
  int IsTurboDpiMode() override {
    calls.push_back("turbo");
    return turbo;
  }
  int SetDetectedPaperSize(const CXValue& xOffset, const CXValue& width) override {
    calls.push_back("detected " + std::to_string(xOffset.GetPixels(0)) + " " + std::to_string(width.GetPixels(0)));
    return 1;
  }
  int SetHollerithPaper(const CString& code, int& handling) override {
    calls.push_back("hollerith " + std::string(code));
    handling = 2;
    return 1;
  }
  void CheckPaperCentreLoad(int check) override { calls.push_back("centre " + std::to_string(check)); }
  int SetUnit(int unit) override {
    calls.push_back("unit " + std::to_string(unit));
    return CSOScanPanelSettingsPage::SetUnit(unit);
  }
  int IsReadyToScan(int starting) override {
    calls.push_back("ready " + std::to_string(starting));
    return ready;
  }
  int LoadPreset(CScanPreset*) override { return accepts; }
  int StorePreset(CScanPreset*) override { return accepts; }
  int MatchesPreset(CScanPreset*) override { return accepts; }

  std::vector<std::string> calls;
  int turbo = 1;
  int ready = 1;
  int accepts = 1;
};

// A panel whose page sets start with the stand-in settings page.
class TestPanel : public CSOScanPanel {
 public:
  StandInSettingsPage* StandIn() const { return static_cast<StandInSettingsPage*>(GetSettingsPage()); }

 protected:
  std::unique_ptr<CSOScanPanelSettingsPage> CreateSettingsPage() override {
    return std::make_unique<StandInSettingsPage>();
  }
};

// A panel with a fake control, on emulated scanners of the simulated bus.
class PanelTest : public scan_machine_test::ScannerBusTest {
 protected:
  // The first scanner of a bus of one preset, with its option sets made.
  CScannerEntry& Scanner(pf::aspi::ScannerPreset preset) {
    FindScanners({3}, preset);
    entries_.push_back(std::make_unique<CScannerEntry>((*set_)[0]));
    entries_.back()->Prepare();
    sets_.push_back(std::move(set_));
    return *entries_.back();
  }

  void TearDown() override {
    panel_.reset();
    entries_.clear();
    sets_.clear();
    ScannerBusTest::TearDown();
  }

  FakeOwner owner_;
  FakeControlWindow control_;
  std::vector<std::unique_ptr<CSScannerSet>> sets_;
  std::vector<std::unique_ptr<CScannerEntry>> entries_;
  std::unique_ptr<TestPanel> panel_ = std::make_unique<TestPanel>();
};

}  // namespace scan_panel_test
