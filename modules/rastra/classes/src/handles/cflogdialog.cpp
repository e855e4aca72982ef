// The log dialog's handle.
#include "rastra_cflogdialog.h"

#include "rastra_logdialog.h"

CFLogDialog::CFLogDialog(void* dialog) : m_dialog(static_cast<CILogDialog*>(dialog)) {}

// Deleting a null dialog does nothing, so a handle without a dialog can be destroyed like any
// other.
CFLogDialog::~CFLogDialog() { delete m_dialog; }

// Without a dialog the writing calls and DoModal return -1, and the Enable calls do nothing.
int CFLogDialog::Write(char* text) { return m_dialog ? m_dialog->Write(text) : -1; }

int CFLogDialog::WriteLine(char* text) { return m_dialog ? m_dialog->WriteLine(text) : -1; }

void CFLogDialog::EnableClose(int enable) {
  if (m_dialog) m_dialog->EnableClose(enable);
}

void CFLogDialog::EnableAbort(int enable) {
  if (m_dialog) m_dialog->EnableAbort(enable);
}

void CFLogDialog::EnableSave(int enable) {
  if (m_dialog) m_dialog->EnableSave(enable);
}

// A missing dialog counts as not aborted, so a loop that polls this carries on.
int CFLogDialog::IsAborted() { return m_dialog ? m_dialog->IsAborted() : 0; }

int CFLogDialog::DoModal() { return m_dialog ? static_cast<int>(m_dialog->DoModal()) : -1; }
