// What the tests of the grey-tone and colour pages share: a scanner whose
// table attributes the test sets, a host window for the pages, pages whose
// tone dialogs run a script of the test instead of a modal loop, and the
// fixture that holds such a page.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "attribute_scanner.h"
#include "brightness_dlg.h"
#include "gamma_curve_dlg.h"
#include "page_fixture.h"
#include "page_log_record.h"
#include "page_picture.h"
#include "pf/clock.h"
#include "pf/controls.h"
#include "plexor_interface.h"
#include "plexor_optionsets.h"
#include "scan_preset.h"
#include "scanner_list_entry.h"
#include "so_page_uibc_resource.h"
#include "temp_folder.h"
#include "tone_tables.h"
#include "views_test_support.h"

namespace tone_page_test {

using views_test::PumpPending;
using views_test::RecordingOwner;

// A scanner interface that is never started; the test sets its attributes.
using AttributeScanner = scan_machine_test::AttributeScanner<CSScannerInterface>;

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

// The fixture of a tone page's tests: `page_`, a `RecordingPage` made from
// `templateId` (a ScriptedPage that forgets what it applied on Forget()),
// announcing to the fixture's owner, in a host window; and pages of each
// template with the filter ranges of `OptionSet`.
template <typename RecordingPage, typename OptionSet>
class TonePageTest : public page_test::PageFixture {
 protected:
  explicit TonePageTest(UINT templateId) : page_(templateId) {}
  void SetUp() override { ASSERT_TRUE(page_.SetNotifyWindow(&owner_)); }
  void TearDown() override { DestroyPage(page_); }
  // The page's window, shown, with what it announced and applied so far
  // forgotten.
  void Open() {
    ASSERT_TRUE(page_.Create(page_.GetTemplateId(), &host_)) << "the page's window";
    ShowPage(host_, page_);
    owner_.received.clear();
    page_.Forget();
  }
  void Click(int id) { ClickButton(page_, id); }

  // A page of `templateId` shown in the host, its picture saved as `name`.
  void SaveTemplatePicture(UINT templateId, const char* name) {
    RecordingPage page(templateId);
    OptionSet set = FilterOptionSet<OptionSet>();
    page.SetOptionSet(&set);
    ASSERT_TRUE(page.Create(templateId, &host_));
    page_picture::SaveShownPagePicture(page, host_, name);
    page.DestroyWindow();
    PumpPending();
  }
  // Clicks each method button of a shown page of `templateId`
  // (ClickEachMethodButton); the dialogs the clicks opened, and in *method
  // the adjustment method the page ends with.
  std::vector<std::string> OpenedByEachMethodButton(UINT templateId, int* method) {
    RecordingPage page(templateId);
    OptionSet set = FilterOptionSet<OptionSet>();
    page.SetOptionSet(&set);
    EXPECT_TRUE(page.SetNotifyWindow(&owner_));
    EXPECT_TRUE(page.Create(templateId, &host_));
    ShowPage(host_, page);
    ClickEachMethodButton(page);
    *method = page.GetAdjustmentMethod();
    page.DestroyWindow();
    PumpPending();
    return page.opened;
  }

  // The log columns of an adjustment method.
  struct LogColumnsCase {
    int method;
    page_log_test::Columns columns;
  };
  // Expects the log record of a page of `templateId` that loaded `preset`
  // with each case's method to hold that case's columns and those `more`
  // gives for the page.
  void ExpectLogColumns(UINT templateId, CScanPreset preset, std::initializer_list<LogColumnsCase> cases,
                        const std::function<page_log_test::Columns(RecordingPage&)>& more = {}) {
    suite_test::TempFolder folder{"tone-page-log"};
    for (const LogColumnsCase& c : cases) {
      preset.SetAdjustmentMethod(c.method);
      RecordingPage page(templateId);
      ASSERT_EQ(page.LoadPreset(&preset), 1);
      page_log_test::Columns wanted = c.columns;
      if (more) {
        for (auto& column : more(page)) wanted.push_back(std::move(column));
      }
      EXPECT_EQ(page_log_test::PageRecord(page, folder.path()), page_log_test::ExpectedRecord(wanted, folder.path()))
          << "method " << c.method;
    }
  }

  PageHost host_;
  RecordingPage page_;
};

}  // namespace tone_page_test
