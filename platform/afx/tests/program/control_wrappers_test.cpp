// The control wrappers: controls made through them on a dialog, and what
// their members do to the control, read back through the control's own
// messages.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "afx_test_ids.h"
#include "afx_test_support.h"
#include "pf/afxcmn.h"

namespace {

constexpr UINT kCloneId = 1065;
constexpr UINT kZoomId = 3119;

std::string ClassOf(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

CRect ClientRectOfChild(const CWnd& parent, const CWnd& child) {
  CRect rect;
  child.GetWindowRect(&rect);
  parent.ScreenToClient(&rect);
  return rect;
}

// The values dialog, noting the commands its controls send.
class HostDialog : public CDialog {
 public:
  HostDialog() : CDialog(IDD_VALUES) {}
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
    return CDialog::OnCommand(wParam, lParam);
  }
  std::vector<std::pair<int, int>> commands;
};

class ControlWrappers : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dialog_.Create(IDD_VALUES)); }
  void TearDown() override {
    if (dialog_.m_hWnd) dialog_.DestroyWindow();
  }
  void Click(HWND window) {
    PfPostInputMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    PfPostInputMessage(window, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    Pump();
  }
  void Type(CWnd& window, const std::string& text) {
    window.SetFocus();
    for (const char c : text) {
      PfPostInputMessage(window.m_hWnd, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 1);
    }
    Pump();
  }

  HostDialog dialog_;
};

// ---------------------------------------------------------------------------
// CButton

// An owner-drawn button that draws itself through the parent's reflection.
class DrawnButton : public CButton {
 public:
  void DrawItem(LPDRAWITEMSTRUCT item) override { drawn.push_back(item->CtlID); }
  std::vector<UINT> drawn;
};

TEST_F(ControlWrappers, ButtonCreateMakesAChildPushButtonBesideOkThatTellsTheDialog) {
  // As a sheet adds a button of OK's size on OK's row, with OK's font; the
  // style does not say WS_CHILD, the framework adds it.
  CWnd* ok = dialog_.GetDlgItem(IDOK);
  ASSERT_NE(ok, nullptr);
  const CRect okRect = ClientRectOfChild(dialog_, *ok);
  const CRect rect(10, okRect.top, 10 + okRect.Width(), okRect.bottom);
  CButton clone;
  ASSERT_TRUE(clone.Create("複製", WS_VISIBLE | BS_PUSHBUTTON, rect, &dialog_, kCloneId));
  clone.SetFont(ok->GetFont());

  EXPECT_EQ(ClassOf(clone.m_hWnd), WC_BUTTONA);
  EXPECT_EQ(TextOf(clone.m_hWnd), "複製");
  EXPECT_EQ(clone.GetStyle() & (WS_CHILD | WS_VISIBLE | BS_TYPEMASK), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON);
  EXPECT_EQ(clone.GetDlgCtrlID(), static_cast<int>(kCloneId));
  EXPECT_EQ(::GetParent(clone.m_hWnd), dialog_.m_hWnd);
  EXPECT_EQ(ClientRectOfChild(dialog_, clone), rect);
  EXPECT_EQ(clone.SendMessage(WM_GETFONT), ok->SendMessage(WM_GETFONT));
  // The dialog finds the object that made the button, not a temporary one.
  EXPECT_EQ(dialog_.GetDlgItem(kCloneId), &clone);
  EXPECT_EQ(CWnd::FromHandlePermanent(clone.m_hWnd), &clone);

  // The dialog's first field has had the focus since it opened and tells
  // the dialog when the click takes it: the button's own word is BN_CLICKED.
  Click(clone.m_hWnd);
  std::vector<std::pair<int, int>> fromClone;
  for (const auto& command : dialog_.commands) {
    if (command.first == static_cast<int>(kCloneId)) fromClone.push_back(command);
  }
  EXPECT_EQ(fromClone, (std::vector<std::pair<int, int>>{{kCloneId, BN_CLICKED}}));
}

TEST_F(ControlWrappers, ButtonCreatedOwnerDrawnDrawsItselfThroughTheParentsReflection) {
  DrawnButton button;
  ASSERT_TRUE(button.Create("", WS_VISIBLE | BS_OWNERDRAW, CRect(10, 80, 60, 100), &dialog_, kCloneId));
  dialog_.ShowWindow(SW_SHOW);
  button.Invalidate();
  button.UpdateWindow();
  Pump();
  ASSERT_FALSE(button.drawn.empty()) << "the button never drew";
  EXPECT_EQ(button.drawn.front(), kCloneId);
}

