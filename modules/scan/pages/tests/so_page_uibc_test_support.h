// What the tests of the grey-tone and colour pages share: a scanner whose
// table attributes the test sets, a host window for the pages, and pages
// whose tone dialogs run a script of the test instead of a modal loop.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "../../views/tests/views_test_support.h"
#include "batch_scan_log.h"
#include "brightness_dlg.h"
#include "gamma_curve_dlg.h"
#include "pf/clock.h"
#include "plexor_interface.h"
#include "pf/controls.h"
#include "plexor_optionsets.h"
#include "scan_preset.h"
#include "scanner_list_entry.h"
#include "so_page_uibc_resource.h"
#include "tone_tables.h"

namespace tone_page_test {

using views_test::PumpPending;
using views_test::RecordingOwner;

// A scanner interface that is never started; the test sets its attributes.
class AttributeScanner : public CSScannerInterface {
 public:
  void Set(const CSNumericAttribute& attribute, int value) { Attributes().SetNumeric(attribute.GetId(), value); }
  int IsEventTimerRunning() override { return 0; }
  void SetCurrentScanMode(eScanMode) override {}
  void ApplyScanModeWindow(int, int) override {}
  int ApplyScanModeAdjustments(int) override { return 0; }
};

// The top-level window the pages are children of.
class PageHost : public CWnd {
 public:
  PageHost() { CreateEx(0, AfxRegisterWndClass(0), "Pages", WS_OVERLAPPEDWINDOW, 0, 0, 420, 360, nullptr, nullptr); }
  ~PageHost() override {
    if (m_hWnd) DestroyWindow();
  }
};

// A page whose tone dialogs run `script` (cancelled when there is none) and
// which names each dialog it opens: "balance" or "curve".
template <typename Page>
class ScriptedPage : public Page {
 public:
  using Page::Page;
  std::function<INT_PTR(CDialog&)> script;
  std::vector<std::string> opened;

 protected:
  INT_PTR RunToneDialog(CDialog& dialog) override {
    opened.push_back(dynamic_cast<CBrightnessDlg*>(&dialog) ? "balance" : "curve");
    return script ? script(dialog) : IDCANCEL;
  }
};

// A page shown in its host, as the scan panel shows its current page.
inline void ShowPage(CWnd& host, CWnd& page) {
  host.ShowWindow(SW_SHOW);
  page.ShowWindow(SW_SHOW);
  PumpPending();
}

// Clicks a button of the page as a person does: the button checks itself
// (a radio button unchecks the others of its group) and tells the page.
inline void ClickButton(CWnd& page, int id) {
  HWND button = ::GetDlgItem(page.m_hWnd, id);
  ASSERT_NE(button, nullptr) << "no button " << id;
  ::SendMessageA(button, BM_CLICK, 0, 0);
  PumpPending();
}

// The adjustment method buttons of the tone pages, in their order.
inline constexpr int kMethodButtons[] = {IDC_PAGE_METHOD_BRIGHTNESS_CONTRAST, IDC_PAGE_METHOD_LIGHTNESS,
                                         IDC_PAGE_METHOD_GAMMA_CURVE};

// The method buttons that show a check.
inline std::vector<int> CheckedMethodButtons(CWnd& page) {
  std::vector<int> checked;
  for (int id : kMethodButtons)
    if (::IsDlgButtonChecked(page.m_hWnd, id) == BST_CHECKED) checked.push_back(id);
  return checked;
}

// Clicks the method buttons in turn (the gamma curve first and again last)
// and expects each click to leave its button the only one checked.
inline void ClickEachMethodButton(CWnd& page) {
  for (int id : {IDC_PAGE_METHOD_GAMMA_CURVE, IDC_PAGE_METHOD_LIGHTNESS, IDC_PAGE_METHOD_BRIGHTNESS_CONTRAST,
                 IDC_PAGE_METHOD_GAMMA_CURVE}) {
    ClickButton(page, id);
    EXPECT_EQ(CheckedMethodButtons(page), std::vector<int>{id}) << "clicked " << id;
  }
}

// What a tone dialog's Apply sends to its page.
inline void SendApplied(CWnd& page, UINT message, CDialog& dialog) {
  page.SendMessage(message, 0, static_cast<LPARAM>(reinterpret_cast<std::intptr_t>(&dialog)));
}

// The table BuildGammaTable makes for `gamma`.
inline std::vector<BYTE> GammaTable(double gamma, int length) {
  std::vector<BYTE> table(static_cast<std::size_t>(length));
  BuildGammaTable(gamma, table.data(), length);
  return table;
}

inline std::vector<BYTE> BrightnessContrastTable(int brightness, int contrast, int length) {
  std::vector<BYTE> table(static_cast<std::size_t>(length));
  BuildBrightnessContrastTable(brightness, contrast, table.data(), length);
  return table;
}

inline CScanPreset Preset(ScanModeId mode, int method) {
  CScanPreset preset(1, "test", 0);
  preset.SetScanMode(mode);
  preset.SetAdjustmentMethod(method);
  return preset;
}

// The table attributes of a scanner and the table length they give.
struct TableLengthCase {
  int gammaTable;
  int featureRam;
  int length;
};

// An option set with the blur and sharpening ranges of a generation-5
// scanner, for the pages' pictures.
template <typename Set>
Set FilterOptionSet() {
  Set set;
  set.GetBlur().SetRange(1, 8);
  set.GetSharpen().SetRange(-3, 3);
  return set;
}

// A template and the name of its picture.
struct PagePictureCase {
  UINT templateId;
  const char* name;
};

// The full-form log record that `fill` makes, as written to `path`.
template <typename Fill>
std::string LogRecord(const std::string& path, Fill fill) {
  std::remove(path.c_str());
  CBatchScanLog log;
  log.SetFileName(path.c_str());
  log.SetFullForm(TRUE);
  fill(log);
  EXPECT_TRUE(log.WriteRecord()) << path;
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tone_page_test
