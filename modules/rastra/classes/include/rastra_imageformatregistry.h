// The registry of image formats: the formats of the library in the order in
// which they were added. It answers the file dialogs (filter texts and
// filter indexes) and the lookups by public number, by data type and by
// file name. It owns its formats.
#pragma once

#include <memory>
#include <vector>

#include "basekit_objects.h"
#include "rastra_export.h"
#include "rastra_imageformat.h"

class RASTRA_API CIImageFormatRegistry {
 public:
  CIImageFormatRegistry() = default;
  CIImageFormatRegistry(const CIImageFormatRegistry&) = delete;
  CIImageFormatRegistry& operator=(const CIImageFormatRegistry&) = delete;
  // Deletes every format.
  ~CIImageFormatRegistry();

  // Appends `format` and takes ownership of it (null: nothing).
  void Add(CIImageFormat* format);

  // The number of formats held, and the one at `index` in the order of
  // registration (null outside 0 .. count - 1).
  int GetCount() const { return static_cast<int>(m_formats.size()); }
  CIImageFormat* GetAt(int index) const;

  // 1 when a held format has the public number `format` and accepts one of
  // the data types of `dataTypes`, else 0.
  int IsDataTypeSupported(int format, int dataTypes) const;
  // The description of the first held format with the public number
  // `format`; null when none.
  const char* GetImageFormatDescription(int format) const;
  // Counting the formats that match `mask` (0: the mask of the last
  // GetFilter) in the order of registration from 0, the one counted as
  // `n`; null when `n` is negative or too few match.
  CIImageFormat* GetImageFormat(int n, unsigned mask) const;
  // The first held format that can read the file at `path`; null when none.
  CIImageFormat* GetImageFormat(const char* path) const;

  // Writes the filter text of a file dialog into `buffer`: a sequence of
  // zero-terminated texts ended by an empty text. With `allTitle`, first the
  // all-entry: the title and the patterns of every format matching `mask`,
  // joined by ";". Then description and pattern of each format that
  // matches `mask`, can be loaded when `loadableOnly` is nonzero, and has
  // description and pattern not both equal to those of a format added
  // before it. Never writes more than `size` bytes: when the all-entry
  // does not fit the text is empty, when an entry does not fit the text
  // ends before it. Makes `mask` the current mask.
  void GetFilter(char* buffer, unsigned size, unsigned mask, int loadableOnly, const char* allTitle);
  // The 1-based index of the entry with `description` in the text
  // GetFilter writes for `mask` and `loadableOnly`, the all-entry counted
  // as the first when `hasAllEntry` is nonzero (the last of several equal
  // entries); 0 when no entry has it.
  int GetIndex(unsigned mask, int loadableOnly, const CXString& description, int hasAllEntry) const;

  // The mask of the last GetFilter; 0 before the first.
  unsigned GetCurrentMask() const { return m_currentMask; }

 private:
  // Whether the format at `index` is listed as an entry of its own.
  bool IsListed(std::size_t index, unsigned mask, int loadableOnly) const;

  std::vector<std::unique_ptr<CIImageFormat>> m_formats;
  unsigned m_currentMask = 0;
};
