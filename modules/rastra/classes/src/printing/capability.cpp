// Capabilities of a control language and their table.
#include "rastra_capability.h"

// The current value starts out equal to the default, and m_kind marks the entry as a numeric
// range, not a text.
void CICap::Set(int minimum, int maximum, int defaultValue) {
  m_minimum = minimum;
  m_maximum = maximum;
  m_default = defaultValue;
  m_value = defaultValue;
  m_kind = kRange;
}

// The text becomes both the value and the default, replacing whatever default text was there.
void CICap::Set(const CXString& text) {
  m_valueText = text;
  m_defaultText = text;
  m_kind = kText;
}

void CICap::GetRange(int* minimum, int* maximum) const {
  *minimum = m_minimum;
  *maximum = m_maximum;
}

// An empty default leaves the caller's string as it was, so a fallback put there beforehand
// survives.
void CICap::GetDefault(CXString* text) const {
  if (!m_defaultText.IsEmpty()) *text = m_defaultText;
}

void CICap::GetValue(CXString* text) const {
  if (!m_valueText.IsEmpty()) *text = m_valueText;
}

// All kCount entries are created up front, so At gives null only for an index outside 0 to kCount
// - 1.
CICapDesc::CICapDesc() {
  m_caps.reserve(kCount);
  for (int i = 0; i < kCount; ++i) m_caps.push_back(std::make_unique<CICap>());
}

CICapDesc::~CICapDesc() = default;

// The one bounds check of the table: the other methods turn its null into a return of 0 or into
// doing nothing.
CICap* CICapDesc::At(int i) const {
  return i >= 0 && i < kCount ? m_caps[static_cast<std::size_t>(i)].get() : nullptr;
}

const CICap* CICapDesc::Get(int i) const { return At(i); }

int CICapDesc::HasCapability(int i) const {
  const CICap* cap = At(i);
  return cap ? cap->IsValid() : 0;
}

int CICapDesc::GetRange(int i, int* minimum, int* maximum) const {
  if (!HasCapability(i)) return 0;
  At(i)->GetRange(minimum, maximum);
  return 1;
}

// Changes only a capability that is already valid; otherwise it returns 0 and leaves the entry
// alone. AddCap is the way to set up an entry that is not valid yet.
int CICapDesc::Set(int i, int value) {
  if (!HasCapability(i)) return 0;
  At(i)->Set(value);
  return 1;
}

int CICapDesc::Set(int i, const CXString& text) {
  if (!HasCapability(i)) return 0;
  At(i)->Set(text);
  return 1;
}

int CICapDesc::GetValue(int i, int* value) const {
  if (!HasCapability(i)) return 0;
  At(i)->GetValue(value);
  return 1;
}

// Returns 1 for a valid capability even if its text is empty, in which case *text keeps its former
// content.
int CICapDesc::GetValue(int i, CXString* text) const {
  if (!HasCapability(i)) return 0;
  At(i)->GetValue(text);
  return 1;
}

// Unlike Set, the AddCap forms do not ask whether the entry is valid; an index out of range is
// ignored without a report.
void CICapDesc::AddCap(int i) {
  if (CICap* cap = At(i)) cap->Set();
}

void CICapDesc::AddCap(int i, int minimum, int maximum, int defaultValue) {
  if (CICap* cap = At(i)) cap->Set(minimum, maximum, defaultValue);
}

void CICapDesc::AddCap(int i, const CXString& text) {
  if (CICap* cap = At(i)) cap->Set(text);
}

void CICapDesc::ClearCap(int i) {
  if (CICap* cap = At(i)) cap->Clear();
}
