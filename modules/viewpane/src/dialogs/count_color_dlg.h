// The colour-count dialog: counts the distinct colours of the shown image
// (or of the selection while the select tool is on) on a thread of its own,
// shows the running count twice a second, and stays open with the total
// until the operator closes it.
//
// The count runs on a copy of the view engine made here, on the window
// thread, so that the control keeps painting through its own engine. Closing
// while the count runs asks the copy's count to stop, waits for the thread
// to end and only then destroys the copy: the thread is never killed, so it
// leaves neither the copy nor a lock of the object core behind.
#pragma once

#include <cstdint>
#include <memory>

#include "pf/afxwin.h"

class CBxlViewerCtrl;

// The exit code of a counting thread that has finished its count.
constexpr DWORD COUNT_DONE = 0x34B4933C;

class CCountColorDlg : public CDialog {
 public:
  // The timer that refreshes the status line, and its period.
  static constexpr UINT_PTR kStatusTimerId = 999;
  static constexpr UINT kStatusPeriodMs = 500;

  explicit CCountColorDlg(CBxlViewerCtrl* control, CWnd* parent = nullptr);
  ~CCountColorDlg() override;

  BOOL OnInitDialog() override;
  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;

  // The colours found so far (the counting thread writes it).
  std::int32_t Count() const;
  // The counting thread has finished its count.
  bool IsDone() const;

 private:
  struct Job;
  void StartCount();
  // Stops a running count, waits for its thread and frees the copy.
  void EndCount();

  CBxlViewerCtrl* m_control;
  std::shared_ptr<Job> m_job;
  HANDLE m_thread = nullptr;
};
