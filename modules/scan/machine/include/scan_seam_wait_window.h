// The modeless window that asks the operator to wait while the scanner warms
// up or adjusts its cameras. The holder makes it through a factory, so that
// tests run without windows; the control's factory makes the real one.
#pragma once

#include <functional>
#include <memory>

#include "pf/afxwin.h"

class CScanWaitWindowSeam {
 public:
  CScanWaitWindowSeam() = default;
  CScanWaitWindowSeam(const CScanWaitWindowSeam&) = delete;
  CScanWaitWindowSeam& operator=(const CScanWaitWindowSeam&) = delete;
  virtual ~CScanWaitWindowSeam();

  // Creates the window modeless; FALSE when it cannot be made.
  virtual BOOL Create() = 0;
  // Centres the window over the parent of `window` (over the screen
  // without one).
  virtual void CenterOverParentOf(CWnd* window) = 0;
  // The string `stringId` of the control as the message.
  virtual void SetText(UINT stringId) = 0;
  // 0 when the clip cannot be opened.
  virtual int OpenAnimation(UINT clipId) = 0;
  virtual void ShowAnimation(int show) = 0;
  virtual void Destroy() = 0;
};

// Makes a wait window object with `parent` as its parent, or null.
using ScanWaitWindowFactory = std::function<std::unique_ptr<CScanWaitWindowSeam>(CWnd* parent)>;
