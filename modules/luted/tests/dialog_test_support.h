// What the dialog tests of luted share: the image library's dialog script
// (scripted dialogs, clicks, looks at the controls) and typing into edits.
#pragma once

#include "dialog_script.h"

namespace luted_test {

using dialog_script::Checked;
using dialog_script::Click;
using dialog_script::Enabled;
using dialog_script::ItemText;
using dialog_script::PostCommand;
using dialog_script::Scripted;

// Types a text into an edit: the text is set and the dialog told of the
// change.
void TypeText(HWND dialog, int id, const char* text);
// The edit loses the focus.
void LeaveEdit(HWND dialog, int id);

}  // namespace luted_test
