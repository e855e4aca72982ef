/*
 * Holds the paper formats a scanner type offers and moves them between the settings store and
 * memory. DoSpecifyIniValues selects the section and then reads or writes. Reading rebuilds the
 * list: standard formats come from the built-in table with stored offsets and size codes laid over
 * them, and user formats follow, taken wholly from the store. The scanner type must be set before
 * reading, as it selects the table rows and limits the reduction factors. Lookups work on list
 * order, where an index changes with removals while an id stays with its format.
 */
#include "paper_format_list.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "paper_format_table.h"

namespace {

constexpr const char* kPaperFormatSection = "Paper Formats";
constexpr const char* kUserCountKey = "Number of user defined paper formats";
constexpr const char* kNextIdKey = "Next unique paper format ID";
constexpr const char* kUnnamed = "Unnamed";
// Used only to reserve memory; user formats may take the list beyond it.
constexpr int kFormatCapacity = kStandardPaperRows;
// A stored count beyond this is taken as this many: each entry costs eight
// reads, and a damaged count must not hold the page for hours.
constexpr int kMostUserFormats = 1000;
// The reduction range of aperture-card formats, as the paper size dialog
// accepts it.
constexpr double kLeastCardReduction = 5.0;
constexpr double kMostCardReduction = 40.0;

// The id is padded to three digits: id 7 with "X" gives "Standard papersize 007 X".
CString StandardKey(int id, const char* what) {
  CString key;
  key.Format("Standard papersize %03d %s", id, what);
  return key;
}

// The number is the entry's position among the stored user formats, not its id, which is a value
// of its own under "ID".
CString UserKey(int number, const char* what) {
  CString key;
  key.Format("User defined papersize %03d %s", number, what);
  return key;
}

// A stored length: 1/1200 inch at resolution 1.
CXValue StoredLength(double counts) { return CXValue(counts, CXValue::Inch1200, 1); }

// A length as it is stored: 1/1200 inch, a double of integral value.
double StoredCounts(const CXValue& length) { return static_cast<double>(length.To1200()); }

// Wide format and aperture card scanners get the rows of their own type, A3 scanners none, and
// other types the whole table.
bool RowBelongsToType(const StandardPaperRow& row, int scannerType) {
  switch (scannerType) {
    case kWideFormatScanner:
    case kApertureCardScanner: return row.scannerType == scannerType;
    case kA3Scanner: return false;
    default: return true;
  }
}

// Leading characters of `code` that equal those of `text` at the same place.
int MatchingLead(const char* code, const char* text) {
  // The end of the text also stops the count, because its terminator differs from any character
  // left in the code. "A4" against "A3" gives 1.
  int count = 0;
  while (code[count] != '\0' && code[count] == text[count]) ++count;
  return count;
}

}  // namespace

CPaperFormatList::CPaperFormatList() : CXCommon(nullptr) { m_formats.reserve(kFormatCapacity); }

CPaperFormatList::~CPaperFormatList() { Clear(); }

void CPaperFormatList::Clear() {
  while (!m_formats.empty()) m_formats.pop_back();
}

void CPaperFormatList::CopyFormatsFrom(const CPaperFormatList& source) {
  // Without this test, copying a list to itself would clear the source before it is read.
  if (&source == this) return;
  Clear();
  // Each format is copied into a new object, so later changes in one list do not show in the
  // other.
  for (const auto& format : source.m_formats) m_formats.push_back(std::make_unique<CPaperFormat>(*format));
  m_scannerType = source.m_scannerType;
  m_nextId = source.m_nextId;
}

// Gives the number of formats left, so 0 means the last one was removed and -1 that the index does
// not exist. Later formats move down by one index.
int CPaperFormatList::RemoveFormatAt(int index) {
  if (FormatAt(index) == nullptr) return -1;
  m_formats.erase(m_formats.begin() + index);
  return GetFormatCount();
}

const CPaperFormat* CPaperFormatList::FormatAt(int index) const {
  if (index < 0 || index >= GetFormatCount()) return nullptr;
  return m_formats[static_cast<size_t>(index)].get();
}

// An unknown id becomes index -1, for which FormatAt gives null.
const CPaperFormat* CPaperFormatList::FormatById(int id) const { return FormatAt(FindIndexById(id)); }

