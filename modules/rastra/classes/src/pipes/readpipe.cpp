// The read pipe: the fetch loop over the input device, the flush at the
// device's end, and the hand-over of queued lines to the caller.
#include "rastra_readpipe.h"

#include <memory>

CIReadPipe::CIReadPipe(CIInputDevice* input, CIPalette* palette)
    : CIPipe(new CIFilterDQTail, palette), m_input(input) {}

CIReadPipe::~CIReadPipe() = default;

int CIReadPipe::Open() {
  m_state = kOpened;
  RequireSizing();
  return 1;
}

int CIReadPipe::TakeLine(unsigned char** buffer, CIImageData** line) { return Queue()->Get(line, buffer); }

int CIReadPipe::Read(unsigned char** buffer, CIImageData** line) {
  if (buffer) *buffer = nullptr;
  if (line) *line = nullptr;
  if (m_state < kOpened || m_state > kFlushed) return 0;
  if (!buffer || !line || !m_input) {
    SetLastError(CI_ERR_PIPE);
    return 0;
  }
  for (;;) {
    if (m_state == kFlushed) {
      // The device has ended: the filters are flushed as their lines are
      // taken, so that a filter holding a whole image (a rotation) passes
      // its lines on one at a time instead of all into the queue at once.
      // Once the flush is over the pipe reads as after a flush made at
      // once: the lines still queued come first, and a pipe that handed out
      // lines asks the device again before it reports the end.
      bool flushing = true;
      for (;;) {
        if (TakeLine(buffer, line)) {
          if (flushing) {
            m_handedWhileFlushing = true;
          } else {
            m_state = kReading;
          }
          return 1;
        }
        if (!flushing) break;
        flushing = FlushStep();
      }
      m_state = kReading;
      if (m_handedWhileFlushing) {
        m_handedWhileFlushing = false;
        continue;
      }
      SetLastError(Queue()->GetLastError());
      return 0;
    }
    if (FiltersSized() && TakeLine(buffer, line)) {
      m_state = kReading;
      return 1;
    }
    // Without filters a line needs no copy: it is read straight into the
    // buffer handed to the caller, unless the device keeps lines in a
    // buffer of its own.
    std::unique_ptr<unsigned char[]> direct;
    unsigned directSize = 0;
    if (GetFilterCount() == 0 && !m_input->HasOwnBuffer()) {
      const int size = m_input->GetMaxBufferSize();
      if (size > 0) {
        direct.reset(new unsigned char[static_cast<unsigned>(size)]);
        directSize = static_cast<unsigned>(size);
      }
    }
    CIImageData incoming;
    if (!m_input->Read(direct.get(), directSize, &incoming)) {
      const CIErrorCode code = m_input->GetLastError();
      if (code != CI_ERR_NONE && code != CI_ERR_END_OF_DATA) {
        SetLastError(code);
        return 0;
      }
      // The end of the data, whether the device says so with error 8 or,
      // as a file device does, with no error at all.
      BeginFlush();
      m_state = kFlushed;
      m_handedWhileFlushing = false;
      continue;
    }
    if (!FiltersSized()) InitializeFilters(ScaledBufferSize(m_input->GetMaxBufferSize(), incoming.GetWidth()));
    m_state = kReading;
    if (direct && incoming.GetDataType() != CI_DT_PLANES && incoming.GetBuffer() == direct.get() &&
        incoming.GetBufferLength() <= static_cast<int>(directSize)) {
      *line = new CIImageData(incoming);
      *buffer = direct.release();
      return 1;
    }
    if (!GetHead()->Put(&incoming)) {
      const CIErrorCode code = GetHead()->GetLastError();
      if (code != CI_ERR_NONE) {
        SetLastError(code);
        return 0;
      }
    }
  }
}

int CIReadPipe::Close() {
  Abort();
  Reset();
  m_state = kClosed;
  return 1;
}

int CIReadPipe::Abort() {
  if (m_input) m_input->Cancel();
  return CIPipe::Abort();
}

void CIReadPipe::Reset() {
  Flush();
  Queue()->Discard();
}

int CIReadPipe::GetMaxBufferSize(int width) {
  return ScaledBufferSize(m_input ? m_input->GetMaxBufferSize() : 0, width);
}
