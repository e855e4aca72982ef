#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combo_rules.h"

namespace {

using basekit::ComboPlaceholder;

// A list as the combo box keeps it: items in order, one selection.
class FakeList : public basekit::ComboList {
 public:
  int AddItem(const char* text) override {
    if (refuseAdd) return -2;
    items.emplace_back(text);
    return static_cast<int>(items.size() - 1);
  }
  int DeleteItem(unsigned index) override {
    if (index >= items.size()) return -1;
    items.erase(items.begin() + index);
    if (selected == static_cast<int>(index)) selected = -1;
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

  EXPECT_EQ(placeholder.Delete(list, 2), 2) << "A3 goes, not A2";
  EXPECT_EQ(list.items, (std::vector<std::string>{"A4", "A2", "XXX"}));
  EXPECT_EQ(list.selected, 2) << "shown again";

  EXPECT_EQ(placeholder.Delete(list, 0), 1);
  EXPECT_EQ(list.items, (std::vector<std::string>{"A2", "XXX"}));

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
  placeholder.ListOpening(list);
  EXPECT_EQ(list.items, (std::vector<std::string>{"A4", "A3"}));
  EXPECT_EQ(placeholder.Index(), ComboPlaceholder::kNotInList);
  placeholder.ListClosed(list);  // nothing chosen
  EXPECT_EQ(list.items, (std::vector<std::string>{"A4", "A3", "XXX"}));
  EXPECT_TRUE(placeholder.Shown());

  placeholder.ListOpening(list);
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
