// What a printer control language can express: a table of ten
// capabilities, each absent, present without a value, an integer range
// with a default and a value, or a text.
//
// Index 0 is the resolution in dots per inch; index 6 is filled from the
// language's quality group (and in a channel also from its copies group);
// the other indexes stay absent. A control format and a control channel
// each hold one table (CICtrlFmtCapDesc) that they fill when they are made.
#pragma once

#include <memory>
#include <vector>

#include "basekit_objects.h"
#include "rastra_export.h"

class RASTRA_API CICap {
 public:
  enum Kind : int {
    kPresent = 0,  // present without a value
    kRange = 1,    // an integer range with a default and a value
    kText = 2,     // a text
    kAbsent = 3,
  };

  // Absent, empty texts, numbers 0.
  CICap() = default;

  void Clear() { m_kind = kAbsent; }
  // Present without a value.
  void Set() { m_kind = kPresent; }
  // The range and the default; the value becomes the default.
  void Set(int minimum, int maximum, int defaultValue);
  // The value text and the default text become `text`.
  void Set(const CXString& text);
  // The value; the kind stays.
  void Set(int value) { m_value = value; }

  void GetRange(int* minimum, int* maximum) const;
  void GetDefault(int* defaultValue) const { *defaultValue = m_default; }
  void GetValue(int* value) const { *value = m_value; }
  // Copy the text into `text`; left alone when there is none.
  void GetDefault(CXString* text) const;
  void GetValue(CXString* text) const;
  // Nonzero when the capability is not absent.
  int IsValid() const { return m_kind != kAbsent ? 1 : 0; }
  int GetKind() const { return m_kind; }

 private:
  CXString m_valueText;
  CXString m_defaultText;
  int m_kind = kAbsent;
  int m_value = 0;
  int m_default = 0;
  int m_minimum = 0;
  int m_maximum = 0;
};

// The fixed table of capabilities, addressed by index 0 to 9. Every
// operation with an index out of that range answers as for an absent one.
class RASTRA_API CICapDesc {
 public:
  enum : int {
    kCount = 10,
    kResolution = 0,  // dots per inch
    kQuality = 6,     // quality values (and a channel's copies)
  };

  // Ten absent capabilities.
  CICapDesc();
  CICapDesc(const CICapDesc&) = delete;
  CICapDesc& operator=(const CICapDesc&) = delete;
  virtual ~CICapDesc();

  int GetCount() const { return kCount; }
  // Nonzero when capability `i` is not absent.
  int HasCapability(int i) const;
  // 0 when absent (the outputs untouched); otherwise the range and 1.
  int GetRange(int i, int* minimum, int* maximum) const;
  // 0 when absent; otherwise the value becomes `value` (the kind stays), 1.
  int Set(int i, int value);
  // 0 when absent; otherwise the capability becomes the text, 1.
  int Set(int i, const CXString& text);
  // 0 when absent; otherwise the value and 1.
  int GetValue(int i, int* value) const;
  // 0 when absent; otherwise the value text when there is one, and 1.
  int GetValue(int i, CXString* text) const;
  // The capability itself (null out of range).
  const CICap* Get(int i) const;

 protected:
  // Present without a value; as CICap::Set(minimum, maximum, default); as
  // CICap::Set(text); absent. Out-of-range indexes are ignored.
  void AddCap(int i);
  void AddCap(int i, int minimum, int maximum, int defaultValue);
  void AddCap(int i, const CXString& text);
  void ClearCap(int i);

 private:
  CICap* At(int i) const;

  std::vector<std::unique_ptr<CICap>> m_caps;
};

// The table that a control format or a control channel holds and fills
// from its language: the operations of CICapDesc with its filling ones open
// to the owner.
class RASTRA_API CICtrlFmtCapDesc : public CICapDesc {
 public:
  using CICapDesc::AddCap;
  using CICapDesc::ClearCap;
};