int CPaperFormatList::GetIdAt(int index) const {
  const CPaperFormat* format = FormatAt(index);
  return format != nullptr ? format->GetId() : -1;
}

int CPaperFormatList::FindIndexById(int id) const {
  for (int i = 0; i < GetFormatCount(); ++i) {
    if (m_formats[static_cast<size_t>(i)]->GetId() == id) return i;
  }
  return -1;
}

// An index outside the list leaves all the arguments as the caller set them; GetFormatById does
// the same for an unknown id.
void CPaperFormatList::GetFormatAt(int index, CXValue& x, CXValue& y, CXValue& width, CXValue& length,
                                   double& reduction) const {
  const CPaperFormat* format = FormatAt(index);
  if (format == nullptr) return;
  format->GetOffset(x, y);
  format->GetSize(width, length);
  reduction = format->GetReductionFactor();
}

void CPaperFormatList::GetFormatById(int id, CXValue& x, CXValue& y, CXValue& width, CXValue& length,
                                     double& reduction) const {
  if (id < 0) return;
  GetFormatAt(FindIndexById(id), x, y, width, length, reduction);
}

// The result is the portrait flag: 0 stands for a missing format, whose outputs stay untouched, as
// well as for one without the flag.
int CPaperFormatList::GetFormatInfo(int index, CString& name, int& user, int& portrait) const {
  const CPaperFormat* format = FormatAt(index);
  if (format == nullptr) return 0;
  name = format->GetName();
  user = format->GetUserFlag();
  portrait = format->GetPortraitFlag();
  return portrait;
}

void CPaperFormatList::GetSizeCodeAt(int index, CString& code) const {
  const CPaperFormat* format = FormatAt(index);
  if (format != nullptr) code = format->GetSizeCode();
}

int CPaperFormatList::HasSizeCode(const char* code) const {
  if (code == nullptr) return 0;
  for (const auto& format : m_formats) {
    if (std::strcmp(format->GetSizeCode(), code) == 0) return 1;
  }
  return 0;
}

// All four lengths are taken in the one unit, at resolution 1. The result is the new count, so the
// added format lies at that number less 1. Ids are not compared with those in the list.
int CPaperFormatList::AddFormat(double width, double length, double x, double y, double reduction, int unit,
                                int id, const char* name, const char* sizeCode, int user) {
  auto format = std::make_unique<CPaperFormat>(name);
  format->SetSize(CXValue(width, unit, 1), CXValue(length, unit, 1));
  format->SetOffset(CXValue(x, unit, 1), CXValue(y, unit, 1));
  format->SetReductionFactor(reduction);
  // A negative id is refused by SetId, and the format keeps the id it was constructed with.
  format->SetId(id);
  format->SetSizeCode(sizeCode);
  format->SetUserFlag(user);
  m_formats.push_back(std::move(format));
  return GetFormatCount();
}

// Changes the format in place, so its index and the order of the list stay. A negative id leaves
// the old id while the other values are still replaced.
int CPaperFormatList::UpdateFormat(int index, const CXValue& width, const CXValue& length, const CXValue& x,
                                   const CXValue& y, double reduction, int id, const char* name,
                                   const char* sizeCode, int user) {
  if (FormatAt(index) == nullptr) return -1;
  CPaperFormat& format = *m_formats[static_cast<size_t>(index)];
  format.SetSize(width, length);
  format.SetOffset(x, y);
  format.SetReductionFactor(reduction);
  format.SetId(id);
  format.SetName(name);
  format.SetSizeCode(sizeCode);
  format.SetUserFlag(user);
  return index;
}

int CPaperFormatList::FindClosestByWidth(CXValue& width, int iso, int portrait) const {
  // The caller's width is rewritten in 1/1200 inch too, the unit in which the differences are
  // compared.
  width = CXValue::From1200(width.To1200());
  const long long wanted = width.To1200();
  int bestId = -1;
  long long bestDifference = 0;
  for (const auto& format : m_formats) {
    // Only standard formats with exactly the wanted ISO and portrait flags compete; without one
    // the result is -1.
    if (format->GetUserFlag() != 0 || format->GetIsoFlag() != iso || format->GetPortraitFlag() != portrait) continue;
    CXValue formatWidth;
    CXValue formatLength;
    format->GetSize(formatWidth, formatLength);
    const long long difference = std::llabs(formatWidth.To1200() - wanted);
    // At equal distance the earlier format stays: for 10000 wanted, widths of 9900 and then 10100
    // give the first.
    if (bestId == -1 || difference < bestDifference) {
      bestId = format->GetId();
      bestDifference = difference;
    }
  }
  return bestId;
}

