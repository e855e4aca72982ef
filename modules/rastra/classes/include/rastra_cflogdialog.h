#pragma once

// The exported handle of the log dialog: keeps one CILogDialog, forwards
// each call to it and deletes it with itself.

#include "rastra_export.h"

class CILogDialog;

class RASTRA_API CFLogDialog {
 public:
  // `dialog` is a CILogDialog; the handle owns it.
  explicit CFLogDialog(void* dialog);
  ~CFLogDialog();
  CFLogDialog(const CFLogDialog&) = delete;
  CFLogDialog& operator=(const CFLogDialog&) = delete;

  int Write(char* text);
  int WriteLine(char* text);
  void EnableClose(int enable);
  void EnableAbort(int enable);
  void EnableSave(int enable);
  int IsAborted();
  int DoModal();

 private:
  CILogDialog* m_dialog;
};
