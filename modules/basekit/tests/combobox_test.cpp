/*
 * Checks the placeholder entry of a combo box, first as bare rules on a list in memory, then
 * through a real control in a dialog. The rule tests drive ComboPlaceholder against FakeList and
 * compare items, selection and results. The window tests send the notifications a parent would
 * get, and also cover the read-only state and the colours.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combo_rules.h"

namespace {

using basekit::ComboPlaceholder;

// A list as the combo box keeps it: items in order, one selection.
class FakeList : public basekit::ComboList {
 public:
  // Gives the new item's index, or -2 when refusing, the value of CB_ERRSPACE.
  int AddItem(const char* text) override {
    if (refuseAdd) return -2;
    items.emplace_back(text);
    return static_cast<int>(items.size() - 1);
  }
  // Gives the number of items left, as CB_DELETESTRING does, or -1 for an index past the end. The
  // selection stays on its item: with 2 selected, deleting 0 makes it 1, and deleting 2 itself
  // clears it to -1.
  int DeleteItem(unsigned index) override {
    if (index >= items.size()) return -1;
    items.erase(items.begin() + index);
    if (selected == static_cast<int>(index)) selected = -1;
    // A selection just cleared to -1 is below any index, so it is not moved a second time.
    if (selected > static_cast<int>(index)) --selected;
    return static_cast<int>(items.size());
  }
  void SelectItem(int index) override { selected = index; }
  int SelectedItem() override { return selected; }
  void CloseList() override { ++closed; }

  std::vector<std::string> items;
  int selected = -1;
  int closed = 0;
  bool refuseAdd = false;
};

TEST(ComboRules, PlaceholderIsAddedSelectedAndShown) {
  FakeList list;
  list.items = {"A4", "A3"};
  ComboPlaceholder placeholder;
  EXPECT_EQ(placeholder.Text(), "XXX");
  placeholder.SetText("(none)");
  EXPECT_TRUE(placeholder.Show(list));
  EXPECT_EQ(list.items, (std::vector<std::string>{"A4", "A3", "(none)"}));
  EXPECT_EQ(list.selected, 2);
  EXPECT_EQ(list.closed, 1);
  EXPECT_TRUE(placeholder.Shown());
  EXPECT_TRUE(placeholder.Show(list));
  EXPECT_EQ(list.items.size(), 3u) << "added once";

  // A list that takes no more items must not leave the placeholder marked as shown.
  FakeList full;
  full.refuseAdd = true;
  ComboPlaceholder refused;
  EXPECT_FALSE(refused.Show(full));
  EXPECT_FALSE(refused.Shown());
}

TEST(ComboRules, DeletingKeepsThePlaceholderOutOfTheWay) {
  FakeList list;
  list.items = {"A4"};
  ComboPlaceholder placeholder;
  placeholder.Show(list);  // "XXX" at 1
  list.AddItem("A3");      // the caller's item at 2, behind the placeholder
  list.AddItem("A2");      // at 3

  EXPECT_EQ(placeholder.Delete(list, 1), ComboPlaceholder::kRefused) << "the placeholder's own index";
  EXPECT_EQ(list.items.size(), 4u);

  // The list is A4, XXX, A3, A2 and the caller's index counts the placeholder. Taking XXX out
  // without adjusting the index would make 2 mean A2. The result 2 counts A4 and A2 but not the
  // placeholder.
  EXPECT_EQ(placeholder.Delete(list, 2), 2) << "A3 goes, not A2";
  EXPECT_EQ(list.items, (std::vector<std::string>{"A4", "A2", "XXX"}));
  EXPECT_EQ(list.selected, 2) << "shown again";

  // Only A2 is left beside the placeholder, so the count is 1.
  EXPECT_EQ(placeholder.Delete(list, 0), 1);
  EXPECT_EQ(list.items, (std::vector<std::string>{"A2", "XXX"}));

  // A placeholder that was never shown leaves indexes and counts as the list has them.
  ComboPlaceholder none;
  FakeList plain;
  plain.items = {"x", "y"};
  EXPECT_EQ(none.Delete(plain, 0), 1);
  EXPECT_EQ(plain.items, (std::vector<std::string>{"y"}));
}

TEST(ComboRules, OpeningTakesThePlaceholderOutAndClosingDecides) {
  FakeList list;
  list.items = {"A4", "A3"};
  ComboPlaceholder placeholder;
  placeholder.Show(list);
  // Show had selected the placeholder at 2, so its removal leaves the fake list with no selection,
  // which the next closing reads as no choice.
  placeholder.ListOpening(list);
  EXPECT_EQ(list.items, (std::vector<std::string>{"A4", "A3"}));
  EXPECT_EQ(placeholder.Index(), ComboPlaceholder::kNotInList);
  placeholder.ListClosed(list);  // nothing chosen
  EXPECT_EQ(list.items, (std::vector<std::string>{"A4", "A3", "XXX"}));
  EXPECT_TRUE(placeholder.Shown());

  placeholder.ListOpening(list);
  // Stands for the user picking A3 while the list is open.
  list.SelectItem(1);
  placeholder.ListClosed(list);
  EXPECT_FALSE(placeholder.Shown());
  EXPECT_EQ(list.items, (std::vector<std::string>{"A4", "A3"}));
  placeholder.ListClosed(list);
  EXPECT_EQ(list.items.size(), 2u) << "not shown: closing changes nothing";

  placeholder.Reset();
  EXPECT_EQ(placeholder.Text(), "XXX");
  EXPECT_FALSE(placeholder.Shown());
}

}  // namespace

#include "basekit_combobox.h"
#include "window_test_support.h"

namespace {

// A dialog with one drop-down combo box, taken over by a CXComboBox. The CBS_DROPDOWN style
// matters, since it gives the box the edit field that the tests look at.
class ComboField : public ::testing::Test {
 protected:
  void SetUp() override {
    // The id 20 is also the one the tests put into their WM_COMMAND notifications.
    template_.Add(20, "COMBOBOX", "", CBS_DROPDOWN | WS_VSCROLL, 10, 10, 80, 60);
    ASSERT_TRUE(dialog_.CreateIndirect(template_.Get()));
    ASSERT_TRUE(combo_.SubclassDlgItem(20, &dialog_));
  }
  void TearDown() override {
    dialog_.DestroyWindow();
    // Empties the queue so that no message left over from this window reaches the next test.
    DrainMessages();
  }
  HWND EditField() const { return ::GetWindow(combo_.m_hWnd, GW_CHILD); }
  bool EditReadOnly() const { return (GetWindowLongA(EditField(), GWL_STYLE) & ES_READONLY) != 0; }
  std::string Item(int i) const {
    CString text;
    combo_.GetLBText(i, text);
    return static_cast<const char*>(text);
  }

  TestTemplate template_{"Combo", 120, 80};
  CDialog dialog_;
  CXComboBox combo_;
};

TEST_F(ComboField, PlaceholderIndexIsRefusedAndTheOthersMeanWhatTheySay) {
  combo_.AddString("A4");
  CString text("(none)");
  combo_.SetDefaultText(&text);
  EXPECT_EQ(combo_.ShowDefaultText(), 1);
  // Added behind the placeholder, so A4 is 0, the placeholder 1 and A3 2.
  combo_.AddString("A3");
  ASSERT_EQ(combo_.GetCount(), 3);
  EXPECT_EQ(combo_.GetCurSel(), 1);
  EXPECT_EQ(combo_.DeleteString(1), -1);
  EXPECT_EQ(combo_.GetCount(), 3) << "nothing deleted";
  combo_.DeleteString(2);
  ASSERT_EQ(combo_.GetCount(), 2);
  EXPECT_EQ(Item(0), "A4") << "A3 went, the item the caller named";
  EXPECT_EQ(Item(1), "(none)");
  EXPECT_TRUE(combo_.IsDefaultTextShown());

  // Opening the list takes the placeholder out; closing it without a choice
  // puts it back.
  dialog_.SendMessage(WM_COMMAND, MAKEWPARAM(20, CBN_DROPDOWN), reinterpret_cast<LPARAM>(combo_.m_hWnd));
  EXPECT_EQ(combo_.GetCount(), 1);
  // Makes sure that nothing is selected when the closing notification arrives, whatever the
  // control did on its own.
  combo_.SetCurSel(-1);
  dialog_.SendMessage(WM_COMMAND, MAKEWPARAM(20, CBN_CLOSEUP), reinterpret_cast<LPARAM>(combo_.m_hWnd));
  EXPECT_EQ(combo_.GetCount(), 2);
  EXPECT_EQ(combo_.GetCurSel(), 1);

  combo_.ResetContent();
  EXPECT_EQ(combo_.GetCount(), 0);
  // Resetting the content also drops the text "(none)" set above.
  combo_.GetDefaultText(&text);
  EXPECT_STREQ(text, "XXX");
  EXPECT_FALSE(combo_.IsDefaultTextShown());
}

TEST_F(ComboField, ReadOnlyKeepsTheEditFieldEnabled) {
  ASSERT_NE(EditField(), nullptr);
  EXPECT_FALSE(EditReadOnly());
  combo_.SetReadOnly(1);
  // Read-only is done by the edit field's style and not by disabling it, so its text can still be
  // selected and copied.
  EXPECT_TRUE(IsWindowEnabled(EditField()));
  EXPECT_TRUE(EditReadOnly());
  combo_.SetReadOnly(0);
  EXPECT_FALSE(EditReadOnly());
  combo_.EnableWindow(FALSE);
  EXPECT_TRUE(IsWindowEnabled(EditField()));
  EXPECT_TRUE(EditReadOnly()) << "a disabled box is read-only";
  combo_.EnableWindow(TRUE);
  EXPECT_FALSE(EditReadOnly());
}

TEST_F(ComboField, ColoursFollowTheEnabledState) {
  // The first argument is the text colour and the second the background, as the device context
  // shows below.
  combo_.SetEnabledColor(0x112233, 0x445566);
  combo_.SetDisabledColor(0x778899, 0xAABBCC);
  CClientDC dc(&combo_);
  EXPECT_NE(combo_.CtlColor(&dc, CTLCOLOR_EDIT), nullptr);
  EXPECT_EQ(dc.GetTextColor(), 0x112233u);
  EXPECT_EQ(dc.GetBkColor(), 0x445566u);
  combo_.EnableWindow(FALSE);
  // The same choice of colours has to hold when the message arrives for the edit field as a child
  // of the box.
  combo_.OnCtlColor(&dc, CWnd::FromHandle(EditField()), CTLCOLOR_EDIT);
  EXPECT_EQ(dc.GetTextColor(), 0x778899u);
  EXPECT_EQ(dc.GetBkColor(), 0xAABBCCu);
}

}  // namespace
