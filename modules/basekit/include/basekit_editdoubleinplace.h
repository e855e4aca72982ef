// CXEditDoubleInPlace: the in-place editor of a real number: a CXEditDouble
// with the behaviour of the in-place editors (basekit_editinplace.h).
#pragma once

#include "basekit_editdouble.h"
#include "basekit_editinplace.h"
#include "basekit_export.h"

class BASEKIT_API CXEditDoubleInPlace : public CXEditInPlaceOf<CXEditDouble> {
 public:
  CXEditDoubleInPlace(int item, int subItem, CString text);
  ~CXEditDoubleInPlace() override;
};
