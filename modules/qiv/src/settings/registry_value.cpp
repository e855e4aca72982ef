// A registry value's bytes on a private heap.
#include "settings/registry_value.h"

namespace qiv {

// Keeps at most one block at a time on a heap the object creates for itself, so the destructor
// frees the block before it destroys that heap.
CRegistryValue::CRegistryValue() : m_heap(HeapCreate(0, 0, 0)) {}

CRegistryValue::~CRegistryValue() {
  Free();
  if (m_heap) HeapDestroy(m_heap);
}

BYTE* CRegistryValue::Allocate(DWORD size) {
  Free();
  if (!m_heap) return nullptr;
  m_data = static_cast<BYTE*>(HeapAlloc(m_heap, 0, size));
  // The size stays 0 from Free when the allocation fails, so data and size agree.
  if (m_data) m_size = size;
  return m_data;
}

void CRegistryValue::Free() {
  if (m_data) HeapFree(m_heap, 0, m_data);
  m_data = nullptr;
  m_size = 0;
}

}  // namespace qiv
