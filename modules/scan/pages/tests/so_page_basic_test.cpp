// The option page base: attachment and its registry section, the delayed
// application of changes on the manual clock, the blur, sharpening and
// despeckle controls, the scan window, resolution, presets and log columns.
#include "so_page_basic.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "basekit_ini.h"
#include "batch_scan_log.h"
#include "batch_scan_log_resource.h"
#include "fake_panel_services.h"
#include "page_fixture.h"
#include "pf/clock.h"
#include "pf/controls.h"
#include "pf/module_resources.h"
#include "plexor_interface.h"
#include "plexor_optionsets.h"
#include "scan_preset.h"
#include "scanner_bus_fixture.h"
#include "scanner_list_entry.h"
#include "so_page_basic_resource.h"
#include "temp_folder.h"
#include "views_test_support.h"
#include "whole_file.h"

namespace {

using views_test::PumpPending;
using views_test::RecordingOwner;

// Replaces the hooks of the page base with counters, so a test can tell how often the base reached
// each one. Nothing leaves for a scanner: ApplyToScanner here only counts.
class TestPage : public CSOPageBasic {
 public:
  explicit TestPage(UINT templateId = 132) : CSOPageBasic(templateId) {}
  int applied = 0;
  int attaching = 0;
  int detached = 0;
  int attached = 0;
  void ApplyToScanner() override { ++applied; }
  void OnAttach() override { ++attaching; }
  void OnDetach() override { ++detached; }
  void OnAttached() override { ++attached; }
  // Calls CPropertyPage's version directly, not that of CSOPageBasic, and then sets up just the
  // filter controls, which are the ones PageTemplate provides.
  BOOL OnInitDialog() override {
    CPropertyPage::OnInitDialog();
    InitFilterControls();
    return TRUE;
  }
  using CSOPageBasic::OnCommand;
  using CSOPageBasic::OnNotify;
};

// The controls of the base on a page-like dialog.
class PageTemplate {
 public:
  // The order of the Add calls matters. UDS_AUTOBUDDY binds an up-down control to the window
  // created just before it, so the blur spin has to follow the blur edit directly; with
  // UDS_SETBUDDYINT it then writes its position into that edit.
  PageTemplate() {
    const DWORD child = WS_CHILD | WS_VISIBLE;
    Add(IDC_PAGE_BLUR_ON, "BUTTON", "Blur", child | BS_AUTOCHECKBOX | WS_TABSTOP, 4, 4, 40, 10);
    Add(IDC_PAGE_BLUR_SIZE, "EDIT", "", child | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 50, 4, 30, 12);
    Add(IDC_PAGE_BLUR_SPIN, "msctls_updown32", "", child | UDS_AUTOBUDDY | UDS_SETBUDDYINT, 80, 4, 10, 12);
    Add(IDC_PAGE_SHARPEN_SLIDER, "msctls_trackbar32", "", child | TBS_HORZ, 4, 20, 100, 14);
    Add(IDC_PAGE_SHARPEN_VALUE, "STATIC", "", child, 110, 20, 30, 10);
    Add(IDC_PAGE_SHARPEN_SOFT, "STATIC", "soft", child, 4, 36, 20, 10);
    Add(IDC_PAGE_SHARPEN_OFF, "STATIC", "off", child, 40, 36, 20, 10);
    Add(IDC_PAGE_SHARPEN_SHARP, "STATIC", "sharp", child, 80, 36, 20, 10);
    Add(IDC_PAGE_DESPECKLE_SIZE, "EDIT", "", child | WS_BORDER, 4, 50, 30, 12);
    Add(IDC_PAGE_DESPECKLE_SPIN, "msctls_updown32", "", child, 34, 50, 10, 12);
    Add(IDC_PAGE_DESPECKLE_ON, "BUTTON", "Despeckle", child | BS_AUTOCHECKBOX, 50, 50, 50, 10);
    Add(IDC_PAGE_HOLE_FILLING_ON, "BUTTON", "Holes", child | BS_AUTOCHECKBOX, 100, 50, 50, 10);
    dialog_.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    dialog_.cx = 160;
    dialog_.cy = 70;
    dialog_.caption = "";
    dialog_.className = "";
    dialog_.faceName = "";
    // Taken after the last Add, because a growing vector moves its items and would leave this
    // pointer dangling. For the same reason a copy of a PageTemplate would still point at the
    // items of the original.
    dialog_.items = items_.data();
    dialog_.itemCount = static_cast<UINT>(items_.size());
  }
  // The result points into this object, so the template must outlive the creation of the window;
  // the fixture keeps it as a member.
  const PfDialogResource* Get() const { return &dialog_; }

