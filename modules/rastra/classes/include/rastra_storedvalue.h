// CIStoredValue: one remembered setting of the library (a format option, a
// dialog's last choice), read from the settings store when it is made and
// written back when it dies.
//
// A setting is described by a key type with three constants:
//
//   struct CITiffTileLengthKey {
//     static constexpr const char* kSection = "TiffOptions";
//     static constexpr const char* kKey = "TileLength";
//     static constexpr int kDefault = 256;
//   };
//   using CITiffTileLength = CIStoredValue<CITiffTileLengthKey>;
//
// An integer default makes an integer setting, a text default a text
// (CXString) setting. The constructor selects the section and reads the key
// (the default when it is missing); the destructor selects the section again
// and writes the value, so the key exists in the store afterwards, holding
// the default if nothing was stored before. The section is set both times
// because the store's current section is shared.
//
// The store is the library's global one unless another is given; a given
// store must outlive the value.
#pragma once

#include <concepts>
#include <type_traits>

#include "basekit_objects.h"
#include "rastra_globalstorage.h"
#include "rastra_persistentstorage.h"

template <class Key>
class CIStoredValue {
 public:
  // int for an integer default, CXString for a text default.
  using ValueType = std::conditional_t<std::integral<std::remove_cvref_t<decltype(Key::kDefault)>>, int, CXString>;

  explicit CIStoredValue(CIPersistentStorage* store = nullptr)
      : m_value(Key::kDefault),
        m_store(store ? store : rastra_GetGlobalStorage()),
        m_default(Key::kDefault),
        m_section(Key::kSection),
        m_key(Key::kKey) {
    m_store->SetSection(m_section);
    if (!m_store->ReadValue(m_key, m_default, m_value)) m_value = m_default;
  }
  // Copies carry all five parts; each copy writes its value when it dies.
  CIStoredValue(const CIStoredValue&) = default;
  CIStoredValue& operator=(const CIStoredValue&) = default;
  ~CIStoredValue() {
    m_store->SetSection(m_section);
    Write();
  }

  const ValueType& operator=(const ValueType& value) {
    m_value = value;
    return m_value;
  }
  operator const ValueType&() const { return m_value; }
  const ValueType& Get() const { return m_value; }

  // Writes or reads the value at once; the store's result.
  bool Save() {
    m_store->SetSection(m_section);
    return Write();
  }
  bool Load() {
    m_store->SetSection(m_section);
    return m_store->ReadValue(m_key, m_default, m_value);
  }

  const ValueType& GetDefault() const { return m_default; }
  const char* GetSection() const { return m_section; }
  const char* GetKey() const { return m_key; }
  CIPersistentStorage* GetStore() const { return m_store; }

 private:
  bool Write() {
    if constexpr (std::is_same_v<ValueType, int>) {
      return m_store->WriteValue(m_key, m_value);
    } else {
      return m_store->WriteValue(m_key, static_cast<const char*>(m_value));
    }
  }

  ValueType m_value;
  CIPersistentStorage* m_store;
  ValueType m_default;
  const char* m_section;
  const char* m_key;
};
