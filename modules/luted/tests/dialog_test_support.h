// What the dialog tests of luted share: reading and driving the controls of
// a dialog as the operator would, and a dialog subclass that runs a script
// of the test once the dialog is open.
#pragma once

#include <functional>
#include <string>

#include "pf/afxwin.h"

namespace luted_test {

std::string ItemText(HWND dialog, int id);
bool IsItemEnabled(HWND dialog, int id);
bool IsItemChecked(HWND dialog, int id);
// A click of a button, check box or radio button (its state changes and the
// dialog hears of it at once).
void Click(HWND dialog, int id);
// A button click posted to the dialog: handled by the dialog's loop, so a
// button that ends a modal dialog may be pressed this way.
void PostCommand(HWND dialog, int id);
// Types a text into an edit: the text is set and the dialog told of the
// change.
void TypeText(HWND dialog, int id, const char* text);
// The edit loses the focus.
void LeaveEdit(HWND dialog, int id);

// A dialog that runs `script` once it has been initialised.
template <class Dialog>
class Scripted : public Dialog {
 public:
  using Dialog::Dialog;
  std::function<void(Scripted*)> script;
  BOOL OnInitDialog() override {
    const BOOL result = Dialog::OnInitDialog();
    if (script) script(this);
    return result;
  }
};

}  // namespace luted_test
