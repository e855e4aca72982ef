// CIPrinterProfileManager: the fixed set of printer profile slots "STD01" to
// "STD50", seeded from the built-in printer models, loaded from and saved to
// the settings store (the subsection "PrinterProfiles" of "PrintOptions",
// there one subsection per slot named by its Id; "Current" names the
// current slot and is only read).
//
// Loading:
//   1. every slot starts from its built-in row and takes what is stored
//      under its Id (a slot stored with an empty title keeps the row);
//   2. a built-in model whose title no slot holds any more (the user renamed
//      it) is restored into the first free slot, in place; a free slot that
//      keeps the title of a deleted built-in model is not reused, so that
//      deleting a model stays deleted. When no slot is free the model is not
//      restored. Every slot keeps its own Id, so no two profiles of the list
//      share one;
//   3. "Current" (default "STD50") picks the current slot, the first slot
//      when no slot has that Id.
// The store is left in the section "PrintOptions".
//
// Saving (the destructor) writes every slot, active or not, in list order.
// The store is not owned; it must outlive the manager.
#pragma once

#include <memory>
#include <vector>

#include "basekit_objects.h"
#include "rastra_export.h"
#include "rastra_persistentstorage.h"
#include "rastra_printerprofile.h"

class RASTRA_API CIPrinterProfileManager {
 public:
  // Loads the profiles from `storage` (null: the built-in rows alone, and
  // nothing is saved).
  explicit CIPrinterProfileManager(CIPersistentStorage* storage);
  CIPrinterProfileManager(const CIPrinterProfileManager&) = delete;
  CIPrinterProfileManager& operator=(const CIPrinterProfileManager&) = delete;
  // Saves every profile and deletes them.
  ~CIPrinterProfileManager();

  CIPrinterProfile* GetCurrent() const { return m_current; }

  // The profiles in list order (active or not), for the lists of the print
  // dialog; null outside 0 .. GetCount() - 1. The manager keeps them.
  int GetCount() const { return static_cast<int>(m_profiles.size()); }
  CIPrinterProfile* GetAt(int index) const;

  // The first active profile whose title is `title`, byte for byte; null
  // when none.
  CIPrinterProfile* Find(const CXString& title) const;
  // Copies `profile` (everything but its Id) into the first free slot, which
  // is in use afterwards even when `profile` was not active; nothing when
  // every slot is in use. The caller keeps `profile`.
  void Add(const CIPrinterProfile* profile);
  // True when a free slot exists (Add has room).
  bool CanClone() const;
  // Frees the slot with the Id of `profile`; its other fields stay.
  void Delete(const CIPrinterProfile* profile);
  // Copies `profile` (everything but its Id) over the slot with its Id.
  void Save(const CIPrinterProfile* profile);
  // Nothing.
  void ShowProperties();

  // The built-in rows, "STD01" to "STD50"; null outside 0 .. count - 1.
  static int GetBuiltInCount();
  static const CIPrinterProfileTemplate* GetBuiltIn(int index);

 private:
  void Load();
  CIPrinterProfile* FindById(const CXString& id) const;
  CIPrinterProfile* FreeSlotForModel() const;

  std::vector<std::unique_ptr<CIPrinterProfile>> m_profiles;
  CIPrinterProfile* m_current = nullptr;
  CIPersistentStorage* m_storage;
};
