/*
 * Serves a fixed set of 13 paper sizes, found by id or by index. The plain rows are turned into
 * CXSimplePaperSize objects once, on first use, and lookups hand out pointers into that table or
 * copies of its entries. Storage holds only the id: reading takes the measures and title number
 * from the table again, with A0 standing in for an unknown id.
 */
#include "rastra_papersize.h"

namespace {

constexpr int kTableSize = 13;
// This must be the id of a row in kRows, because FromId dereferences the result of looking it up.
constexpr const char* kDefaultId = "A0";
constexpr int kMaxTitleBytes = 80;

// Width and height are in the row's own unit. The title is a string table number, not text.
struct PaperRow {
  const char* id;
  int title;
  double width;
  double height;
  int unit;
};

// The number of rows must match kTableSize, as missing ones would be zero-filled with a null id. A
// and LT have equal measures, so only the id tells them apart.
constexpr PaperRow kRows[kTableSize] = {
    {"A0", 9, 841, 1189, CXValue::Millimetre}, {"A1", 10, 594, 841, CXValue::Millimetre},
    {"A2", 11, 420, 594, CXValue::Millimetre}, {"A3", 12, 297, 420, CXValue::Millimetre},
    {"A4", 13, 210, 297, CXValue::Millimetre}, {"A", 14, 8.5, 11, CXValue::Inch},
    {"B", 15, 11, 17, CXValue::Inch},          {"C", 16, 17, 22, CXValue::Inch},
    {"D", 17, 22, 34, CXValue::Inch},          {"E", 18, 34, 44, CXValue::Inch},
    {"LT", 23, 8.5, 11, CXValue::Inch},        {"LE", 24, 8.5, 14, CXValue::Inch},
    {"EX", 25, 7.3, 10.5, CXValue::Inch},
};

// The 13 sizes, made on first use and kept for the life of the library.
struct PaperTable {
  CXSimplePaperSize sizes[kTableSize];
  PaperTable() {
    for (int i = 0; i < kTableSize; ++i) {
      const PaperRow& row = kRows[i];
      sizes[i] = CXSimplePaperSize(row.id, row.width, row.height, row.unit, row.title);
    }
  }
};

const PaperTable& Table() {
  // A function-local static is built once even when threads race for it, and the entries keep
  // their addresses, so pointers from Find and GetTableEntry stay good.
  static const PaperTable table;
  return table;
}

// Loads string `id` of this library's string table (the resources of the
// module that holds this code).
CXString LoadTitle(int id) {
  CXString text;
  // A size made by the default constructor has title number 0 and so gets an empty title.
  if (id > 0) text.LoadString(static_cast<UINT>(id));
  return text;
}

// At most `limit` bytes, not ending inside a UTF-8 sequence.
CXString CutText(const CXString& text, int limit) {
  if (text.GetLength() <= limit) return text;
  // Steps back while the first byte to be dropped is a continuation byte. With a limit of 80 and a
  // two-byte character at bytes 79 and 80, length drops to 79 and the whole character goes.
  int length = limit;
  while (length > 0 && (static_cast<unsigned char>(text.GetAt(length)) & 0xC0) == 0x80) --length;
  return text.Left(length);
}

}  // namespace

CXSimplePaperSize::CXSimplePaperSize() : m_width(0.0, CXValue::Inch, 0), m_height(0.0, CXValue::Inch, 0), m_title(0) {}

CXSimplePaperSize::CXSimplePaperSize(const CXString& id, double width, double height, int unit, int title)
    : m_width(width, unit, 1), m_height(height, unit, 1), m_title(title), m_id(id) {}

CXSimplePaperSize::~CXSimplePaperSize() = default;

CXString CXSimplePaperSize::GetTitle() const { return CutText(LoadTitle(m_title), kMaxTitleBytes); }

// Changes this object only. The table is const, so callers set a resolution on a copy, as
// CIPrinterProfile::GetPrintingArea does.
void CXSimplePaperSize::SetRes(int resolution) {
  m_width.SetResolution(resolution);
  m_height.SetResolution(resolution);
}

// Only a null storage gives false. An unknown id still gives true and turns this object into A0;
// the whole object is replaced, including any resolution set before.
bool CXSimplePaperSize::ReadFrom(CIPersistentStorage* storage) {
  if (!storage) return false;
  CXString id = kDefaultId;
  storage->ReadValue("PaperSize", CXString(kDefaultId), id);
  *this = FromId(id);
  return true;
}

bool CXSimplePaperSize::WriteTo(CIPersistentStorage* storage) const {
  if (!storage) return false;
  storage->WriteValue("PaperSize", static_cast<const char*>(m_id));
  return true;
}

CXSimplePaperSize CXSimplePaperSize::FromId(const CXString& id) {
  const CXSimplePaperSize* found = Find(id);
  return found ? *found : *Find(kDefaultId);
}

// The result points into the shared table and must not be deleted; it is null for an unknown id.
const CXSimplePaperSize* CXSimplePaperSize::Find(const CXString& id) {
  for (const CXSimplePaperSize& size : Table().sizes) {
    if (size.m_id == id) return &size;
  }
  return nullptr;
}

int CXSimplePaperSize::GetTableSize() { return kTableSize; }

// Valid indexes are 0 to 12; a negative index or 13 gives null.
const CXSimplePaperSize* CXSimplePaperSize::GetTableEntry(int index) {
  return index >= 0 && index < kTableSize ? &Table().sizes[index] : nullptr;
}
