// Every dialog template of the scan control (option pages, panel pages,
// dialogs): each radio button shares its group with another radio button. A
// group runs from a control with WS_GROUP to the next one; a label carries
// WS_GROUP unless its template takes it away, so a label between two radio
// buttons cuts them apart, and a button left alone in its group stays
// checked when another is clicked.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "pf/controls.h"
#include "pf/module_resources.h"

namespace {

bool IsButtonClass(const char* name) {
  const std::string button = "button";
  std::string lower = name ? name : "";
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == button;
}

bool IsRadio(const PfDialogItemResource& item) {
  const DWORD type = item.style & BS_TYPEMASK;
  return IsButtonClass(item.className) && (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON);
}

// "template 131: radio 1020" for each radio button that is alone in its group.
std::vector<std::string> LoneRadios(const PfDialogResource& dialog) {
  std::vector<std::string> lone;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= dialog.itemCount; ++i) {
    const bool groupEnds = i == dialog.itemCount || (i > start && (dialog.items[i].style & WS_GROUP) != 0);
    if (!groupEnds) continue;
    std::vector<int> radios;
    for (std::size_t k = start; k < i; ++k)
      if (IsRadio(dialog.items[k])) radios.push_back(dialog.items[k].id);
    if (radios.size() == 1)
      lone.push_back("template " + std::to_string(dialog.id) + ": radio " + std::to_string(radios[0]));
    start = i;
  }
  return lone;
}

TEST(TemplateRadioGroups, NoRadioButtonIsAloneInItsGroup) {
  int templates = 0, withRadios = 0;
  std::vector<std::string> lone;
  for (UINT id = 1; id <= 0xFFFF; ++id) {
    const auto* dialog = static_cast<const PfDialogResource*>(PfFindResource(PfThisModule(), PF_RT_DIALOG, id));
    if (!dialog) continue;
    ++templates;
    bool radios = false;
    for (UINT k = 0; k < dialog->itemCount; ++k) radios = radios || IsRadio(dialog->items[k]);
    if (radios) ++withRadios;
    for (std::string& found : LoneRadios(*dialog)) lone.push_back(std::move(found));
  }
  // The option pages, the panel's and the control's own dialogs.
  EXPECT_GE(templates, 20);
  EXPECT_GE(withRadios, 8);
  EXPECT_TRUE(lone.empty()) << ::testing::PrintToString(lone);
}

// The check itself: a label between two radio buttons cuts them apart,
// unless it gives up its group mark.
TEST(TemplateRadioGroups, ALabelWithItsGroupMarkCutsTwoRadioButtonsApart) {
  const PfDialogItemResource cut[] = {
      {1, "Button", "A", 0, BS_AUTORADIOBUTTON | WS_GROUP, 0, 0, 0, 0, 0, 0},
      {-1, "Static", "label", 0, WS_GROUP, 0, 0, 0, 0, 0, 0},
      {2, "Button", "B", 0, BS_AUTORADIOBUTTON, 0, 0, 0, 0, 0, 0},
      {3, "BUTTON", "C", 0, BS_AUTORADIOBUTTON, 0, 0, 0, 0, 0, 0},
  };
  PfDialogResource dialog{};
  dialog.id = 7;
  dialog.items = cut;
  dialog.itemCount = 4;
  EXPECT_EQ(LoneRadios(dialog), std::vector<std::string>{"template 7: radio 1"});
  PfDialogItemResource joined[4] = {cut[0], cut[1], cut[2], cut[3]};
  joined[1].style = 0;
  dialog.items = joined;
  EXPECT_TRUE(LoneRadios(dialog).empty());
}

}  // namespace
