// CXEditInt: an edit field for an integer within a range (0 to 255 by
// default): digits only, and a leading minus sign while the minimum is below
// 0.
#pragma once

#include "basekit_editbase.h"
#include "basekit_export.h"

class BASEKIT_API CXEditInt : public CXEditBase {
 public:
  CXEditInt() = default;
  ~CXEditInt() override;

  // The range, bounds in either order.
  void SetMinMax(int a, int b);
  int GetMin() const { return m_min; }
  int GetMax() const { return m_max; }
  // The text's value (the runtime's conversion); the minimum without a window.
  int GetInt() const;
  // GetInt limited to the range.
  int GetValidInt() const;
  // Shows the value and re-validates; returns it.
  int SetInt(int value);
  int SetValidInt(int value);
  // SetValidInt(GetValidInt()); the minimum without a window.
  int GetAndSetValidInt();

  BOOL ValidateCharactersInStr(CString* text) override;
  BOOL ValidateValueInStr(CString* text) override;
  void GetAndSetValidValue() override;

 private:
  int m_min = 0;
  int m_max = 255;
};
