/*
 * Reads a bounded run of scan lines and hands each to the automatic pre-step, or to the preview
 * and, in a data state, to the output. The first line is announced to the window thread and waited
 * on, so its delivery follows the state that the event leaves. The result tells the thread whether
 * to go on, pause briefly or stop until the next command.
 */
#include "scan_read_pass.h"

#include "scan_events.h"
#include "scan_state_queries.h"

ReadPassResult CScanReadPass::Run() {
  int lines = 0;
  for (int attempt = 0; attempt < kLinesPerReadPass; ++attempt) {
    if (m_thread.IsCommandPending()) break;
    CXStateWord state = m_owner.GetScanState();
    if (!IsReadingState(state)) break;
    const std::unique_ptr<ScanRoadLine> line = m_owner.ReadLine();
    if (!line || !line->data) {
      // A missing line ends the scan only if the input reports the end and the state accepts it;
      // otherwise it just uses up one attempt.
      if (m_owner.IsEndOfData() && IsEndOfDataReported(state)) {
        m_thread.PostEvent(evNoMoreScanData, 0);
        return ReadPassResult::kEnded;
      }
      continue;
    }
    ++lines;
    if (IsWaitingForFirstLine(state)) {
      // The event's transition runs on the window thread; the line goes on
      // in the state it left (a pause or exit ends the wait early).
      m_thread.PostEventAndWait(evLineRead, m_owner.GetLineEventWidth(*line->data));
    }
    if (!Deliver(*line->data)) {
      m_thread.PostWriteFailed();
      return ReadPassResult::kEnded;
    }
  }
  // An empty result also covers a pass that a command or a non-reading state stopped before its
  // first line.
  return lines > 0 ? ReadPassResult::kLinesRead : ReadPassResult::kEmpty;
}

bool CScanReadPass::Deliver(CIImageData& line) {
  // Read again here, because the wait for the first line may have let the window thread change it.
  const CXStateWord state = m_owner.GetScanState();
  if (IsAutoScanState(state)) {
    m_owner.FeedAutoStep(line);
    return true;
  }
  m_owner.InsertIntoPreview(line);
  if (IsScanDataState(state)) return m_owner.WriteLine(line);
  return true;
}

// The user pointer registered with this callback must be a CScanReadPass, since it is cast back
// unchecked.
void CScanReadPass::SpyLine(void* pass, CIImageData* line, int end) {
  auto& self = *static_cast<CScanReadPass*>(pass);
  if (end) {
    // The spy's caller takes no answer.
    self.m_owner.PreviewDataEnded();
    return;
  }
  if (!line) return;
  if (IsWaitingForFirstLine(self.m_owner.GetScanState())) {
    self.m_thread.PostEventAndWait(evLineRead, self.m_owner.GetLineEventWidth(*line));
  }
  self.m_owner.InsertIntoPreview(*line);
}
