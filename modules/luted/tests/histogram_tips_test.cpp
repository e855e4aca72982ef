// The tooltip tools one paint of the Histogram registers: a tool for each
// swatch and bar with the entry's colour and count, and one for the marker
// cell of a selected or protected entry with its own text.
#include <gtest/gtest.h>

#include "histogram_ctrl.h"
#include "lut_edit_test_support.h"

using luted_test::HistPtr;
using luted_test::MakeLut;

namespace {

struct Tool {
  int left, top, right, bottom;
  std::string text;
  bool operator==(const Tool&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Tool& t) {
  return out << "(" << t.left << "," << t.top << "," << t.right << "," << t.bottom << ") " << t.text;
}

}  // namespace

TEST(HistogramTips, EachPaintRegistersTheToolsOfTheVisibleColumns) {
  // The control object belongs to its COM identity, which the last
  // release ends.
  CHistogramCtrl& view = *new CHistogramCtrl;
  IUnknown* identity = view.GetControllingUnknown();
  HistPtr lut = MakeLut({{255, 0, 0, 40}, {0, 128, 0, 20, -1, -1, -1, true}, {0, 0, 255, 0}});
  view.Editor().SetLutHandle(lut.get(), 1);
  view.Editor().SetSortOrder(kLutSortIndex);
  view.Editor().SetActive(1);
  view.Editor().ToggleSelectAt(0);

  HDC memory = ::CreateCompatibleDC(nullptr);
  HBITMAP bitmap = ::CreateCompatibleBitmap(memory, 300, 120);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  CDC dc;
  dc.m_hDC = memory;
  const CRect all(0, 0, 300, 120);
  for (int paint = 0; paint < 2; ++paint) {
    SCOPED_TRACE(paint);  // a second paint rebuilds, it does not add
    view.OnDraw(&dc, all, all);
    std::vector<Tool> tools;
    for (const HistogramTip& tip : view.Tips())
      tools.push_back({tip.rect.left, tip.rect.top, tip.rect.right, tip.rect.bottom,
                       static_cast<const char*>(tip.text)});
    // H 120, w 10, g 5: swatches at y 105, markers at 90, bars end at 85.
    // The blue entry has no pixels and is not listed.
    const std::vector<Tool> expected = {
        {5, 105, 15, 115, "RGB = (255, 0 , 0) : 40 Pixels"},
        {5, 90, 15, 100, "ｶﾗｰ選択"},
        {5, 5, 15, 85, "RGB = (255, 0 , 0) : 40 Pixels"},
        {20, 105, 30, 115, "RGB = (0, 128 , 0) : 20 Pixels"},
        {20, 90, 30, 100, "ﾌﾟﾛﾃｸﾄ ｶﾗｰ"},
        {20, 45, 30, 85, "RGB = (0, 128 , 0) : 20 Pixels"},
    };
    EXPECT_EQ(tools, expected);
  }
  dc.m_hDC = nullptr;
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  identity->Release();
}
