// A colour list of a measurement object ("CreateColorList" or
// "CreateRefList"), given back with "ReleaseList" when it goes. A list that
// cannot be made is empty: null data and count 0.
#pragma once

#include <cstdint>

#include "cm_system.h"

class ColourList {
 public:
  ColourList(PXHANDLE owner, const char* method) : owner_(owner) {
    list_ = ocMethodAs<PxCmCreateListFn>(owner, method)(owner, &count_);
    if (list_ == nullptr) count_ = 0;
  }
  ~ColourList() { ocMethodAs<PxCmReleaseListFn>(owner_, "ReleaseList")(owner_, list_); }
  ColourList(const ColourList&) = delete;
  ColourList& operator=(const ColourList&) = delete;

  double* data() const { return list_; }
  std::int32_t count() const { return count_; }  // triples

 private:
  PXHANDLE owner_;
  double* list_ = nullptr;
  std::int32_t count_ = 0;
};
