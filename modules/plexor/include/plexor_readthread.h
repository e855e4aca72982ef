// The read thread of a scanner: performs the blocking device calls on
// request and signals its done event when a request is finished, so that the
// scanner thread stays free to take commands and tick timers.
//
// The request fields are written before the request event is set and read by
// the requester only after the done event; one request is in flight at a
// time.
#pragma once

#include <atomic>
#include <memory>

#include "pf/win_types.h"
#include "plexor_export.h"

// The device calls the read thread makes. The basic scanner provides them;
// tests use fakes.
class PLEXOR_API CSParallelReadDevice {
 public:
  // READ of `length` bytes of scan data into `buffer`; *received = the bytes
  // that arrived. 0 success, 2 check condition, negative transport errors.
  virtual int Read(unsigned char* buffer, int length, int dataType, int qualifier,
                   int* received) = 0;
  // The bytes and lines the scanner holds for reading.
  virtual int GetNumBytesAndLinesInImageDataBuffer(int* bytes, int* lines) = 0;
  // SET WINDOW with the scanner's current window.
  virtual int SetScanWindow() = 0;

 protected:
  virtual ~CSParallelReadDevice() = default;
};

class PLEXOR_API CSParallelRead {
 public:
  enum {
    kRequestQuit = 0,
    kRequestReadAvailable = 1,  // read what the scanner holds
    kRequestRead = 2,           // read n bytes
    kRequestSetScanWindow = 3,
  };

  // A read that delivered no bytes is signalled done after this pause on the
  // kernel clock (a quit request ends it at once), so that a scanner that
  // holds nothing is not asked again and again without rest.
  static constexpr DWORD kEmptyReadPause = 100;

  // Creates the events and starts the read thread.
  CSParallelRead();
  // Asks the thread to quit and waits until it has ended (a device call in
  // progress is let finish), then frees the events and the buffer.
  ~CSParallelRead();
  CSParallelRead(const CSParallelRead&) = delete;
  CSParallelRead& operator=(const CSParallelRead&) = delete;

  void SetScanner(CSParallelReadDevice* scanner) { m_scanner = scanner; }
  // Replaces the read buffer by one of `size` bytes; nonzero when allocated.
  int AllocateBuffer(int size);

  void RequestQuit();
  // Ends the thread and waits until it has ended (a device call in progress
  // finishes first); afterwards no device call is made. Called again, it
  // does nothing.
  void Stop();
  // Each hands a request to the thread and gives back the done event, which
  // the thread sets when the request is finished.
  void RequestReadAvailable(HANDLE* doneEvent);
  void RequestRead(int bytes, HANDLE* doneEvent);
  void RequestSetScanWindow(HANDLE* doneEvent);

  // After the done event: *data = the buffer; with a result code of 0 the
  // bytes read (and the lines reported, when asked) and 0; otherwise 0 bytes,
  // 0 lines and the result code.
  int GetReadResult(unsigned char** data, unsigned* bytesRead, int* lines = nullptr) const;
  int GetResultCode() const { return m_result; }

 private:
  DWORD ThreadProc();
  void Request(int code, HANDLE* doneEvent);
  // READ of up to `bytes` bytes into the buffer; never more than it holds.
  int ReadIntoBuffer(int bytes);
  // The finished request was a read that succeeded with no bytes.
  bool DeliveredNothing() const;
  // The pause before such a read is signalled: false when a quit request
  // ended it.
  bool PauseAfterEmptyRead();

  std::atomic<int> m_request{kRequestQuit};
  CSParallelReadDevice* m_scanner = nullptr;
  int m_result = 0;
  int m_bytesRead = 0;
  int m_bytes = 0;
  int m_lines = 0;
  std::unique_ptr<unsigned char[]> m_data;
  int m_size = 0;
  HANDLE m_doneEvent;
  HANDLE m_requestEvent;
  HANDLE m_thread = nullptr;
};