 private:
  void Add(int id, const char* className, const char* text, DWORD style, short x, short y, short cx, short cy) {
    PfDialogItemResource item{};
    item.id = id;
    item.className = className;
    item.text = text;
    item.style = style;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    items_.push_back(item);
  }
  std::vector<PfDialogItemResource> items_;
  PfDialogResource dialog_{};
};

// Builds the limits a page works within. Equal sharpening bounds such as 0, 0 stand for a scanner
// that cannot sharpen. The resolutions reach 10000, so a request for 3000 fits and any lower
// result must come from the page itself.
CSBasicOptionSet MakeOptionSet(int blurUpper, int sharpenLower, int sharpenUpper) {
  CSBasicOptionSet set;
  set.GetBlur().SetRange(1, blurUpper);
  set.GetSharpen().SetRange(sharpenLower, sharpenUpper);
  set.GetXResolution().SetRange(1, 10000);
  set.GetYResolution().SetRange(1, 10000);
  for (CXRestricted<CXValue>* field : {&set.GetX(), &set.GetY(), &set.GetWidth(), &set.GetLength()})
    field->SetRange(CXValue(0), CXValue(100));
  return set;
}

// The page holds a pointer to set_, not a copy: tests read applied values from set_ and one
// replaces its contents after SetUp. Since page_ is declared last it is destroyed first, while the
// option set and the template still exist.
class PageBase : public page_test::PageFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(page_.SetNotifyWindow(&owner_));
    page_.SetOptionSet(&set_);
  }
  void TearDown() override { DestroyPage(page_); }
  // Pumps the messages that creating the window left behind and then empties the owner's record,
  // so the counts of a test start at zero. A failing ASSERT_TRUE returns from this helper only;
  // the test body would go on.
  void Open() {
    ASSERT_TRUE(page_.CreateIndirect(template_.Get(), nullptr)) << "the page's window";
    PumpPending();
    owner_.received.clear();
  }
  // Changes the text through the edit control and lets the page react to its notification, as it
  // would to a key press; no setter of the page is called.
  void TypeBlurSize(const char* text) {
    page_.SetDlgItemText(IDC_PAGE_BLUR_SIZE, text);
    PumpPending();
  }
  std::string BlurText() {
    CString text;
    page_.GetDlgItemText(IDC_PAGE_BLUR_SIZE, text);
    return std::string(text);
  }

  // The blur limit of 8 puts the page on the steps 2, 4 and 8; a limit of 16 would let sizes such
  // as 5 stand, as the table in BlurSizesTypedAgainstTheLimit shows.
  CSBasicOptionSet set_ = MakeOptionSet(8, -3, 3);
  PageTemplate template_;
  TestPage page_;
};

TEST_F(PageBase, NotifyWindowAndListenerRefuseNull) {
  page_test::FakePanelServices panel;
  // Supplies a unique address that serves as a device pointer. It is only compared, and must not
  // be dereferenced, as there is no device behind it.
  static char marker;
  panel.device = reinterpret_cast<CSIScanInputDevice*>(&marker);
  EXPECT_EQ(page_.GetInputDevice(), nullptr) << "no listener yet";
  EXPECT_EQ(page_.SetListener(nullptr), 0);
  EXPECT_EQ(page_.SetListener(&panel), 1);
  // A null listener is refused with 0 and the panel set before stays in place, which the next two
  // checks confirm.
  EXPECT_EQ(page_.SetListener(nullptr), 0);
  EXPECT_EQ(page_.GetListener(), &panel);
  EXPECT_EQ(page_.GetInputDevice(), panel.device);
  EXPECT_EQ(page_.SetNotifyWindow(nullptr), 0);
  EXPECT_EQ(page_.GetNotifyWindow(), &owner_);
}

