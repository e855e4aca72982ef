// CPaperFormat: one paper size the scan settings page offers: its name, width
// and length, the offsets of the scan window on the paper, the film
// reduction of an aperture card and the size code by which a card's
// Hollerith data selects it. Standard formats have ids 0 to 48 (a row of the
// standard table), the operator's own formats 1000 and above.
#pragma once

#include "basekit_value.h"
#include "pf/cstring.h"

class CPaperFormat {
 public:
  CPaperFormat() = default;
  explicit CPaperFormat(const char* name) : m_name(name != nullptr ? name : "") {}
  CPaperFormat(const CPaperFormat&) = default;
  CPaperFormat& operator=(const CPaperFormat&) = default;
  virtual ~CPaperFormat() = default;

  int GetId() const { return m_id; }
  // Refuses a negative id (0, id unchanged); 1.
  int SetId(int id);

  void SetSize(const CXValue& width, const CXValue& length) {
    m_width = width;
    m_length = length;
  }
  void GetSize(CXValue& width, CXValue& length) const {
    width = m_width;
    length = m_length;
  }
  void SetOffset(const CXValue& x, const CXValue& y) {
    m_xOffset = x;
    m_yOffset = y;
  }
  void GetOffset(CXValue& x, CXValue& y) const {
    x = m_xOffset;
    y = m_yOffset;
  }

  const CString& GetName() const { return m_name; }
  void SetName(const char* name) { m_name = name != nullptr ? name : ""; }
  double GetReductionFactor() const { return m_reductionFactor; }
  void SetReductionFactor(double factor) { m_reductionFactor = factor; }
  int GetUserFlag() const { return m_userFlag; }
  void SetUserFlag(int user) { m_userFlag = user; }
  int GetIsoFlag() const { return m_isoFlag; }
  void SetIsoFlag(int iso) { m_isoFlag = iso; }
  int GetPortraitFlag() const { return m_portraitFlag; }
  void SetPortraitFlag(int portrait) { m_portraitFlag = portrait; }
  const CString& GetSizeCode() const { return m_sizeCode; }
  void SetSizeCode(const char* code) { m_sizeCode = code != nullptr ? code : ""; }

 private:
  int m_id = 0;
  CXValue m_width{100.0, CXValue::Millimetre, 1};
  CXValue m_length{100.0, CXValue::Millimetre, 1};
  CXValue m_xOffset{0.0, CXValue::Millimetre, 1};
  CXValue m_yOffset{0.0, CXValue::Millimetre, 1};
  CString m_name;
  double m_reductionFactor = 1.0;
  int m_userFlag = 0;
  int m_isoFlag = 0;
  int m_portraitFlag = 0;
  CString m_sizeCode;
};
