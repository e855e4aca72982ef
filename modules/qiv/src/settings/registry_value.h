// A registry value read or about to be written: its type and its bytes,
// which live on a heap of the value's own.
#pragma once

#include "pf/heap.h"
#include "pf/registry.h"
#include "qiv_export.h"

namespace qiv {

class QIV_API CRegistryValue {
 public:
  CRegistryValue();
  ~CRegistryValue();
  CRegistryValue(const CRegistryValue&) = delete;
  CRegistryValue& operator=(const CRegistryValue&) = delete;

  // Frees the bytes held and takes a new block of `size` bytes (not
  // cleared); null, and an empty value, when the heap refuses.
  BYTE* Allocate(DWORD size);
  // Drops the bytes: no data, size 0.
  void Free();
  // Counts only the first `size` bytes from now on (a larger size is ignored).
  void KeepFirst(DWORD size) {
    if (size < m_size) m_size = size;
  }

  BYTE* GetData() const { return m_data; }
  DWORD GetSize() const { return m_size; }
  DWORD GetType() const { return m_type; }
  void SetType(DWORD type) { m_type = type; }

 private:
  HANDLE m_heap;
  BYTE* m_data = nullptr;
  DWORD m_size = 0;
  DWORD m_type = REG_NONE;
};

}  // namespace qiv
