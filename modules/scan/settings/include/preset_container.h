// TContainer: a list of owned settings objects (classes derived from
// CXObject) kept in a CXIni section. The section holds "Number Of Items",
// "Current" (the current item's id, -1 for none) and "Next unique ID" (the
// id the user gives the next new item), and one sub-section "Element #n" per
// stored item, n counting from 0. Predefined items are never stored.
#pragma once

#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

#include "basekit_ini.h"
#include "pf/afxwin.h"
#include "preset_container_section.h"

template <typename Item>
class TContainer {
 public:
  static constexpr int kFirstUniqueId = 1000;

  TContainer() = default;
  TContainer(const TContainer&) = delete;
  TContainer& operator=(const TContainer&) = delete;
  // Deletes the items; writes nothing.
  virtual ~TContainer() = default;

  // Stores the items that are not predefined as elements 0, 1, ... in
  // container order, removes the elements an earlier, longer list left
  // behind and writes the count, the current id and the next unique id. An
  // item that cannot be written is reported once and its element is used by
  // the next item. The number of items written; 0 without a store.
  virtual int Save();
  // Makes the store's section the container's own; this one changes nothing.
  virtual BOOL SelectSection() { return 1; }

  // Appends the stored items whose element can be read and whose id is not
  // in the container yet, takes the current id and the next unique id, and
  // raises the next unique id above every id loaded. A missing element ends
  // the loading, so a stored count beyond the stored elements makes neither
  // empty items nor a long walk.
  void Load();

  // Takes `item` over and appends it; the next unique id then lies above its
  // id.
  void Append(std::unique_ptr<Item> item);
  // The first item with `id`, or null.
  Item* Find(int id) const;
  // Takes the first item with `id` out and deletes it; nothing when there is
  // none.
  void Remove(int id);
  // With -1 the first item's id; otherwise the id of the item after the first
  // one with `id`. -1 when the container is empty, the id is not found or its
  // item is the last.
  int NextId(int id) const;

  int GetCount() const { return static_cast<int>(m_items.size()); }
  Item* GetAt(int index) const {
    return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)].get() : nullptr;
  }
  void SetIni(CXIni* ini) { m_pIni = ini; }
  CXIni* GetIni() const { return m_pIni; }
  int GetCurrent() const { return m_nCurrent; }
  void SetCurrent(int id) { m_nCurrent = id; }
  int GetNextUniqueId() const { return m_nNextUniqueId; }
  void SetNextUniqueId(int id) { m_nNextUniqueId = id; }

  // Shown when an item cannot be written into the store.
  static constexpr char kWriteErrorText[] = "TContainer.h: Error occured while writing in the registry.";

 protected:
  static constexpr char kCountKey[] = "Number Of Items";
  static constexpr char kCurrentKey[] = "Current";
  static constexpr char kNextUniqueIdKey[] = "Next unique ID";

  // Enters the sub-section of element `number`.
  static BOOL EnterElement(CXIni* ini, int number) {
    char name[32];
    std::snprintf(name, sizeof name, "Element #%d", number);
    return ini->SectionCD(name);
  }
  // A stored id is outside input: the largest one leaves the next unique id
  // at it rather than overflowing.
  void RaiseNextUniqueId(int id) {
    if (id >= m_nNextUniqueId) m_nNextUniqueId = id < std::numeric_limits<int>::max() ? id + 1 : id;
  }

  CXIni* m_pIni = nullptr;  // not owned
  std::vector<std::unique_ptr<Item>> m_items;
  int m_nCurrent = -1;
  int m_nNextUniqueId = kFirstUniqueId;
};

template <typename Item>
void TContainer<Item>::Load() {
  if (!m_pIni) return;
  SelectSection();
  int count = 0;
  m_pIni->ReadValue(kCountKey, 0, count);
  m_pIni->ReadValue(kCurrentKey, -1, m_nCurrent);
  m_pIni->ReadValue(kNextUniqueIdKey, kFirstUniqueId, m_nNextUniqueId);
  for (int number = 0; number < count; ++number) {
    auto item = std::make_unique<Item>(0, CString(), 0);
    if (!EnterElement(m_pIni, number)) return;
    if (!StoredSectionExists(*m_pIni)) {
      m_pIni->SectionCD("..");
      return;
    }
    if (item->Read(m_pIni) && !Find(item->GetId())) Append(std::move(item));
    m_pIni->SectionCD("..");
  }
}

template <typename Item>
int TContainer<Item>::Save() {
  if (!m_pIni) return 0;
  SelectSection();
  int written = 0;
  for (const std::unique_ptr<Item>& item : m_items) {
    if (!item || item->IsPredefined()) continue;
    EnterElement(m_pIni, written);
    if (item->Write(m_pIni)) {
      ++written;
    } else {
      AfxMessageBox(kWriteErrorText, MB_OK);
    }
    m_pIni->SectionCD("..");
  }
  int oldCount = 0;
  m_pIni->ReadValue(kCountKey, 0, oldCount);
  for (int number = written; number < oldCount; ++number) {
    if (!EnterElement(m_pIni, number)) break;
    m_pIni->RemoveCurrentSection();
    m_pIni->SectionCD("..");
  }
  m_pIni->WriteValue(kCountKey, written);
  m_pIni->WriteValue(kCurrentKey, m_nCurrent);
  m_pIni->WriteValue(kNextUniqueIdKey, m_nNextUniqueId);
  return written;
}

template <typename Item>
void TContainer<Item>::Append(std::unique_ptr<Item> item) {
  if (!item) return;
  RaiseNextUniqueId(item->GetId());
  m_items.push_back(std::move(item));
}

template <typename Item>
Item* TContainer<Item>::Find(int id) const {
  for (const std::unique_ptr<Item>& item : m_items) {
    if (item && item->GetId() == id) return item.get();
  }
  return nullptr;
}

template <typename Item>
void TContainer<Item>::Remove(int id) {
  for (auto it = m_items.begin(); it != m_items.end(); ++it) {
    if (*it && (*it)->GetId() == id) {
      m_items.erase(it);
      return;
    }
  }
}

template <typename Item>
int TContainer<Item>::NextId(int id) const {
  if (m_items.empty()) return -1;
  if (id == -1) return m_items.front() ? m_items.front()->GetId() : -1;
  for (size_t index = 0; index < m_items.size(); ++index) {
    if (m_items[index] && m_items[index]->GetId() == id) {
      if (index + 1 >= m_items.size() || !m_items[index + 1]) return -1;
      return m_items[index + 1]->GetId();
    }
  }
  return -1;
}