TEST_F(PageBase, AttachNullKeepsTheEarlierAttachment) {
  // An entry without a scanner is enough to run the attach and detach hooks, and leads to the
  // section name "Unknown scanner".
  CScannerEntry entry(nullptr);
  EXPECT_EQ(page_.Attach(&entry), 1);
  EXPECT_EQ(page_.attaching, 1);
  EXPECT_EQ(page_.attached, 1);
  CString name;
  page_.GetScannerName(name);
  EXPECT_STREQ(name, "Unknown scanner") << "a scanner without product id keeps the default section";

  EXPECT_EQ(page_.Attach(nullptr), 0);
  EXPECT_EQ(page_.detached, 0) << "a null entry must not detach";
  page_.Detach();
  EXPECT_EQ(page_.detached, 1) << "the earlier entry was still attached";
  // Detach also drops the option set, including the one handed over in SetUp, so a detached page
  // has nothing to write values into.
  EXPECT_EQ(page_.GetOptionSet(), nullptr);
  page_.Detach();
  EXPECT_EQ(page_.detached, 1) << "detaching twice runs the hook once";
}

// Follows the values from one page through the store to a second page, and then looks them up by
// section and key to pin down where they were kept.
TEST_F(PageBase, ValuesLiveUnderTheScannerSection) {
  CXIni store;
  store.SetMainSection("Software\\PageBaseTest\\scan");
  CScannerEntry entry(nullptr);
  page_.SetInitialization(&store);
  page_.Attach(&entry);
  page_.SetBlurFilter(1, 4);
  page_.SetSharpening(-2);
  page_.Detach();

  // This page gets no setter calls, so the values it reports can only have come out of the store
  // through SetInitialization and Attach.
  TestPage other;
  other.SetInitialization(&store);
  other.Attach(&entry);
  EXPECT_EQ(other.GetBlurOn(), 1);
  EXPECT_EQ(other.GetBlurSize(), 4);
  EXPECT_EQ(other.GetSharpening(), -2);
  // A separate CXIni with the same main section reads what was really stored, not something the
  // first object may still hold in memory.
  CXIni reader;
  reader.SetMainSection("Software\\PageBaseTest\\scan");
  reader.SetSection("Unknown scanner");
  // Both the start value and the default passed to ReadValue are 0, so a 4 can only come from the
  // stored key.
  int size = 0;
  reader.ReadValue("Blur size", 0, size);
  EXPECT_EQ(size, 4) << "the key lies in the product id's section";
}

TEST_F(PageBase, TenQuickEditsApplyOnceAfterTheQuietTime) {
  page_.SetBlurFilter(1, 2);
  Open();
  // A suspended page ignores edits. Without this check the zero counts below could pass for the
  // wrong reason.
  ASSERT_FALSE(page_.IsSuspended());
  // The last entry, 4, is the one that must be applied. It differs from the starting size 2, so
  // there is a real change to report.
  const char* sizes[] = {"3", "4", "5", "6", "7", "8", "7", "6", "5", "4"};
  for (const char* size : sizes) {
    TypeBlurSize(size);
    // One millisecond short of the 600 ms quiet time. After ten edits 5990 ms have passed in all,
    // yet no single gap was long enough; the Advance(1) after the loop completes the 600 ms since
    // the last edit.
    Advance(599);
  }
  EXPECT_EQ(Changes(), 0u) << "each edit restarts the quiet time";
  EXPECT_EQ(page_.applied, 0);
  Advance(1);
  EXPECT_EQ(Changes(), 1u);
  EXPECT_EQ(page_.applied, 1) << "the option set went to the scanner once";
  EXPECT_EQ(page_.GetBlurSize(), 4);
  EXPECT_EQ(set_.GetBlur().GetValue(), 4);
  Advance(5000);
  EXPECT_EQ(Changes(), 1u) << "the timer fires once";
}

TEST_F(PageBase, ChangesWhileSuspendedChangeNothing) {
  page_.SetBlurFilter(1, 2);
  Open();
  page_.SetSuspended(1);
  TypeBlurSize("8");
  page_.CheckDlgButton(IDC_PAGE_BLUR_ON, BST_UNCHECKED);
  // CheckDlgButton sets the mark without telling the parent, so the click notification is sent by
  // hand.
  page_.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PAGE_BLUR_ON, BN_CLICKED), 0);
  // Well past the 600 ms quiet time, so a timer started by either change would have fired by now.
  Advance(2000);
  EXPECT_EQ(Changes(), 0u);
  EXPECT_EQ(page_.GetBlurOn(), 1);
  EXPECT_EQ(page_.GetBlurSize(), 2);
}

