// CILogDialog: the result log of batch printing and batch conversion.
//
// The window shows from construction (modeless, template 175) and collects
// the caller's lines while the caller works and polls IsAborted; DoModal then
// turns it into a modal window with the same lines, buttons and place, which
// Close ends. Lines written after DoModal has returned are ignored (-1): the
// log is for writing before DoModal. Saving the log checks the file's open,
// every write and the close, and names the file and the reason in a message
// box when one fails.
#pragma once

#include <string>
#include <vector>

#include "pf/afxwin.h"
#include "pf/ui.h"
#include "rastra_export.h"

enum : int {
  CI_DLG_LOG = 175,
  CI_IDC_LOG_LIST = 1173,
  CI_IDC_LOG_SAVE = 1001,
};

class RASTRA_API CILogDialog : public CDialog {
 public:
  explicit CILogDialog(CWnd* parent = nullptr);
  ~CILogDialog() override;

  // Appends `text` to the current line (WriteLine also ends it); the index
  // of the entry written, or -1 after DoModal.
  int Write(const char* text);
  int WriteLine(const char* text);
  void EnableClose(int enable);
  void EnableAbort(int enable);
  void EnableSave(int enable);
  // 1 once Abort was pressed (or the dialog was cancelled).
  int IsAborted() const { return m_aborted; }
  INT_PTR DoModal() override;

  // The log's entries.
  const std::vector<std::string>& Lines() const { return m_lines; }
  // Writes the entries into `path`, one line each; false (after a message
  // box naming the file and the reason) when the file cannot be written.
  bool SaveTo(const char* path);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The save button: asks for a file ("log.txt" proposed) and saves there.
  virtual void OnSaveButton();

 private:
  enum class Phase { Modeless, Modal, Done };
  int Append(const char* text, bool endLine);
  void ApplyButtons();

  std::vector<std::string> m_lines;
  int m_aborted = 0;
  bool m_lineComplete = true;
  int m_showClose = 0, m_showAbort = 0, m_showSave = 0;
  WINDOWPLACEMENT m_placement{};
  bool m_placementValid = false;
  Phase m_phase = Phase::Modeless;
};
