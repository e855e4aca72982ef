// Inside the common dialog layer.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "pf/commdlg.h"
#include "pf/module_resources.h"

namespace pf_commdlg {

// Called with the frame of each file dialog, folder chooser or font dialog
// of this thread once it runs (from its modal loop), so that tests can
// script the operator. Null: nothing.
using DialogScript = std::function<void(HWND frame)>;
void SetDialogScript(DialogScript script);
void RunDialogScript(HWND frame);

// The private message a dialog posts itself to run the script.
constexpr UINT WM_PF_SCRIPT = WM_APP + 0x3C0;

// Styles of the standard labels and push buttons of the layer's frames.
constexpr DWORD kStaticStyle = WS_CHILD | WS_VISIBLE | SS_LEFT;
constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// The template of a dialog's modal frame: a captioned pop-up of `cx` by `cy`
// dialog units holding `items`, which must outlive the template.
PfDialogResource ModalFrame(const char* caption, short cx, short cy, DWORD exStyle, const PfDialogItemResource* items,
                            UINT itemCount);
template <std::size_t N>
PfDialogResource ModalFrame(const char* caption, short cx, short cy, const PfDialogItemResource (&items)[N],
                            DWORD exStyle = 0) {
  return ModalFrame(caption, cx, cy, exStyle, items, static_cast<UINT>(N));
}

// The whole text of a window or control.
std::string WindowText(HWND window);

// The file system as the file dialogs and the folder chooser see it.
bool IsFolder(const std::string& path);
bool Exists(const std::string& path);
// `path` with links and dots resolved; `path` itself when it cannot be.
std::string Resolved(const std::string& path);
// The process's current folder, "/" when it cannot be read.
std::string CurrentFolder();

}  // namespace pf_commdlg