TEST_F(PageBase, BlurSizesTypedAgainstTheLimit) {
  struct Case {
    int typed;
    int limit;
    int valid;
  };
  // With limit 8 the result is 2, 4 or 8, and a size halfway between two steps goes up: 3 gives 4
  // and 6 gives 8, while 5 is nearer to 4. Values outside are pulled in, 0 to 2 and 12 to 8. With
  // limit 16 the sizes 5 and 12 stay as typed.
  const Case cases[] = {
      {5, 8, 4}, {7, 8, 8}, {1, 8, 2}, {12, 8, 8}, {3, 8, 4}, {6, 8, 8}, {0, 8, 2}, {2, 8, 2}, {4, 8, 4}, {8, 8, 8},
      {5, 16, 5}, {12, 16, 12}, {3, 4, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CSOPageBasic::ValidBlurSize(c.typed, c.limit), c.valid) << c.typed << " with limit " << c.limit;
}

TEST_F(PageBase, LosingTheFocusCorrectsTheTypedSize) {
  page_.SetBlurFilter(1, 2);
  Open();
  // The first element spells out std::pair so that the braced list has an element type; the others
  // convert to it.
  for (auto [typed, shown] : {std::pair{"5", "4"}, {"7", "8"}, {"1", "2"}, {"12", "8"}}) {
    TypeBlurSize(typed);
    // The correction waits for the focus to leave. Done on every key, the "1" on the way to "12"
    // would already have turned into 2. The test moves no focus, so the notification is sent
    // directly.
    page_.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PAGE_BLUR_SIZE, EN_KILLFOCUS), 0);
    EXPECT_EQ(BlurText(), shown) << typed;
  }
}

TEST_F(PageBase, SpinWalksThroughTwoFourEight) {
  struct Case {
    int position;
    int delta;
    int limit;
    int target;
  };
  // With limit 8 a step leads to the next of 2, 4 and 8 in the direction of the delta, also from a
  // position in between: 5 down gives 4, 6 up gives 8. At the ends the target equals the position.
  // With limit 16 the steps are single, 5 up giving 6.
  const Case cases[] = {
      {2, 1, 8, 4},  {4, 1, 8, 8},   {8, 1, 8, 8},  {8, -1, 8, 4}, {4, -1, 8, 2}, {2, -1, 8, 2},
      {3, 1, 8, 4},  {5, -1, 8, 4},  {6, 1, 8, 8},  {3, -1, 8, 2},
      {5, 1, 16, 6}, {5, -1, 16, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CSOPageBasic::BlurSpinTarget(c.position, c.delta, c.limit), c.target)
        << c.position << (c.delta > 0 ? " up" : " down") << " with limit " << c.limit;
}

TEST_F(PageBase, SpinNotificationStopsAtBothEnds) {
  Open();
  struct Case {
    int position;
    int delta;
    int newPosition;
  };
  const Case cases[] = {{2, 1, 4}, {4, 1, 8}, {8, 1, 8}, {8, -1, 4}, {4, -1, 2}, {2, -1, 2}};
  for (const Case& c : cases) {
    // For UDN_DELTAPOS the control adds iDelta to iPos once the handler returns, so the page
    // steers the spin by rewriting the change. From 4 with a delta of 1 the sum has to become 8;
    // from 8 upwards it has to stay 8.
    NMUPDOWN change{};
    change.hdr.hwndFrom = ::GetDlgItem(page_.m_hWnd, IDC_PAGE_BLUR_SPIN);
    change.hdr.idFrom = IDC_PAGE_BLUR_SPIN;
    change.hdr.code = UDN_DELTAPOS;
    change.iPos = c.position;
    change.iDelta = c.delta;
    page_.SendMessage(WM_NOTIFY, IDC_PAGE_BLUR_SPIN, reinterpret_cast<LPARAM>(&change));
    EXPECT_EQ(change.iPos + change.iDelta, c.newPosition) << c.position << " by " << c.delta;
  }
}

TEST_F(PageBase, SharpeningAppliesAtTheEndOfTracking) {
  Open();
  HWND slider = ::GetDlgItem(page_.m_hWnd, IDC_PAGE_SHARPEN_SLIDER);
  ::SendMessageA(slider, TBM_SETPOS, TRUE, 2);
  // TBM_SETPOS moves the thumb without a scroll message, so the message of a drag is sent
  // separately.
  page_.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 2), reinterpret_cast<LPARAM>(slider));
  CString shown;
  page_.GetDlgItemText(IDC_PAGE_SHARPEN_VALUE, shown);
  EXPECT_STREQ(shown, "2") << "the value shows while dragging";
  Advance(1000);
  EXPECT_EQ(Changes(), 0u) << "dragging alone applies nothing";
  // The end of tracking is what starts the quiet time. The 1000 ms spent before it do not count,
  // and the change arrives exactly 600 ms after this message.
  page_.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(slider));
  Advance(599);
  EXPECT_EQ(Changes(), 0u);
  Advance(1);
  EXPECT_EQ(Changes(), 1u);
  EXPECT_EQ(set_.GetSharpen().GetValue(), 2);

  page_.SetSharpening(0);
  // The slider position is the sharpening value itself, signed and without an offset, so 0 is the
  // middle of the range -3 to 3.
  EXPECT_EQ(::SendMessageA(slider, TBM_GETPOS, 0, 0), 0);
  CString off;
  ASSERT_TRUE(off.LoadString(IDS_LOG_OFF));
  page_.GetDlgItemText(IDC_PAGE_SHARPEN_VALUE, shown);
  EXPECT_STREQ(shown, off) << "0 shows the text for off";
}