// Finds the code sharing the most leading characters with the text; one shared character is
// enough, and then the fallback is not tried.
int CPaperFormatList::FindIdBySizeCode(const char* text, const char* fallback) const {
  if (text == nullptr) text = "";
  const CPaperFormat* best = nullptr;
  int bestCount = 0;
  for (const auto& format : m_formats) {
    const char* code = format->GetSizeCode();
    if (code[0] == '\0') continue;
    const int count = MatchingLead(code, text);
    // On a tie, a code matched to its end beats the one found before. For the text "A4R", "A4X"
    // and "A4" both match two characters, and "A4" wins in either order.
    const bool wholeCodeTie = count == bestCount && count >= 1 && code[count] == '\0';
    if (count > bestCount || wholeCodeTie) {
      best = format.get();
      bestCount = count;
    }
  }
  if (best != nullptr && best->GetId() != -1) return best->GetId();
  // The null fallback limits this to one further search.
  if (fallback != nullptr) return FindIdBySizeCode(fallback, nullptr);
  return -1;
}

// Gives the first table entry that is not below the value, so the result depends on the order of
// the table. When all entries are below it, the last one is given; a NaN gives the first, as its
// comparison is false.
double CPaperFormatList::StandardReduction(double value) {
  for (double reduction : kStandardReductions) {
    if (!(reduction < value)) return reduction;
  }
  return kStandardReductions[kStandardReductionCount - 1];
}

void CPaperFormatList::DoSpecifyIniValues(int writing) {
  // The section must be chosen before reading or writing, since the keys carry no section name.
  SetIniFileSection(kPaperFormatSection);
  if (writing) {
    WriteFormats();
  } else {
    ReadFormats();
  }
}

void CPaperFormatList::ReadFormats() {
  // A repeated reading replaces the list instead of appending the same formats again.
  Clear();
  ReadStandardFormats();
  ReadUserFormats();
  int nextId = kFirstUserId;
  IniValue(kNextIdKey, kFirstUserId, &nextId);
  m_nextId = nextId;
}

void CPaperFormatList::ReadStandardFormats() {
  // The row number is the format's id and part of its stored keys. Moving rows in the table would
  // attach stored offsets and size codes to other formats.
  for (int id = 0; id < kStandardPaperRows; ++id) {
    const StandardPaperRow& row = kStandardPaper[id];
    if (!RowBelongsToType(row, m_scannerType)) continue;
    double x = 0.0;
    double y = 0.0;
    CString storedCode;
    // The store supplies only the offsets and the size code; name, size, reduction and flags come
    // from the table or its string resource.
    IniValue(StandardKey(id, "X"), 0.0, &x);
    IniValue(StandardKey(id, "Y"), 0.0, &y);
    IniValue(StandardKey(id, "Sizecode"), CString(""), &storedCode);
    CString name;
    name.LoadString(row.nameId);
    auto format = std::make_unique<CPaperFormat>(name);
    format->SetId(id);
    format->SetSize(CXValue(row.width, row.valueUnit, 1), CXValue(row.length, row.valueUnit, 1));
    format->SetOffset(StoredLength(x), StoredLength(y));
    format->SetReductionFactor(row.reduction);
    format->SetIsoFlag(row.iso);
    format->SetPortraitFlag(row.portrait);
    // An empty stored code counts as none, and the table's code applies.
    format->SetSizeCode(storedCode.IsEmpty() ? row.sizeCode : static_cast<const char*>(storedCode));
    m_formats.push_back(std::move(format));
  }
}

