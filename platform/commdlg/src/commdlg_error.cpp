// The extended error of the calling thread's last common dialog.
#include "pf/commdlg.h"

namespace {
thread_local DWORD t_lastError = 0;
}  // namespace

DWORD CommDlgExtendedError() { return t_lastError; }

void PfCommDlgSetError(DWORD code) { t_lastError = code; }