TEST_F(PageBase, NoSharpenRangeDisablesTheSlider) {
  // Replaces the contents of the set the page already points to. It has to happen before Open,
  // because the controls are set up from these limits.
  set_ = MakeOptionSet(8, 0, 0);
  // Lies outside the range 0 to 0, so the page has to fall back to 0 both in its own value and in
  // the option set.
  page_.SetSharpening(3);
  Open();
  EXPECT_EQ(page_.GetSharpening(), 0);
  EXPECT_EQ(set_.GetSharpen().GetValue(), 0);
  for (int id : {IDC_PAGE_SHARPEN_SLIDER, IDC_PAGE_SHARPEN_SOFT, IDC_PAGE_SHARPEN_OFF, IDC_PAGE_SHARPEN_SHARP})
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page_.m_hWnd, id))) << id;
}

TEST_F(PageBase, DespeckleMessages) {
  // Passed by reference as the size known so far. An equal size ends the call silently; a
  // different one is stored here and then announced, first the size itself and then the general
  // change message.
  int size = 3;
  page_.SetDespeckleSize(3, size);
  EXPECT_TRUE(owner_.received.empty()) << "an unchanged size sends nothing";
  page_.SetDespeckleSize(5, size);
  EXPECT_EQ(size, 5);
  ASSERT_EQ(owner_.received.size(), 2u);
  EXPECT_EQ(owner_.received[0].message, static_cast<UINT>(kPageDespeckleSize));
  EXPECT_EQ(owner_.received[0].wParam, 5u);
  EXPECT_EQ(owner_.received[1].message, static_cast<UINT>(kPageValuesChanged));

  Open();
  struct Case {
    UINT holes;
    UINT despeckle;
    bool enabled;
  };
  const Case cases[] = {{BST_UNCHECKED, BST_UNCHECKED, false}, {BST_CHECKED, BST_UNCHECKED, true},
                        {BST_UNCHECKED, BST_CHECKED, true}, {BST_CHECKED, BST_CHECKED, true}};
  for (const Case& c : cases) {
    owner_.received.clear();
    page_.CheckDlgButton(IDC_PAGE_HOLE_FILLING_ON, c.holes);
    page_.CheckDlgButton(IDC_PAGE_DESPECKLE_ON, c.despeckle);
    // Called directly, since CheckDlgButton sends no click. It posts both switches in one message,
    // hole filling in wParam and despeckle in lParam, and enables the size field when at least one
    // of them is on, because both use that size.
    page_.UpdateDespeckleControls();
    const auto switches = owner_.Of(kPageDespeckleSwitches);
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0].wParam, c.holes == BST_CHECKED ? 1u : 0u);
    EXPECT_EQ(switches[0].lParam, c.despeckle == BST_CHECKED ? 1 : 0);
    EXPECT_EQ(Changes(), 1u);
    EXPECT_EQ(::IsWindowEnabled(::GetDlgItem(page_.m_hWnd, IDC_PAGE_DESPECKLE_SIZE)) != 0, c.enabled);
  }
}

