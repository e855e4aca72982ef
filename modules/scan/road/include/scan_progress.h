// The progress of a measuring pre-step: the read thread only counts its
// lines; the window thread moves the progress window's bar by what was
// counted, once per kProgressLinesCounted message (one is posted when the
// count leaves zero, so the messages do not pile up).
#pragma once

#include <atomic>

#include "pf/ui.h"
#include "pf/win_types.h"

// The progress window as the control shows it (dialog 268).
class CScanProgressOwner {
 public:
  virtual ~CScanProgressOwner() = default;
  // Creates the window modeless over the control, titled with the
  // application's name, with the text and the range; false when it fails.
  virtual bool CreateProgressWindow(int stringId, int range) = 0;
  virtual void StepProgressWindow(int lines) = 0;
  virtual void DestroyProgressWindow() = 0;
  // The control window is disabled while the window is open, enabled and
  // repainted when it closes.
  virtual void EnableControlWindow(bool enable) = 0;
};

class CScanProgress {
 public:
  explicit CScanProgress(CScanProgressOwner& owner) : m_owner(owner) {}

  void SetWindow(HWND window) { m_window.store(window); }
  // On the window thread: an open window is closed first.
  void Open(int stringId, int range);
  void Close();
  bool IsOpen() const { return m_open; }
  // On the read thread: one more line of the pre-step.
  void CountLine();
  // On the window thread (kProgressLinesCounted): the bar moves by the
  // lines counted since the last time.
  void OnLinesCounted();

 private:
  CScanProgressOwner& m_owner;
  std::atomic<HWND> m_window{nullptr};
  std::atomic<int> m_counted{0};
  bool m_open = false;
};