// ---------------------------------------------------------------------------
// CComboBox

TEST_F(ControlWrappers, ComboBoxCreateMakesAChildDropDownListWhoseRectangleHoldsTheList) {
  // As a toolbar puts its zoom list in place of a button: the rectangle's
  // height is the dropped list's; the field keeps its own.
  const CRect rect(10, 10, 110, 10 + 22 + 200);
  CComboBox zoom;
  ASSERT_TRUE(zoom.Create(CBS_DROPDOWNLIST | CBS_AUTOHSCROLL | CBS_HASSTRINGS, rect, &dialog_, kZoomId));

  EXPECT_EQ(ClassOf(zoom.m_hWnd), WC_COMBOBOXA);
  EXPECT_EQ(zoom.GetStyle() & (WS_CHILD | WS_VISIBLE | 0x3), WS_CHILD | CBS_DROPDOWNLIST);
  EXPECT_EQ(zoom.GetDlgCtrlID(), static_cast<int>(kZoomId));
  EXPECT_EQ(::GetParent(zoom.m_hWnd), dialog_.m_hWnd);
  EXPECT_EQ(::GetWindow(zoom.m_hWnd, GW_CHILD), nullptr) << "a drop-down list has no edit field";
  EXPECT_EQ(CWnd::FromHandlePermanent(zoom.m_hWnd), &zoom);
  const CRect field = ClientRectOfChild(dialog_, zoom);
  EXPECT_EQ(field.TopLeft(), rect.TopLeft());
  EXPECT_EQ(field.Width(), rect.Width());
  EXPECT_LT(field.Height(), rect.Height());
  RECT dropped{};
  zoom.SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  EXPECT_EQ(dropped.bottom - dropped.top, rect.Height());
}

TEST_F(ControlWrappers, ComboBoxItemDataStaysWithItsItem) {
  CComboBox zoom;
  ASSERT_TRUE(zoom.Create(WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS, CRect(10, 10, 110, 200), &dialog_, kZoomId));
  // The zoom list: each entry carries its percentage, "Whole image" the
  // error value, the current zoom 1.
  const std::vector<std::pair<const char*, DWORD_PTR>> entries = {
      {"10%", 10},   {"25%", 25},   {"50%", 50},   {"100%", 100},
      {"200%", 200}, {"400%", 400}, {"800%", 800}, {"1600%", 1600},
      {"Whole image", static_cast<DWORD_PTR>(-1)}, {"   0%", 1}};
  for (const auto& [text, data] : entries) {
    const int index = zoom.AddString(text);
    ASSERT_GE(index, 0) << text;
    EXPECT_NE(zoom.SetItemData(index, data), CB_ERR) << text;
  }
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    EXPECT_EQ(zoom.GetItemData(i), entries[static_cast<std::size_t>(i)].second) << entries[static_cast<std::size_t>(i)].first;
  }
  EXPECT_EQ(static_cast<int>(zoom.GetItemData(8)), -1);

  // The current zoom's entry rewritten: the last one deleted, a new one
  // added with data 0; the others keep theirs.
  const int last = zoom.GetCount() - 1;
  ASSERT_GT(zoom.DeleteString(static_cast<UINT>(last)), 0);
  const int added = zoom.AddString("200%");
  ASSERT_EQ(added, last);
  ASSERT_NE(zoom.SetItemData(added, 0), CB_ERR);
  zoom.SetCurSel(added);
  EXPECT_EQ(zoom.GetItemData(zoom.GetCurSel()), 0u);
  EXPECT_EQ(zoom.GetItemData(4), 200u);
  EXPECT_EQ(zoom.GetItemData(7), 1600u);

  // Nothing selected: the framework's error value, which reads as -1.
  zoom.SetCurSel(-1);
  ASSERT_EQ(zoom.GetCurSel(), CB_ERR);
  EXPECT_EQ(static_cast<int>(zoom.GetItemData(zoom.GetCurSel())), CB_ERR);
  EXPECT_EQ(zoom.SetItemData(zoom.GetCount(), 5), CB_ERR);
}

