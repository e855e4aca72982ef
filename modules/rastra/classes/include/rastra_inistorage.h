// CIIniStorage: the library's settings store over basekit's CXIni in
// registry mode. A value lives in HKEY_CURRENT_USER \ main section \ module
// section \ current section, as a text value named by its key.
//
// Escaping keeps every name of the library on the registry level it is
// meant for:
//   SetMainSection, SetModuleSection, SetSection: every pair of backslashes
//     becomes "$$" (scanned from the left); a single backslash separates
//     levels. "A\\B" is the one section "A$$B", "A\B" the section B below A.
//   ChangeSection: every backslash becomes "$", so "A\B" is one subsection
//     "A$B" (a network printer "\\server\printer" becomes "$$server$printer").
//   keys: every backslash becomes "$" (CIPersistentStorage), then every pair
//     "$$" here; a key is always one value name.
#pragma once

#include "basekit_ini.h"
#include "rastra_export.h"
#include "rastra_persistentstorage.h"

class RASTRA_API CIIniStorage : public CIPersistentStorage {
 public:
  // Takes ownership of `ini`; a null store is replaced by a new registry
  // store of its own.
  explicit CIIniStorage(CXIni* ini = nullptr);
  ~CIIniStorage() override;

  // The main section proper; an empty text changes nothing.
  void SetMainSection(const CXString& mainSection);
  // Appends "\" and `section` to the main section.
  void SetModuleSection(const CXString& section);

  void SetSection(const CXString& section) override;
  // ".." cuts the current section at its last backslash (nothing when it
  // is empty already); another text descends into it; an empty text stays.
  void ChangeSection(const CXString& step) override;

  // The store itself, for the option dialogs; it stays this object's.
  CXIni* GetIni() const { return m_ini; }

 protected:
  bool DoReadValue(const CXString& key, const CXString& defaultText, CXString& value) override;
  bool DoWriteValue(const CXString& key, const CXString& text) override;

 private:
  CXIni* m_ini;
};
