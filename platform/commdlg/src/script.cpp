// The scripting seam of the layer's dialogs.
#include "commdlg_internal.h"

namespace pf_commdlg {
namespace {
thread_local DialogScript t_script;
}

void SetDialogScript(DialogScript script) { t_script = std::move(script); }

void RunDialogScript(HWND frame) {
  if (t_script) t_script(frame);
}

}  // namespace pf_commdlg
