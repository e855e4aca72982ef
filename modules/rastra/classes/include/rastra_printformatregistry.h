// CIPrinterFormatRegistry: the print formats of the library in the order in
// which they were added, at most 10. Profiles name their format by its
// short name (GetFormat); the printer property sheet lists the formats in a
// combo box (InitCombo). The registry owns its formats and deletes them.
//
// Iteration: GetFirstFormat(mask) keeps `mask` as the filter and a cursor on
// the format it returned; GetNextFormat moves the cursor to the next format
// matching the filter. The cursor is -1 when there is no such format.
#pragma once

#include "basekit_objects.h"
#include "rastra_export.h"
#include "rastra_printformat.h"

class CComboBox;

class RASTRA_API CIPrinterFormatRegistry {
 public:
  static constexpr int kMaxFormats = 10;

  CIPrinterFormatRegistry() = default;
  CIPrinterFormatRegistry(const CIPrinterFormatRegistry&) = delete;
  CIPrinterFormatRegistry& operator=(const CIPrinterFormatRegistry&) = delete;
  // Deletes every format.
  ~CIPrinterFormatRegistry();

  // Appends `format` and takes ownership of it. Returns false, and deletes
  // `format`, when the registry already holds kMaxFormats formats; a null
  // format is not added (false).
  bool Add(CIPrintFormat* format);

  // The first format whose short name is `shortName` byte for byte; an
  // empty name never matches. Null when none.
  CIPrintFormat* GetFormat(const CXString& shortName) const;

  // Keeps `mask` as the filter and returns the first format matching it,
  // the cursor on it; null (cursor -1) when none matches.
  CIPrintFormat* GetFirstFormat(unsigned mask);
  // The next format after the cursor that matches the filter, the cursor
  // moved to it; null (cursor -1) when there is none or the cursor is -1.
  CIPrintFormat* GetNextFormat();

  // Keeps `mask` as the filter and appends the short name of every format
  // matching it, in order, to `combo`, each item's data the format pointer
  // (pointer-sized: the data, not the index, identifies the format).
  // Returns the number of items added (-1 for a null combo box).
  int InitCombo(CComboBox* combo, unsigned mask);

  int GetCount() const { return m_count; }
  // The format at `index` in the order of registration; null outside
  // 0 .. GetCount() - 1.
  CIPrintFormat* GetAt(int index) const;
  int GetCursor() const { return m_cursor; }
  unsigned GetFilter() const { return m_filter; }

 private:
  int m_count = 0;
  int m_cursor = -1;
  unsigned m_filter = 0;
  CIPrintFormat* m_formats[kMaxFormats] = {};
};
