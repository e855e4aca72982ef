// The wrapper of the colour-histogram LUT view (LUTED.HistogramCtrl): creates the
// control in place as a child window and turns each member into one dispatch
// call by the DISPID of luted_ids.h. Without its control every member
// answers 0, FALSE or an empty text.
#pragma once

#include "wrappers/lut_view_wrapper.h"

namespace qiv {

class CHistogram : public CLutViewWrapper {
  DECLARE_DYNCREATE(CHistogram)

 public:
  using CLutViewWrapper::Create;
  const CLSID& GetClsid() const override;
  const LutViewDispids& Dispids() const override;

  void SortByCounts();
  void SortByIndex();
  void SortByHSV();
  void SortByRGB();
};

}  // namespace qiv
