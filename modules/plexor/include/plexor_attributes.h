// What the library knows about one scanner model, read from the scanner:
// numeric attributes by na id, text attributes by sa id, and the list of
// supported resolutions.
//
// The readers take the standard INQUIRY data (new style: additional length
// 31; the old long form otherwise) and the vendor pages C0 to C4. Every
// field is read only where it lies inside the answer; a field outside it
// keeps the value 0 (or the empty text).
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "pf/win_types.h"
#include "plexor_attribute_table.h"
#include "plexor_export.h"

class PLEXOR_API CSScannerAttributes {
 public:
  // Ids of the numeric and text attributes (the na and sa constants).
  static constexpr int kNumericCount = plexor_attribute_table::kNumericCount;
  static constexpr int kTextCount = plexor_attribute_table::kTextCount;
  // The allocation length of every INQUIRY the reader sends.
  static constexpr int kAnswerLength = 255;

  CSScannerAttributes();
  CSScannerAttributes(const CSScannerAttributes&) = delete;
  CSScannerAttributes& operator=(const CSScannerAttributes&) = delete;

  // 0 for an id never set (or outside the table).
  LONG GetNumeric(int id) const;
  void SetNumeric(int id, LONG value);
  // The empty text for an id never set. The text stays valid until the
  // attribute is set again or the attributes are cleared.
  const char* GetText(int id) const;
  void SetText(int id, const char* text);

  // The index-th resolution; 0 outside the list.
  LONG GetResolution(int index) const;
  int NumberOfResolutions() const;

  // Empties every attribute and the resolution list.
  void Clear();

  // The parsers of the answers; `length` is the number of answer bytes that
  // may be read (at most kAnswerLength are looked at).
  // Vendor, product and firmware revision of the standard INQUIRY data.
  void ParseStandardInquiry(const BYTE* data, int length);
  // The old long INQUIRY answer of scanners without vendor pages.
  void ParseOldInquiry(const BYTE* data, int length);
  // A vendor page, chosen by its page code (byte 1): false for a page code
  // other than C0 to C4 (nothing is read then).
  bool ParsePage(const BYTE* page, int length);
  void ParsePageC0(const BYTE* page, int length);
  void ParsePageC1(const BYTE* page, int length);
  void ParsePageC2(const BYTE* page, int length);
  void ParsePageC3(const BYTE* page, int length);
  void ParsePageC4(const BYTE* page, int length);

  // The corrections for generation-4 scanners: a gamma table of 2048 on old
  // firmware is 512, a colour scanner's leading resolution 25 is dropped,
  // some keyboard switch settings fix the DSP modes.
  void Adjust();
  // The fixed attributes of the simulated scanner "Demo".
  void SetDemo();

 private:
  // Reads every attribute that the answer of `layout` carries, where its
  // field lies within `length` bytes; `listEnd` is the offset at which the
  // old answer's resolution list ends.
  void ReadFields(plexor_attribute_table::AnswerLayout layout, const BYTE* data, int length, int listEnd = 0);

  // The client's thread reads attributes while a scanner thread may read the
  // same scanner's; the lock keeps the tables whole across a reread.
  mutable std::mutex m_lock;
  std::vector<LONG> m_numeric;
  std::vector<std::string> m_text;
  std::vector<LONG> m_resolutions;
};
