/*
 * Keeps the image formats in the order they were added and answers questions about them by
 * position, format number, data type mask or file. It also builds the filter text for file dialogs
 * and finds an entry's position in that list. GetFilter and GetIndex share the test in IsListed,
 * so they agree on entries when called with the same mask and flag. GetFilter also leaves its mask
 * behind for later lookups.
 */
#include "rastra_imageformatregistry.h"

#include <cstring>
#include <string>

CIImageFormatRegistry::~CIImageFormatRegistry() = default;

void CIImageFormatRegistry::Add(CIImageFormat* format) {
  // A null format is ignored, so the loops can use each entry without a test; the registry owns
  // what it takes.
  if (format) m_formats.emplace_back(format);
}

CIImageFormat* CIImageFormatRegistry::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_formats[static_cast<std::size_t>(index)].get();
}

int CIImageFormatRegistry::IsDataTypeSupported(int format, int dataTypes) const {
  for (const auto& f : m_formats) {
    if (f->GetFormat() == format && f->Match(static_cast<unsigned>(dataTypes))) return 1;
  }
  return 0;
}

const char* CIImageFormatRegistry::GetImageFormatDescription(int format) const {
  for (const auto& f : m_formats) {
    if (f->GetFormat() == format) return f->GetDescription();
  }
  return nullptr;
}

CIImageFormat* CIImageFormatRegistry::GetImageFormat(int n, unsigned mask) const {
  if (n < 0) return nullptr;
  // A mask of 0 stands for the one given to the latest GetFilter call, so the result then depends
  // on the order of calls.
  if (mask == 0) mask = m_currentMask;
  int counted = 0;
  for (const auto& f : m_formats) {
    if (!f->Match(mask)) continue;
    if (counted == n) return f.get();
    ++counted;
  }
  return nullptr;
}

CIImageFormat* CIImageFormatRegistry::GetImageFormat(const char* path) const {
  if (!path) return nullptr;
  for (const auto& f : m_formats) {
    // The first format that can read the file wins, which makes the order of adding matter when
    // several would accept it.
    if (f->CanRead(path)) return f.get();
  }
  return nullptr;
}

bool CIImageFormatRegistry::IsListed(std::size_t index, unsigned mask, int loadableOnly) const {
  CIImageFormat* f = m_formats[index].get();
  if (!f->Match(mask)) return false;
  if (loadableOnly && !f->CanBeLoaded()) return false;
  // A format is dropped if an earlier one has the same description and pattern, even when that
  // earlier one does not match the mask itself.
  for (std::size_t i = 0; i < index; ++i) {
    const CIImageFormat* earlier = m_formats[i].get();
    if (std::strcmp(earlier->GetDescription(), f->GetDescription()) == 0 &&
        std::strcmp(earlier->GetPattern(), f->GetPattern()) == 0) {
      return false;
    }
  }
  return true;
}

void CIImageFormatRegistry::GetFilter(char* buffer, unsigned size, unsigned mask, int loadableOnly,
                                      const char* allTitle) {
  // The mask is kept before the buffer is tested, so a call with a null buffer can be used just to
  // set it.
  m_currentMask = mask;
  if (!buffer || size == 0) return;

  // The text is built first and copied as far as whole entries fit, the
  // final empty text always included.
  std::string text;
  // One byte stays reserved for the closing zero. "TIFF (*.tif)" with "*.tif" takes 12 + 1 + 5 + 1
  // = 19 bytes, so as the sole entry it needs a buffer of 20.
  auto fits = [&](std::size_t extra) { return text.size() + extra + 1 <= size; };

  if (allTitle) {
    std::string entry(allTitle);
    entry.push_back('\0');
    bool first = true;
    for (const auto& f : m_formats) {
      if (!f->Match(mask)) continue;
      if (!first) entry.push_back(';');
      entry += f->GetPattern();
      first = false;
    }
    entry.push_back('\0');
    // If the combined entry does not fit, the list is left empty instead of starting with a cut
    // pattern or without its first entry.
    if (!fits(entry.size())) {
      buffer[0] = '\0';
      if (size > 1) buffer[1] = '\0';
      return;
    }
    text += entry;
  }

  for (std::size_t i = 0; i < m_formats.size(); ++i) {
    if (!IsListed(i, mask, loadableOnly)) continue;
    std::string entry(m_formats[i]->GetDescription());
    entry.push_back('\0');
    entry += m_formats[i]->GetPattern();
    entry.push_back('\0');
    // The list stops at the first entry that is too long; a shorter one after it is not tried, so
    // the result is always a leading part of the full list.
    if (!fits(entry.size())) break;
    text += entry;
  }

  text.push_back('\0');
  std::memcpy(buffer, text.data(), text.size());
  // An empty text is two zeros where there is room, as the dialogs expect
  // a double terminator.
  if (text.size() == 1 && size > 1) buffer[1] = '\0';
}

int CIImageFormatRegistry::GetIndex(unsigned mask, int loadableOnly, const CXString& description,
                                    int hasAllEntry) const {
  // Positions count from 1, and a combined entry takes the first: the first listed format is then
  // 2. The result 0 means not found, and if a description is listed with several patterns, the
  // last one counts.
  int counter = hasAllEntry ? 1 : 0;
  int result = 0;
  for (std::size_t i = 0; i < m_formats.size(); ++i) {
    if (!IsListed(i, mask, loadableOnly)) continue;
    ++counter;
    if (std::strcmp(m_formats[i]->GetDescription(), static_cast<const char*>(description)) == 0) {
      result = counter;
    }
  }
  return result;
}