TEST_F(PageBase, ApertureCardCentring) {
  struct Case {
    LONG y;
    LONG length;
    int card;
    LONG newY;
  };
  // With the card flag the window is centred within 1984 units of 1/1200: y grows by (1984 -
  // length) / 2, so length 1000 adds 492 and y 100 becomes 592. From length 1984 upwards y becomes
  // 0, whatever was asked for. Without the flag y stays as given.
  const Case cases[] = {{0, 1000, 1, 492}, {100, 1000, 1, 592}, {300, 1984, 1, 0}, {300, 3000, 1, 0},
                        {300, 1000, 0, 300}};
  for (const Case& c : cases) {
    ASSERT_EQ(page_.SetWindow(CXValue::From1200(12), CXValue::From1200(c.y), CXValue::From1200(2400),
                              CXValue::From1200(c.length), c.card),
              1);
    CXValue y, length;
    // Null is accepted for the parts that are not wanted.
    page_.GetWindow(nullptr, &y, nullptr, &length);
    EXPECT_EQ(y.To1200(), c.newY) << "y " << c.y << " length " << c.length;
    EXPECT_EQ(length.To1200(), c.length) << "the length is passed unchanged";
  }
  TestPage bare;
  EXPECT_EQ(bare.SetWindow(CXValue(1), CXValue(1), CXValue(1), CXValue(1), 0), 0) << "no option set";
}

// The first SaveWindow wins until a restore, so nested saves still lead back to the original
// window. RestoreWindow uses the kept window up, and a second restore leaves the current one
// alone.
TEST_F(PageBase, SaveAndRestoreTheWindow) {
  page_.SetWindow(CXValue::From1200(10), CXValue::From1200(20), CXValue::From1200(30), CXValue::From1200(40), 0);
  page_.SaveWindow();
  page_.SetWindow(CXValue::From1200(1), CXValue::From1200(2), CXValue::From1200(3), CXValue::From1200(4), 0);
  page_.SaveWindow();  // keeps the first
  page_.RestoreWindow();
  CXValue x, y, width, length;
  page_.GetWindow(&x, &y, &width, &length);
  EXPECT_EQ(x.To1200(), 10);
  EXPECT_EQ(y.To1200(), 20);
  EXPECT_EQ(width.To1200(), 30);
  EXPECT_EQ(length.To1200(), 40);
  page_.SetWindow(CXValue::From1200(5), CXValue::From1200(5), CXValue::From1200(5), CXValue::From1200(5), 0);
  page_.RestoreWindow();
  page_.GetWindow(&x, nullptr, nullptr, nullptr);
  EXPECT_EQ(x.To1200(), 5) << "restoring without a kept window changes nothing";
}

TEST_F(PageBase, PresetsRoundTrip) {
  CScanPreset preset(1, "p", 0);
  page_.SetBlurFilter(1, 4);
  page_.SetSharpening(2);
  EXPECT_EQ(page_.StorePreset(&preset), 1);
  EXPECT_EQ(page_.MatchesPreset(&preset), 1);
  TestPage other;
  EXPECT_EQ(other.MatchesPreset(&preset), 0);
  EXPECT_EQ(other.LoadPreset(&preset), 1);
  EXPECT_EQ(other.MatchesPreset(&preset), 1);
  EXPECT_EQ(other.GetBlurSize(), 4);

  // With blur off the size does not count.
  page_.SetBlurFilter(0, 0);
  preset.SetBlurEnabled(0);
  // The page still remembers size 4 from before blur was switched off. The preset's 8 differs from
  // it, and the match holds all the same because both have blur off.
  preset.SetBlurSize(8);
  EXPECT_EQ(page_.MatchesPreset(&preset), 1);
  preset.SetSharpening(1);
  EXPECT_EQ(page_.MatchesPreset(&preset), 0);
}

