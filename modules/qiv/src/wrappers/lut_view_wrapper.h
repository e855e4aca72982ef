// What the wrappers of the three LUT views (histogram, cube, pyramid) share:
// the members that carry the same DISPID and types in all three controls.
// Each derived wrapper's table holds these rows too.
#pragma once

#include "wrappers/control_wrapper.h"

namespace qiv {

enum LutViewDispid : DISPID {
  kLutViewPickColor = 1,
  kLutViewProtectColor = 2,
  kLutViewMergeColor = 3,
  kLutViewMergeSimilarColors = 4,
  kLutViewRemoveSimilarColors = 5,
  kLutViewRemoveMinorColors = 6,
  kLutViewExplodeColor = 7,
  kLutViewInsertColor = 8,
  kLutViewColorToInsert = 10,
  kLutViewRemoveColor = 11,
  kLutViewBxlCreate = 13,
  kLutViewBxlActivate = 14,
  kLutViewBxlDeActivate = 15,
  kLutViewTranslateMethod = 20,
  kLutViewIsMethodActivated = 22,
};

class CLutViewWrapper : public CControlWrapper {
  DECLARE_DYNAMIC(CLutViewWrapper)

 public:
  void PickColor(BOOL a1);
  void ProtectColor(BOOL a1);
  BOOL MergeColor(BOOL a1);
  BOOL MergeSimilarColors(BOOL a1);
  BOOL RemoveSimilarColors(BOOL a1);
  void RemoveMinorColors(BOOL a1);
  BOOL ExplodeColor(BOOL a1);
  void InsertColor(BOOL a1);
  void ColorToInsert(LONG a1, LONG a2, LONG a3);
  void RemoveColor(BOOL a1);
  LONG BxlCreate(LONG a1);
  LONG BxlActivate(LONG a1);
  LONG BxlDeActivate(LONG a1);
  LONG TranslateMethod(LPCSTR a1);
  LONG IsMethodActivated(LONG a1);
};

}  // namespace qiv