void CPaperFormatList::ReadUserFormats() {
  int count = 0;
  IniValue(kUserCountKey, 0, &count);
  if (count > kMostUserFormats) count = kMostUserFormats;
  // A negative count reads no entries.
  for (int i = 0; i < count; ++i) {
    double width = 1.0;
    double length = 1.0;
    double x = 0.0;
    double y = 0.0;
    double reduction = 1.0;
    CString code;
    int id = 0;
    CString name;
    // The first read that fails ends the chain, and the entry is then dropped as a whole rather
    // than filled with defaults. Later entries are still read.
    const bool read = IniValue(UserKey(i, "W"), 1.0, &width) && IniValue(UserKey(i, "H"), 1.0, &length) &&
                      IniValue(UserKey(i, "X"), 0.0, &x) && IniValue(UserKey(i, "Y"), 0.0, &y) &&
                      IniValue(UserKey(i, "Red. Factor"), 1.0, &reduction) &&
                      IniValue(UserKey(i, "Autosize Code"), CString(""), &code) &&
                      IniValue(UserKey(i, "ID"), 0, &id) && IniValue(UserKey(i, "Name"), CString(kUnnamed), &name);
    if (!read || !IsUserFormatId(id)) continue;
    auto format = std::make_unique<CPaperFormat>(name);
    format->SetId(id);
    format->SetSize(StoredLength(width), StoredLength(length));
    format->SetOffset(StoredLength(x), StoredLength(y));
    format->SetReductionFactor(SoundReductionFactor(reduction));
    format->SetSizeCode(code);
    format->SetUserFlag(1);
    m_formats.push_back(std::move(format));
  }
}

double CPaperFormatList::SoundReductionFactor(double factor) const {
  // The panel divides the scan window by the factor: it must be a finite
  // number above 0, and a card's within the range the dialog offers.
  if (!std::isfinite(factor) || factor <= 0.0) factor = 1.0;
  // The range comes after the reset to 1, because a NaN would pass both comparisons unchanged. On
  // a card scanner a factor of 0 thus becomes 1 and then 5, and 60 becomes 40.
  if (m_scannerType == kApertureCardScanner) {
    if (factor < kLeastCardReduction) factor = kLeastCardReduction;
    if (factor > kMostCardReduction) factor = kMostCardReduction;
  }
  return factor;
}

// The IniValue calls mirror those of the two reading methods; keys, defaults and the 1/1200 inch
// unit must stay the same on both sides.
void CPaperFormatList::WriteFormats() {
  int userCount = 0;
  for (const auto& format : m_formats) {
    CXValue x;
    CXValue y;
    CXValue width;
    CXValue length;
    format->GetOffset(x, y);
    format->GetSize(width, length);
    double xCounts = StoredCounts(x);
    double yCounts = StoredCounts(y);
    CString code = format->GetSizeCode();
    // A standard format stores just what may differ from the table, under its id, and does not use
    // up a user number.
    if (format->GetUserFlag() == 0) {
      const int id = format->GetId();
      IniValue(StandardKey(id, "X"), 0.0, &xCounts);
      IniValue(StandardKey(id, "Y"), 0.0, &yCounts);
      IniValue(StandardKey(id, "Sizecode"), CString(""), &code);
      continue;
    }
    double widthCounts = StoredCounts(width);
    double lengthCounts = StoredCounts(length);
    double reduction = format->GetReductionFactor();
    int id = format->GetId();
    CString name = format->GetName();
    IniValue(UserKey(userCount, "W"), 1.0, &widthCounts);
    IniValue(UserKey(userCount, "H"), 1.0, &lengthCounts);
    IniValue(UserKey(userCount, "X"), 0.0, &xCounts);
    IniValue(UserKey(userCount, "Y"), 0.0, &yCounts);
    IniValue(UserKey(userCount, "Red. Factor"), 1.0, &reduction);
    IniValue(UserKey(userCount, "Autosize Code"), CString(""), &code);
    IniValue(UserKey(userCount, "ID"), 0, &id);
    IniValue(UserKey(userCount, "Name"), CString(kUnnamed), &name);
    // User formats are numbered without gaps in list order: when the second of three is removed,
    // the third is stored as 001.
    ++userCount;
  }
  // Written after the loop, when the number is known; reading stops at this count, whatever
  // entries lie beyond it.
  IniValue(kUserCountKey, 0, &userCount);
  int nextId = m_nextId;
  IniValue(kNextIdKey, kFirstUserId, &nextId);
}
