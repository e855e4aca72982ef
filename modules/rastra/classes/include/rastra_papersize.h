// CXSimplePaperSize: a named paper size of the library's fixed table.
//
//   id    title         width x height
//   "A0"  "A0"          841 x 1189 mm
//   "A1"  "A1"          594 x 841 mm
//   "A2"  "A2"          420 x 594 mm
//   "A3"  "A3"          297 x 420 mm
//   "A4"  "A4"          210 x 297 mm
//   "A"   "A"           8.5 x 11 inch
//   "B"   "B"           11 x 17 inch
//   "C"   "C"           17 x 22 inch
//   "D"   "D"           22 x 34 inch
//   "E"   "E"           34 x 44 inch
//   "LT"  letter        8.5 x 11 inch
//   "LE"  legal         8.5 x 14 inch
//   "EX"  "Executive"   7.3 x 10.5 inch
//
// Every length of the table has resolution 1 until SetRes. Titles are
// strings of the library's string table. Ids are compared byte for byte.
// A size stores itself as its id under the key "PaperSize"; an id that is
// not in the table (a hand-edited setting) gives A0, the default.
#pragma once

#include "basekit_objects.h"
#include "basekit_value.h"
#include "rastra_export.h"
#include "rastra_persistentstorage.h"

class RASTRA_API CXSimplePaperSize {
 public:
  // Both lengths 0 inch at resolution 0, title 0, empty id.
  CXSimplePaperSize();
  // Both lengths in `unit` at resolution 1.
  CXSimplePaperSize(const CXString& id, double width, double height, int unit, int title);
  CXSimplePaperSize(const CXSimplePaperSize&) = default;
  CXSimplePaperSize& operator=(const CXSimplePaperSize&) = default;
  ~CXSimplePaperSize();

  CXValue GetWidth() const { return m_width; }
  CXValue GetHeight() const { return m_height; }
  int GetTitleId() const { return m_title; }
  // The title text from the library's string table, at most 80 bytes (cut
  // on a character boundary); empty for title 0.
  CXString GetTitle() const;
  CXString GetId() const { return m_id; }
  // The resolution of both lengths.
  void SetRes(int resolution);

  // Reads "PaperSize" (default "A0") of the store's current section and
  // becomes that table entry (A0 for an id not in the table); true.
  bool ReadFrom(CIPersistentStorage* storage);
  // Writes the id as "PaperSize"; true.
  bool WriteTo(CIPersistentStorage* storage) const;

  // A copy of the table entry with that id; A0 for an id not in the table.
  static CXSimplePaperSize FromId(const CXString& id);
  // The table entry with that id, or null.
  static const CXSimplePaperSize* Find(const CXString& id);
  // The table in listing order (for the page-setup page's list): 13
  // entries; null outside 0..GetTableSize()-1.
  static int GetTableSize();
  static const CXSimplePaperSize* GetTableEntry(int index);

 private:
  CXValue m_width;
  CXValue m_height;
  int m_title;
  CXString m_id;
};
