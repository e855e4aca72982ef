// Inside the common dialog layer.
#pragma once

#include <functional>

#include "pf/commdlg.h"

namespace pf_commdlg {

// Called with the frame of each file dialog, folder chooser or font dialog
// of this thread once it runs (from its modal loop), so that tests can
// script the operator. Null: nothing.
using DialogScript = std::function<void(HWND frame)>;
void SetDialogScript(DialogScript script);
void RunDialogScript(HWND frame);

// The private message a dialog posts itself to run the script.
constexpr UINT WM_PF_SCRIPT = WM_APP + 0x3C0;

}  // namespace pf_commdlg