TEST_F(ControlWrappers, ComboBoxItemDataFollowsItsItemIntoSortedPlaceAndKeepsAPointer) {
  CComboBox formats;
  ASSERT_TRUE(formats.Create(CBS_DROPDOWNLIST | CBS_SORT | CBS_HASSTRINGS, CRect(10, 10, 110, 200), &dialog_, 300));
  // Entries carrying pointers to their records: the data, not the index,
  // identifies the record after later entries sort in before it.
  struct Record {
    const char* name;
  };
  const Record tiff{"TIFF"}, bmp{"BMP"}, cals{"CALS"};
  for (const Record* record : {&tiff, &bmp, &cals}) {
    const int index = formats.AddString(record->name);
    ASSERT_GE(index, 0);
    ASSERT_NE(formats.SetItemData(index, reinterpret_cast<DWORD_PTR>(record)), CB_ERR);
  }
  ASSERT_EQ(formats.GetCount(), 3);
  for (int i = 0; i < 3; ++i) {
    CString text;
    formats.GetLBText(i, text);
    const Record* expected = nullptr;
    for (const Record* record : {&tiff, &bmp, &cals}) {
      if (std::string(text) == record->name) expected = record;
    }
    ASSERT_NE(expected, nullptr) << "entry " << i << " is " << text;
    EXPECT_EQ(formats.GetItemData(i), reinterpret_cast<DWORD_PTR>(expected)) << text;
  }
  // All of a pointer's bits come back.
  constexpr DWORD_PTR wide = static_cast<DWORD_PTR>(UINTPTR_MAX) - 0x0F0F0F0Fu;
  ASSERT_NE(formats.SetItemData(1, wide), CB_ERR);
  EXPECT_EQ(formats.GetItemData(1), wide);
}

// ---------------------------------------------------------------------------
// CEdit

TEST_F(ControlWrappers, EditSetReadOnlyRefusesTypingUntilTurnedOff) {
  CEdit* edit = static_cast<CEdit*>(dialog_.GetDlgItem(IDC_NAME));
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(edit->IsKindOf(RUNTIME_CLASS(CEdit)));
  edit->SetWindowText("12");
  struct Step {
    const char* what;
    BOOL readOnly;
    bool useDefault;
    const char* textAfterTyping;
  };
  const Step steps[] = {
      {"read-only by default", TRUE, true, "12"},
      {"read-only again", TRUE, false, "12"},
      {"writable", FALSE, false, "12ab"},
      {"read-only after writing", TRUE, false, "12ab"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    EXPECT_TRUE(step.useDefault ? edit->SetReadOnly() : edit->SetReadOnly(step.readOnly));
    EXPECT_EQ((edit->GetStyle() & ES_READONLY) != 0, step.readOnly != FALSE);
    const int end = static_cast<int>(TextOf(edit->m_hWnd).size());
    edit->SetSel(end, end);
    Type(*edit, "ab");
    EXPECT_EQ(TextOf(edit->m_hWnd), step.textAfterTyping);
  }
  // The program still sets the text of a read-only field.
  edit->SetWindowText("x");
  EXPECT_EQ(TextOf(edit->m_hWnd), "x");
}

// ---------------------------------------------------------------------------
// CProgressCtrl

TEST_F(ControlWrappers, ProgressSetRangeGivesTheBarItsRange) {
  HWND hwnd = ::CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, 10, 80, 150, 12, dialog_.m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(294)), nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  auto* bar = static_cast<CProgressCtrl*>(dialog_.GetDlgItem(294));
  ASSERT_TRUE(bar->IsKindOf(RUNTIME_CLASS(CProgressCtrl)));
  struct Case {
    short lower, upper;
  };
  const Case cases[] = {{0, 100}, {0, 1}, {0, 7000}, {10, 500}, {0, 32767}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lower) + ".." + std::to_string(c.upper));
    bar->SetRange(c.lower, c.upper);
    PBRANGE range{-1, -1};
    bar->SendMessage(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.iLow, c.lower);
    EXPECT_EQ(range.iHigh, c.upper);
    // The bar fills at the top of the range and goes no further.
    bar->SendMessage(PBM_SETPOS, static_cast<WPARAM>(c.upper));
    EXPECT_EQ(bar->SendMessage(PBM_GETPOS), c.upper);
    bar->SendMessage(PBM_SETPOS, static_cast<WPARAM>(c.upper) + 1);
    EXPECT_EQ(bar->SendMessage(PBM_GETPOS), c.upper);
    bar->SendMessage(PBM_SETPOS, static_cast<WPARAM>(c.lower));
    EXPECT_EQ(bar->SendMessage(PBM_GETPOS), c.lower);
  }
}

}  // namespace
