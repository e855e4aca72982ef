// Semaphores, the one-slot mailbox and the scanner thread's loop.
#include "plexor_thread.h"

#include <cstdio>

#include "pf/clock.h"
#include "pf/debug_output.h"
#include "pf/sync.h"
#include "pf/thread.h"
#include "plexor_internal.h"
#include "plexor_statemachine.h"

CSSemaphore::CSSemaphore(LONG initialCount, LONG maximumCount, const char* text)
    : m_handle(CreateSemaphoreA(nullptr, initialCount, maximumCount, nullptr)),
      m_initialCount(initialCount),
      m_text(text) {}

CSSemaphore::~CSSemaphore() {
  if (m_handle) CloseHandle(m_handle);
}

int CSSemaphore::Wait(DWORD milliseconds) {
  switch (WaitForSingleObject(m_handle, milliseconds)) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:
      return 0;
    case WAIT_TIMEOUT:
      return 1;
    default:
      return 2;
  }
}

void CSSemaphore::Wait() { WaitForSingleObject(m_handle, INFINITE); }

void CSSemaphore::Release() { ReleaseSemaphore(m_handle, 1, nullptr); }

void CSSemaphore::Release(unsigned count) {
  if (count > 0) ReleaseSemaphore(m_handle, static_cast<LONG>(count), nullptr);
}

void CSSemaphore::Reset() {
  // Each attempt takes one count without waiting; the drain ends at the first
  // attempt that finds none, so a Reset never pauses the scanner thread.
  while (Wait(0) == 0) {
  }
  if (m_initialCount != 0) ReleaseSemaphore(m_handle, m_initialCount, nullptr);
}

CSThreadCommand::CSThreadCommand() : m_idle(0, 1, "Idle"), m_command(0, 1, "Cmd") {}

CSThreadCommand::~CSThreadCommand() = default;

int CSThreadCommand::Send(int command, void* parameter) {
  // Taking "Idle" takes the receiver's one offer: no other sender can write
  // the slot until the receiver has collected this command and offers again.
  m_idle.Wait();
  m_code = command;
  m_parameter = parameter;
  m_command.Release();
  return 1;
}

DWORD CSThreadCommand::Receive(int* command, void** parameter, HANDLE extraHandle,
                               int milliseconds) {
  // A command that came in while the last call returned for the extra handle
  // or a time-out (or after a failed wait) is complete once "Cmd" is set.
  if (m_command.Wait(0) == 0) return TakeCommand(command, parameter);

  if (!m_offered) {
    m_idle.Release();  // ready to take a command
    m_offered = true;
  }
  HANDLE handles[2] = {m_command.GetHandle(), extraHandle};
  const DWORD count = extraHandle == INVALID_HANDLE_VALUE ? 1 : 2;
  const DWORD result =
      WaitForMultipleObjects(count, handles, FALSE, static_cast<DWORD>(milliseconds));
  if (result == kCommand) return TakeCommand(command, parameter);
  // Withdraw the offer while this thread is away, so that a sender blocks
  // until the next call. When a sender has taken it already, its command is
  // on the way and the next call collects it.
  if (m_idle.Wait(0) == 0) m_offered = false;
  return result;
}

DWORD CSThreadCommand::TakeCommand(int* command, void** parameter) {
  *command = m_code;
  *parameter = m_parameter;
  m_offered = false;  // the sender used the offer up
  return kCommand;
}

DWORD ScannerThreadProc(CSScannerThreadTarget* target) {
  HANDLE extraHandle = INVALID_HANDLE_VALUE;
  int timeout = -1;
  for (;;) {
    int command = 0;
    void* parameter = nullptr;
    const DWORD result = target->ReceiveThreadCommand(&command, &parameter, extraHandle, timeout);
    if (result == CSThreadCommand::kCommand) {
      if (command == kThreadCmdQuit) return 0;
      if (command >= 0 && command < kThreadCmdQuit) target->RunThreadCommand(command, parameter);
    } else if (result == CSThreadCommand::kExtraHandle) {
      const CXStringEnum event = target->GetEventAfterSignaled();
      if (event.Id() != -1) target->GetThreadStateMachine()->SendEvent(event, 0);
    } else if (result != CSThreadCommand::kTimeout) {
      Sleep(1000);  // the wait failed
    }
    CSStateMachine* machine = target->GetThreadStateMachine();
    machine->EventTimerTick();
    machine->ProcessPendingEvents();
    extraHandle = target->GetScannerThreadSemaphore();
    timeout = target->IsEventTimerRunning() ? 100 : -1;
  }
}

HANDLE StartScannerThread(CSScannerThreadTarget* target) {
  return PfCreateThread([target]() -> DWORD { return ScannerThreadProc(target); }, 0, nullptr);
}

void JoinPlexorThread(HANDLE thread, const char* name) {
  if (!thread) return;
  DWORD step = 2000;
  unsigned long long waited = 0;
  while (WaitForSingleObject(thread, step) == WAIT_TIMEOUT) {
    waited += step;
    char text[160];
    std::snprintf(text, sizeof text, "plexor: the %s has not ended after %llu ms; still waiting\n",
                  name ? name : "thread", waited);
    OutputDebugStringA(text);
    step = PF_WAIT_LIMIT_MS;
  }
  CloseHandle(thread);
}

PlexorLock::PlexorLock(HANDLE mutex) : m_mutex(mutex) {
  const DWORD result = WaitForSingleObject(m_mutex, INFINITE);
  m_held = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

PlexorLock::~PlexorLock() {
  if (m_held) ReleaseMutex(m_mutex);
}
