// The scanner thread and its command channel.
//
// Each scanner owns one scanner thread. The client's thread never talks to
// the device or the state machine directly: every command is posted through
// a one-slot mailbox (CSThreadCommand) and the scanner thread turns it into a
// state-machine event. Besides commands the thread waits on one optional
// handle chosen by the current action and turns its signal into a stored
// event; while a timer runs it wakes every 100 ms to tick the timers. After
// every wake-up it ticks the timers and drains the event queue, so all
// actions of one scanner run on this one thread, one after another.
#pragma once

#include <cstdint>

#include "basekit_objects.h"
#include "pf/win_types.h"
#include "plexor_export.h"

class CSStateMachine;

// An unnamed counting semaphore with a label for diagnostics.
class PLEXOR_API CSSemaphore {
 public:
  CSSemaphore(LONG initialCount, LONG maximumCount, const char* text = nullptr);
  ~CSSemaphore();
  CSSemaphore(const CSSemaphore&) = delete;
  CSSemaphore& operator=(const CSSemaphore&) = delete;

  // 0 taken (also when the wait reports an abandoned object), 1 time-out,
  // 2 the wait failed.
  int Wait(DWORD milliseconds);
  // Waits without limit.
  void Wait();
  // A release past the maximum is refused and leaves the count at the
  // maximum.
  void Release();
  void Release(unsigned count);
  // Brings the count back to the initial count: takes the semaphore until
  // it is empty, then releases the initial count.
  void Reset();

  const char* GetStringRep() const { return m_text; }
  HANDLE GetHandle() const { return m_handle; }

 private:
  HANDLE m_handle;
  LONG m_initialCount;
  CString m_text;
};

// Commands of the mailbox.
enum {
  kThreadCmdInitialize = 0,
  kThreadCmdLoad = 1,
  kThreadCmdUnload = 2,
  kThreadCmdEject = 3,
  kThreadCmdLoadCard = 4,
  kThreadCmdStartPreScan = 5,
  kThreadCmdStartScan = 6,
  kThreadCmdScanFromLine = 7,  // parameter: a new request record
  kThreadCmdContinuePreScan = 8,
  kThreadCmdForward = 9,
  kThreadCmdBackward = 10,
  kThreadCmdWaitForMediaPresent = 11,
  kThreadCmdQuit = 12,
};

// The one-slot mailbox between the client's thread and the scanner thread.
// "Idle" is the receiver's offer to take one command: the receiver releases
// it when it is ready, a sender takes it, writes the slot and sets "Cmd". The
// slot is written again only after the receiver has collected the command
// and offered anew, so commands sent back to back are neither lost nor
// overwritten, whatever the number of senders.
class PLEXOR_API CSThreadCommand {
 public:
  // Receive results besides a failed wait.
  static constexpr DWORD kCommand = 0;
  static constexpr DWORD kExtraHandle = 1;
  static constexpr DWORD kTimeout = 258;

  CSThreadCommand();
  ~CSThreadCommand();
  CSThreadCommand(const CSThreadCommand&) = delete;
  CSThreadCommand& operator=(const CSThreadCommand&) = delete;

  // Waits until the receiver is ready, stores the command and returns 1; it
  // does not wait for the command to run.
  int Send(int command, void* parameter);
  // Waits for a command or for `extraHandle` (INVALID_HANDLE_VALUE: none) at
  // most `milliseconds` (-1: without limit). Returns kCommand with the
  // outputs filled, kExtraHandle, kTimeout, or the failure value of the wait
  // with the outputs untouched.
  DWORD Receive(int* command, void** parameter, HANDLE extraHandle, int milliseconds);

 private:
  DWORD TakeCommand(int* command, void** parameter);

  CSSemaphore m_idle;
  CSSemaphore m_command;
  int m_code = 0;
  void* m_parameter = nullptr;
  bool m_offered = false;  // "Idle" released and not yet used; receiver only
};

// What the scanner thread needs of its scanner. The generic scanner
// implements it; tests use doubles.
class PLEXOR_API CSScannerThreadTarget {
 public:
  // The scanner's mailbox (CSThreadCommand::Receive).
  virtual DWORD ReceiveThreadCommand(int* command, void** parameter, HANDLE extraHandle,
                                     int milliseconds) = 0;
  // Runs command 0 to 11 of the mailbox.
  virtual void RunThreadCommand(int command, void* parameter) = 0;
  // Nonzero while any timer of the scanner runs.
  virtual int IsEventTimerRunning() = 0;
  // The extra handle to wait on (INVALID_HANDLE_VALUE: none) and the event
  // raised when it is signalled ("[Nil]": none).
  virtual HANDLE GetScannerThreadSemaphore() = 0;
  virtual CXStringEnum GetEventAfterSignaled() = 0;
  // The machine whose timers are ticked and whose queue is drained.
  virtual CSStateMachine* GetThreadStateMachine() = 0;

 protected:
  virtual ~CSScannerThreadTarget() = default;
};

// The scanner thread's loop; returns 0 when the mailbox delivers
// kThreadCmdQuit.
PLEXOR_API DWORD ScannerThreadProc(CSScannerThreadTarget* target);

// Starts `ScannerThreadProc(target)` on a thread of its own; null when no
// thread can be started.
PLEXOR_API HANDLE StartScannerThread(CSScannerThreadTarget* target);

// Ends a thread of the library: waits until it has ended, then closes the
// handle. The thread may still be inside an action or a blocking device call
// (which ends within the transport's command time-out); the objects it uses
// must outlive it, so the wait has no limit. A thread that has not ended
// after 2000 ms is reported on the debugger output, and again after every
// further wait of PF_WAIT_LIMIT_MS.
PLEXOR_API void JoinPlexorThread(HANDLE thread, const char* name);
