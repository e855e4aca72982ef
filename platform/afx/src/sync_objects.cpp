// The framework's synchronisation objects: CSyncObject, CMutex, CSingleLock.
#include "pf/afxmt.h"

#include "pf/handle.h"

// Creates no handle; the derived constructor sets m_hObject, which the destructor here closes.
CSyncObject::CSyncObject(LPCSTR /*name*/) {}

CSyncObject::~CSyncObject() {
  if (m_hObject) CloseHandle(m_hObject);
}

BOOL CSyncObject::Lock(DWORD timeout) {
  if (!m_hObject) return FALSE;
  const DWORD result = WaitForSingleObject(m_hObject, timeout);
  // An abandoned mutex counts as locked: its owner ended without releasing it, and the waiting
  // thread now owns it and must release it.
  return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED ? TRUE : FALSE;
}

BOOL CSyncObject::Unlock(LONG /*count*/, LPLONG /*previousCount*/) { return Unlock(); }

CMutex::CMutex(BOOL initiallyOwn, LPCSTR name, LPSECURITY_ATTRIBUTES attributes) : CSyncObject(name) {
  m_hObject = CreateMutexA(attributes, initiallyOwn, name);
}

CMutex::~CMutex() = default;

BOOL CMutex::Unlock() { return m_hObject ? ReleaseMutex(m_hObject) : FALSE; }

CSingleLock::CSingleLock(CSyncObject* object, BOOL initialLock) : m_pObject(object) {
  if (initialLock) Lock();
}

CSingleLock::~CSingleLock() { Unlock(); }

BOOL CSingleLock::Lock(DWORD timeout) {
  // A second Lock does not wait again, so a single Unlock is enough.
  if (m_bAcquired) return TRUE;
  if (!m_pObject) return FALSE;
  m_bAcquired = m_pObject->Lock(timeout);
  return m_bAcquired;
}

BOOL CSingleLock::Unlock() {
  if (!m_bAcquired) return TRUE;
  // If the release fails, the lock still counts as held and a later Unlock, or the destructor,
  // tries again.
  m_bAcquired = !m_pObject->Unlock();
  return !m_bAcquired;
}

BOOL CSingleLock::Unlock(LONG count, LPLONG previousCount) {
  if (!m_bAcquired) return TRUE;
  m_bAcquired = !m_pObject->Unlock(count, previousCount);
  return !m_bAcquired;
}
