/*
 * Finds radio buttons that stand alone in their group and turns them into a compile error.
 * LoneRadioButtons splits a dialog's controls, in script order, into groups and counts the radio
 * buttons in each; CheckRadioGroups runs it over the module and throws for the first dialog with a
 * result.
 */
#include "rc_checks.h"

#include <cctype>
#include <cstdint>

namespace pfrc {
namespace {

// The window layer's style bits (pf/ui.h, pf/controls.h), as the scripts'
// own defines spell them (rc_builtin.cpp).
constexpr std::uint32_t kGroupStyle = 0x00020000;     // WS_GROUP
// The button type is a number in the low four bits, not a set of flags, so it is masked out and
// compared whole: 0x00010009 gives 9, an automatic radio button.
constexpr std::uint32_t kButtonTypeMask = 0x000F;     // BS_TYPEMASK
constexpr std::uint32_t kRadioButton = 0x0004;        // BS_RADIOBUTTON
constexpr std::uint32_t kAutoRadioButton = 0x0009;    // BS_AUTORADIOBUTTON

bool IsRadioButton(const DialogItem& item) {
  std::string lower = item.className;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::uint32_t type = item.style & kButtonTypeMask;
  return lower == "button" && (type == kRadioButton || type == kAutoRadioButton);
}

}  // namespace

std::vector<std::string> LoneRadioButtons(const Dialog& dialog) {
  std::vector<std::string> lone;
  const std::size_t count = dialog.items.size();
  std::size_t start = 0;
  for (std::size_t i = 0; i <= count; ++i) {
    // The end of the list closes the last group, and is tested first so that items[count] is never
    // read. `i > start` keeps a group's own opening mark from closing it at once. With radio,
    // radio, marked label, radio, the groups are items 0-1 and 2-3, and the last radio button is
    // reported.
    const bool groupEnds = i == count || (i > start && (dialog.items[i].style & kGroupStyle) != 0);
    if (!groupEnds) continue;
    std::vector<std::int32_t> radios;
    for (std::size_t k = start; k < i; ++k)
      if (IsRadioButton(dialog.items[k])) radios.push_back(dialog.items[k].id);
    if (radios.size() == 1)
      lone.push_back("dialog " + std::to_string(dialog.id) + ": radio button " + std::to_string(radios[0]));
    start = i;
  }
  return lone;
}

void CheckRadioGroups(const ResourceModule& module) {
  for (const Dialog& dialog : module.dialogs) {
    const std::vector<std::string> lone = LoneRadioButtons(dialog);
    if (lone.empty()) continue;
    std::string names;
    for (const std::string& one : lone) names += (names.empty() ? "" : ", ") + one;
    // The error carries the position of the dialog, not of the button, so the message has to name
    // the buttons.
    throw ScriptError(dialog.where,
                      names + (lone.size() == 1 ? " is" : " are") +
                          " alone in its group: a control marked WS_GROUP after the first radio button of the "
                          "choice cuts it from the others (a label has the mark unless the script says NOT WS_GROUP)");
  }
}

}  // namespace pfrc
