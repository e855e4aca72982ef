// The framework's synchronisation objects over the kernel's handles: a base
// that owns one waitable handle, the mutex, and a lock object that takes a
// synchronisation object and gives it back when it goes out of scope.
#pragma once

#include "pf/afxwin.h"
#include "pf/sync.h"
#include "pf/win_types.h"
#include "pf_afx_export.h"

class PF_AFX_API CSyncObject : public CObject {
 public:
  CSyncObject(const CSyncObject&) = delete;
  CSyncObject& operator=(const CSyncObject&) = delete;
  ~CSyncObject() override;

  operator HANDLE() const { return m_hObject; }

  // Waits for the object; TRUE when it was taken (an abandoned mutex
  // counts: the caller owns it), FALSE on time-out or failure.
  virtual BOOL Lock(DWORD timeout = INFINITE);
  virtual BOOL Unlock() = 0;
  // For counted objects; the others take it as a plain Unlock.
  virtual BOOL Unlock(LONG count, LPLONG previousCount = nullptr);

  HANDLE m_hObject = nullptr;

 protected:
  explicit CSyncObject(LPCSTR name);
};

// A recursive mutex owned by a thread. Only unnamed mutexes exist: with a
// name the handle stays null and every Lock fails.
class PF_AFX_API CMutex : public CSyncObject {
 public:
  explicit CMutex(BOOL initiallyOwn = FALSE, LPCSTR name = nullptr,
                  LPSECURITY_ATTRIBUTES attributes = nullptr);
  ~CMutex() override;

  BOOL Unlock() override;
  using CSyncObject::Unlock;
};

// Holds one synchronisation object for a scope: the destructor gives it back
// when this lock took it.
class PF_AFX_API CSingleLock {
 public:
  explicit CSingleLock(CSyncObject* object, BOOL initialLock = FALSE);
  ~CSingleLock();
  CSingleLock(const CSingleLock&) = delete;
  CSingleLock& operator=(const CSingleLock&) = delete;

  // Does nothing and returns TRUE while this lock already holds the object.
  BOOL Lock(DWORD timeout = INFINITE);
  // Does nothing and returns TRUE while this lock does not hold the object.
  BOOL Unlock();
  BOOL Unlock(LONG count, LPLONG previousCount = nullptr);
  BOOL IsLocked() const { return m_bAcquired; }

 private:
  CSyncObject* m_pObject;
  BOOL m_bAcquired = FALSE;
};
