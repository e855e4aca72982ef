// The read thread: blocking device calls on request.
#include "plexor_readthread.h"

#include <algorithm>
#include <new>

#include "pf/sync.h"
#include "pf/thread.h"
#include "plexor_thread.h"

// Runs one blocking scanner call at a time on a thread of its own, so that the caller can wait on
// an event instead. A request stores its code and signals m_requestEvent; ThreadProc makes the
// call, keeps the outcome in the members and signals m_doneEvent, after which GetReadResult may be
// called. There is one request slot and one buffer, so a new request or AllocateBuffer must wait
// until the last result has been used. Both events exist before the thread starts.
CSParallelRead::CSParallelRead()
    : m_doneEvent(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
      m_requestEvent(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {
  m_thread = PfCreateThread([this]() -> DWORD { return ThreadProc(); }, 0, nullptr);
}

CSParallelRead::~CSParallelRead() {
  Stop();
  CloseHandle(m_doneEvent);
  CloseHandle(m_requestEvent);
}

int CSParallelRead::AllocateBuffer(int size) {
  m_data.reset();
  m_size = 0;
  if (size <= 0) return 0;
  m_data.reset(new (std::nothrow) unsigned char[static_cast<std::size_t>(size)]);
  if (!m_data) return 0;
  m_size = size;
  return 1;
}

// The code is stored before the event is set, so the woken thread finds the new request and not
// the previous one.
void CSParallelRead::Request(int code, HANDLE* doneEvent) {
  if (doneEvent) *doneEvent = m_doneEvent;
  m_request.store(code);
  SetEvent(m_requestEvent);
}

void CSParallelRead::RequestQuit() { Request(kRequestQuit, nullptr); }

void CSParallelRead::Stop() {
  if (!m_thread) return;
  RequestQuit();
  JoinPlexorThread(m_thread, "read thread");
  m_thread = nullptr;
}

void CSParallelRead::RequestReadAvailable(HANDLE* doneEvent) {
  Request(kRequestReadAvailable, doneEvent);
}

void CSParallelRead::RequestRead(int bytes, HANDLE* doneEvent) {
  m_bytes = bytes;
  Request(kRequestRead, doneEvent);
}

void CSParallelRead::RequestSetScanWindow(HANDLE* doneEvent) {
  Request(kRequestSetScanWindow, doneEvent);
}

int CSParallelRead::GetReadResult(unsigned char** data, unsigned* bytesRead, int* lines) const {
  *data = m_data.get();
  if (m_result != 0) {
    *bytesRead = 0;
    if (lines) *lines = 0;
    return m_result;
  }
  *bytesRead = static_cast<unsigned>(m_bytesRead);
  if (lines) *lines = m_lines;
  return 0;
}

int CSParallelRead::ReadIntoBuffer(int bytes) {
  // The count comes from the device or the data pump; the buffer holds what
  // it holds, and a device cannot report more than was asked for.
  const int length = std::clamp(bytes, 0, m_size);
  // Both counts are clamped: with a buffer of 1000 bytes, a request for 1500 reads at most 1000,
  // and a reported 1200 is recorded as 1000.
  int received = 0;
  const int result = m_scanner->Read(m_data.get(), length, 0, 0, &received);
  m_bytesRead = std::clamp(received, 0, length);
  return result;
}

bool CSParallelRead::DeliveredNothing() const {
  const int request = m_request.load();
  return (request == kRequestRead || request == kRequestReadAvailable) && m_result == 0 && m_bytesRead == 0;
}

bool CSParallelRead::PauseAfterEmptyRead() {
  // A scanner that holds nothing would otherwise be asked again at once, and
  // the two threads would spin. Only a quit request can come meanwhile.
  if (WaitForSingleObject(m_requestEvent, kEmptyReadPause) != WAIT_OBJECT_0) return true;
  if (m_request.load() == kRequestQuit) return false;
  // The wait above has used up the auto-reset event, so it is set again for ThreadProc to find the
  // request.
  SetEvent(m_requestEvent);
  return true;
}

DWORD CSParallelRead::ThreadProc() {
  for (;;) {
    WaitForSingleObject(m_requestEvent, INFINITE);
    switch (m_request.load()) {
      case kRequestQuit:
        return 0;
      case kRequestReadAvailable:
        m_bytesRead = 0;
        m_bytes = 0;
        m_lines = 0;
        m_result = m_scanner->GetNumBytesAndLinesInImageDataBuffer(&m_bytes, &m_lines);
        // With a count of 0 there is no read, and m_result remains that of the query.
        if (m_bytes != 0) m_result = ReadIntoBuffer(m_bytes);
        break;
      case kRequestRead:
        m_result = ReadIntoBuffer(m_bytes);
        break;
      case kRequestSetScanWindow:
        m_result = m_scanner->SetScanWindow();
        break;
      default:
        break;
    }
    if (DeliveredNothing() && !PauseAfterEmptyRead()) return 0;
    SetEvent(m_doneEvent);
  }
}
