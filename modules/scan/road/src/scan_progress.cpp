/*
 * Runs a progress window that advances by the lines counted since its last update. CountLine adds
 * to an atomic counter and posts a message as the count leaves zero; OnLinesCounted takes the
 * whole count and steps the window once.
 */
#include "scan_progress.h"

#include "scan_road_ids.h"

void CScanProgress::Open(int stringId, int range) {
  Close();
  m_counted.store(0);
  if (!m_owner.CreateProgressWindow(stringId, range)) return;
  m_open = true;
  m_owner.EnableControlWindow(false);
}

void CScanProgress::Close() {
  if (!m_open) return;
  m_open = false;
  m_owner.DestroyProgressWindow();
  m_owner.EnableControlWindow(true);
}

void CScanProgress::CountLine() {
  // Three lines counted before the message is handled cost one post, and the window then steps by
  // 3.
  if (m_counted.fetch_add(1) != 0) return;
  const HWND window = m_window.load();
  if (window) ::PostMessageA(window, kProgressLinesCounted, 0, 0);
}

void CScanProgress::OnLinesCounted() {
  const int lines = m_counted.exchange(0);
  if (m_open && lines > 0) m_owner.StepProgressWindow(lines);
}
