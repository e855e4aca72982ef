// The scan control's read thread: it runs passes of its runner while told to
// run, parks when paused or after a pass that ended the data, and leaves when
// told to exit. Every command is taken at once: a pause or exit also ends the
// wait that follows an empty pass and the wait for the window to process a
// handed-over event.
//
// All shared state (command word, the event tickets, the idle mark) lies
// under one mutex; the thread is joined before the object goes, so what the
// runner uses may be freed right after the destructor.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "pf/win_types.h"
#include "scan_road_ids.h"

class CXStringEnum;

// What a pass of the read thread reported.
enum class ReadPassResult {
  kLinesRead,  // lines came: the next pass follows at once
  kEmpty,      // no line came: the next pass follows after a short wait
  kEnded,      // an end message was posted: wait for the next command
};

// One pass of reading, run on the read thread; the control implements it.
class CScanReadPassRunner {
 public:
  virtual ~CScanReadPassRunner() = default;
  virtual ReadPassResult RunReadPass() = 0;
};

class CScanReadThread {
 public:
  // Starts the thread paused. The runner must outlive this object.
  explicit CScanReadThread(CScanReadPassRunner& runner);
  // Exit command, then the thread is joined.
  ~CScanReadThread();
  CScanReadThread(const CScanReadThread&) = delete;
  CScanReadThread& operator=(const CScanReadThread&) = delete;

  // The window that gets the thread's event messages (kReadThreadEvent,
  // kReadThreadWriteFailed).
  void SetWindow(HWND window);

  // ---- Commands, from the control's window thread.
  // Command run; passes follow one another.
  void Resume();
  // Command pause; waits until the thread is between passes. The wait
  // handles messages sent to this thread from other threads and leaves
  // posted ones queued. FALSE when the thread did not park within
  // PF_WAIT_LIMIT_MS (or has left).
  BOOL Pause();
  // Command exit and join; nothing when the thread has left already.
  void Stop();
  ReadThreadCommand GetCommand() const;
  // Passes run so far (a test's handle on the thread's progress).
  std::uint64_t GetPassCount() const;

  // ---- From the read thread (inside a pass).
  // Posts kReadThreadEvent with the event and parameter, then waits until
  // the window has processed it (EventMessageProcessed) or a pause or exit
  // command arrives. TRUE when it was processed.
  BOOL PostEventAndWait(const CXStringEnum& event, WPARAM param);
  // Posts kReadThreadEvent without waiting; FALSE when it cannot be posted.
  BOOL PostEvent(const CXStringEnum& event, WPARAM param);
  // Posts kReadThreadWriteFailed.
  BOOL PostWriteFailed();
  // A pause or exit command is waiting: a pass ends early.
  bool IsCommandPending() const;

  // ---- From the window thread, after it handled a kReadThreadEvent
  // message (every one of them, waited for or not).
  void EventMessageProcessed();

 private:
  void Run();
  BOOL PostEventLocked(std::unique_lock<std::mutex>& lock, const CXStringEnum& event, WPARAM param,
                       std::uint64_t* ticket);

  CScanReadPassRunner& m_runner;
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  ReadThreadCommand m_command = kReadPause;
  bool m_waitingForCommand = false;  // a pass ended the data
  HWND m_window = nullptr;
  std::uint64_t m_posted = 0;     // event messages posted
  std::uint64_t m_processed = 0;  // event messages the window processed
  std::uint64_t m_passes = 0;
  HANDLE m_idle = nullptr;        // manual-reset: the thread is parked
  std::thread m_thread;
};