TEST_F(PageBase, LogColumnsByTemplate) {
  struct Case {
    UINT templateId;
    bool blur;
    bool sharpness;
  };
  suite_test::TempFolder folder{"page-log"};
  // Blur and sharpening are set on every page below, so a column that is absent is absent because
  // of the template id and not for lack of a value.
  const Case cases[] = {{131, false, false}, {132, true, true}, {135, false, false}, {142, true, false},
                        {144, true, false},  {145, true, true}, {141, true, true}};
  for (const Case& c : cases) {
    TestPage page(c.templateId);
    page.SetBlurFilter(1, 4);
    page.SetSharpening(-1);
    // The page's record and the expected one, written side by side.
    const std::string written = folder.path() + "/page.log";
    const std::string wanted = folder.path() + "/expected.log";
    // All cases share one folder, so records of the case before are removed to keep them out of
    // the comparison.
    std::remove(written.c_str());
    std::remove(wanted.c_str());
    CBatchScanLog log;
    log.SetFileName(written.c_str());
    log.SetFullForm(TRUE);
    page.AddLogItems(&log);
    ASSERT_TRUE(log.WriteRecord());
    CBatchScanLog expected;
    expected.SetFileName(wanted.c_str());
    expected.SetFullForm(TRUE);
    if (c.blur) expected.SetEntryNumber(kLogBlurFilter, 4);
    if (c.sharpness) expected.SetEntryNumber(kLogSharpnessFilter, -1);
    ASSERT_TRUE(expected.WriteRecord());
    // Compares the whole files, so a column too many fails as surely as one that is missing.
    EXPECT_EQ(suite_test::ReadWholeFile(written), suite_test::ReadWholeFile(wanted)) << c.templateId;
  }
}

TEST_F(PageBase, EffectiveBlurWithoutScanner) {
  page_.SetBlurFilter(0, 0);
  EXPECT_EQ(page_.GetEffectiveBlur(), 1);
  page_.SetBlurFilter(1, 8);
  EXPECT_EQ(page_.GetEffectiveBlur(), 8);
  page_.SetBlurFilter(0, 0);
  EXPECT_EQ(page_.GetBlurSize(), 8) << "switching off keeps the size";
}

// The scanner's category decides the resolution cap and the blur that is off.
struct CategoryCase {
  // The two numbers are what the page must arrive at for this kind of scanner: the horizontal
  // resolution after a request for 3000, and the effective blur while blur is switched off.
  pf::aspi::ScannerPreset preset;
  int xResolution;
  int blurOff;
};

class PageOnScanner : public scan_machine_test::ScannerBusTest,
                      public ::testing::WithParamInterface<CategoryCase> {};

TEST_P(PageOnScanner, ResolutionAndBlurByCategory) {
  FindScanners({3}, GetParam().preset);
  // Here set_ is the scanner set of the bus fixture, not an option set as in PageBase.
  CScannerEntry entry((*set_)[0]);
  TestPage page;
  ASSERT_EQ(page.Attach(&entry), 1);
  CString name;
  page.GetScannerName(name);
  EXPECT_STRNE(name, "Unknown scanner") << "the product id names the section";
  CSBasicOptionSet set = MakeOptionSet(8, 0, 0);
  // Handed over after Attach so that the page works with the test's wide limits. A horizontal
  // value of 1680 is then a cap the page takes from the scanner's category, not from the range.
  page.SetOptionSet(&set);
  page.SetResolution(3000, 0);
  EXPECT_EQ(set.GetXResolution().GetValue(), GetParam().xResolution);
  EXPECT_EQ(set.GetYResolution().GetValue(), 3000);
  page.SetResolution(3000, 1);
  EXPECT_EQ(set.GetYResolution().GetValue(), 1500) << "turbo halves the vertical resolution";
  page.SetBlurFilter(0, 0);
  EXPECT_EQ(page.GetEffectiveBlur(), GetParam().blurOff);
  // Makes the page let go of the option set, which was declared after it and is therefore
  // destroyed first.
  page.Detach();
}

INSTANTIATE_TEST_SUITE_P(Categories, PageOnScanner,
                         ::testing::Values(CategoryCase{pf::aspi::ScannerPreset::Gen4Bw, 1680, 1},
                                           CategoryCase{pf::aspi::ScannerPreset::Gen4Colour, 3000, 1},
                                           CategoryCase{pf::aspi::ScannerPreset::Gen5, 3000, 0}));

}  // namespace
