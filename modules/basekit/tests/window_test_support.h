// Windows for basekit's tests (Qt runs offscreen, started before the first
// test by the program's main): plain windows whose children
// answer WM_GETDLGCODE with a code of the test's choosing, dialog templates
// built at run time, and draining the calling thread's queue.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "pf/afxwin.h"
#include "pf/module_resources.h"
#include "pf/ui.h"

// A top-level window of the test class with this title.
HWND MakeTestWindow(const char* title);
// A child of the test class that answers WM_GETDLGCODE with `dialogCode`.
HWND MakeTestChild(HWND parent, int id, UINT dialogCode, const char* text);

// What the test windows received as WM_NOTIFY with an end-of-label-edit
// record (LVN_ENDLABELEDITA).
struct LabelEdit {
  HWND to;
  WPARAM id;
  HWND from;
  UINT_PTR fromId;
  int item;
  int subItem;
  bool hasText;
  std::string text;
  int length;
};
std::vector<LabelEdit> TakeLabelEdits();

// Dispatches every message waiting for the calling thread; returns them.
std::vector<MSG> DrainMessages();

// A dialog template built at run time (dialog units).
class TestTemplate {
 public:
  TestTemplate(const char* caption, short cx, short cy);
  void Add(int id, const char* className, const char* text, DWORD style, short x, short y, short cx, short cy);
  const PfDialogResource* Get();

 private:
  std::deque<std::string> m_texts;  // stable addresses
  std::vector<PfDialogItemResource> m_items;
  std::string m_caption;
  PfDialogResource m_dialog{};
};

// A dialog with an edit field (id 10) and an OK button, the field taken
// over by a test's field object and focused.
class EditDialog {
 public:
  EditDialog();
  ~EditDialog();
  // Creates the dialog and subclasses the field; false when either fails.
  bool Open(CWnd& field);
  // Sends each character as WM_CHAR, then handles what is waiting.
  static void Type(CWnd& field, const char* keys);
  static std::string Text(const CWnd& window);

  CDialog dialog;

 private:
  TestTemplate m_template{"Edit", 120, 70};
};
