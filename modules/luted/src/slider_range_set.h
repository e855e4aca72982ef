// Switches a group of slider, edit and spin controls with their labels
// between two modes at once: each label takes the text of the mode and each
// control the range 0 to that mode's maximum (in the import colour dialog:
// RGB channels 0 to 255, or HSV components 0 to 1000).
#pragma once

#include <map>

#include "pf/cstring.h"
#include "pf/ui.h"

class CSliderRangeSet {
 public:
  CSliderRangeSet() = default;
  explicit CSliderRangeSet(HWND dialog) { Bind(dialog); }
  CSliderRangeSet(const CSliderRangeSet&) = delete;
  CSliderRangeSet& operator=(const CSliderRangeSet&) = delete;
  virtual ~CSliderRangeSet() = default;

  void Bind(HWND dialog) { m_dialog = dialog; }
  // Adds or replaces the group of a label; the two texts are loaded from the
  // string table of the module now.
  void AddRange(int labelId, int sliderId, int editId, int spinId, UINT textId0, UINT textId1);
  void SetMaxima(int max0, int max1);
  // Mode 0 or 1: every label's text and every control's range 0 to the
  // mode's maximum; any other mode does nothing.
  void SetMode(int mode);

 private:
  struct Range {
    int sliderId = 0;
    int editId = 0;
    int spinId = 0;
    CString text0;
    CString text1;
  };

  void SetRange(const Range& range, int maximum) const;

  HWND m_dialog = nullptr;
  int m_max0 = 0;
  int m_max1 = 0;
  std::map<int, Range> m_ranges;
};
