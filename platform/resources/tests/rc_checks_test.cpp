// The radio group check of the resource compiler: real scripts, compiled as
// the build compiles them, with the dialog manager's defaults (a label has
// WS_GROUP unless the script takes it away).
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "rc_checks.h"
#include "rc_script.h"

namespace {

// Puts `body` into a dialog with id 7 and returns the messages about radio buttons that are alone
// in their group. The body must end in a newline, since END is appended directly.
std::vector<std::string> LoneRadiosOf(const std::string& body) {
  const std::string script = "#include <windows.h>\n7 DIALOG 0, 0, 100, 100\nBEGIN\n" + body + "END\n";
  pfrc::ScriptOptions options;
  // Only the script itself is served, so <windows.h> has to come from the headers the compiler
  // supplies.
  options.reader = [script](const std::string& path) -> std::optional<std::string> {
    if (path == "main.rc") return script;
    return std::nullopt;
  };
  const pfrc::ResourceModule module = pfrc::CompileScripts({"main.rc"}, options);
  return pfrc::LoneRadioButtons(module.dialogs.at(0));
}

TEST(RadioGroupCheck, AGroupedControlAfterTheFirstRadioButtonLeavesItAlone) {
  struct Case {
    const char* name;
    const char* body;
    std::vector<std::string> lone;
  };
  // A group runs from one control with WS_GROUP up to the next. In the second case the label ends
  // the group of button 1, while buttons 2 and 3 after it share a group, so only button 1 is
  // reported. In the fourth case the combo box cuts off button 3.
  const Case cases[] = {
      {"one group",
       "AUTORADIOBUTTON \"A\",1,0,0,10,10,WS_GROUP\nAUTORADIOBUTTON \"B\",2,0,10,10,10\n"
       "LTEXT \"after\",-1,0,20,10,10\n",
       {}},
      {"a label between them",
       "AUTORADIOBUTTON \"A\",1,0,0,10,10,WS_GROUP\nLTEXT \"Brightness:\",-1,20,0,10,10\n"
       "AUTORADIOBUTTON \"B\",2,0,10,10,10\nAUTORADIOBUTTON \"C\",3,0,20,10,10\n",
       {"dialog 7: radio button 1"}},
      {"a label that gives up its mark",
       "AUTORADIOBUTTON \"A\",1,0,0,10,10,WS_GROUP\nLTEXT \"Brightness:\",-1,20,0,10,10,NOT WS_GROUP\n"
       "AUTORADIOBUTTON \"B\",2,0,10,10,10\n",
       {}},
      {"a grouped combo box before the last one",
       "AUTORADIOBUTTON \"A\",1,0,0,10,10,WS_GROUP\nAUTORADIOBUTTON \"B\",2,0,10,10,10\n"
       "COMBOBOX 5,0,20,10,40,CBS_DROPDOWNLIST | WS_GROUP\nAUTORADIOBUTTON \"C\",3,0,30,10,10\n",
       {"dialog 7: radio button 3"}},
      {"plain radio buttons as a control statement",
       "CONTROL \"A\",1,\"Button\",BS_RADIOBUTTON | WS_GROUP,0,0,10,10\nEDITTEXT 4,0,10,10,10,WS_GROUP\n"
       "CONTROL \"B\",2,\"Button\",BS_RADIOBUTTON | WS_GROUP,0,20,10,10\n",
       {"dialog 7: radio button 1", "dialog 7: radio button 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LoneRadiosOf(c.body), c.lone);
  }
}

TEST(RadioGroupCheck, TheFirstDialogWithALoneRadioButtonIsAScriptError) {
  pfrc::ResourceModule module;
  pfrc::Dialog dialog;
  dialog.id = 170;
  dialog.where.file = "print.rc";
  dialog.where.line = 4;
  pfrc::DialogItem radio;
  radio.id = 1046;
  radio.className = "BUTTON";
  radio.style = 0x0009 | 0x00020000;  // BS_AUTORADIOBUTTON | WS_GROUP
  dialog.items.push_back(radio);
  module.dialogs.push_back(dialog);
  try {
    // The module is built by hand so that the position is known: the error must carry the line of
    // the dialog, 4.
    pfrc::CheckRadioGroups(module);
    FAIL() << "no error for a lone radio button";
  } catch (const pfrc::ScriptError& error) {
    EXPECT_EQ(error.where().line, 4);
    EXPECT_NE(error.message().find("dialog 170: radio button 1046 is alone in its group"), std::string::npos)
        << error.message();
  }
  // The copy loses WS_GROUP and so joins the group of the first button, which makes two and ends
  // the complaint.
  module.dialogs[0].items.push_back(radio);
  module.dialogs[0].items.back().style &= ~0x00020000u;
  EXPECT_NO_THROW(pfrc::CheckRadioGroups(module));
}

}  // namespace
