// The palette grid as the import strip (fixed swatches, one current entry)
// and in the palette colour dialog (16 x 16 cells filling the control): its
// layout and the height a list needs, hit tests of swatches, gaps and empty
// cells, clicks and drags that toggle entries, the notifications to the
// parent, removing the current entry, and a picture of 256 colours.
#include "dialogs/palette_grid.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "colour_list.h"
#include "dialog_test_support.h"
#include "dialogs/luted_dialog_resource.h"
#include "dialogs/palette_color_dlg.h"
#include "test_windows.h"
#include "window_picture.h"

using namespace luted_test;

namespace {

// The notifications the grid sent to its parent window.
std::vector<std::pair<UINT, WPARAM>> g_notes;

LRESULT CALLBACK RecordingParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_GRID_ENTRY_UNDER_MOUSE && message <= WM_GRID_CURRENT_CHANGED) {
    g_notes.emplace_back(message, wParam);
    return 0;
  }
  return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND MakeRecordingParent(int width, int height) {
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &RecordingParentProc;
    wc.lpszClassName = "LutedGridParent";
    return ::RegisterClassA(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  return ::CreateWindowExA(0, "LutedGridParent", "grid", WS_POPUP | WS_VISIBLE, 10, 10, width, height, nullptr, nullptr,
                           nullptr, nullptr);
}

// A list of `count` greys and colours with palette indexes 0 to count - 1.
void FillList(CLutColorList& list, int count) {
  for (int i = 0; i < count; ++i) {
    auto entry = std::make_unique<CLutColor>((i * 37) & 0xFF, (i * 91) & 0xFF, (i * 13) & 0xFF);
    entry->SetIndex(i);
    list.Add(std::move(entry));
  }
}

POINT CentreOf(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

void Mouse(HWND grid, UINT message, POINT p) {
  ::SendMessageA(grid, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(p.x, p.y));
}

int SelectedCount(CLutColorList& list) {
  int selected = 0;
  for (int i = 0; i < list.GetEntryCount(); ++i) selected += list.GetAt(i)->GetSelected() ? 1 : 0;
  return selected;
}

// An import strip: a grid in current-entry mode over a list, in a parent
// that records what the grid tells it.
class Strip : public ::testing::Test {
 protected:
  void Make(int width, int height, int entries) {
    g_notes.clear();
    FillList(list, entries);
    parent = MakeRecordingParent(width + 40, height + 40);
    HWND control = MakeChildWindow(parent, "Static", IDC_IMPORT_STRIP, 10, 10, width, height);
    ASSERT_TRUE(grid.SubclassWindow(control));
    grid.SetLayout(kGridFixedSize | kGridCurrentEntry, 20, 20, 4);
  }
  void TearDown() override {
    grid.DestroyWindow();
    if (parent) ::DestroyWindow(parent);
  }
  void Press(int cell) {
    const POINT p = CentreOf(grid.CellRect(cell));
    Mouse(grid.m_hWnd, WM_MOUSEMOVE, p);
    Mouse(grid.m_hWnd, WM_LBUTTONDOWN, p);
    Mouse(grid.m_hWnd, WM_LBUTTONUP, p);
  }

  CLutColorList list;
  CPaletteGrid grid{&list, 0, 20, 20, 4};
  HWND parent = nullptr;
};

}  // namespace

TEST(PaletteGridHeight, TheNeededHeightFollowsTheColumnsThatFit) {
  const struct {
    int width, entries, height;
  } cases[] = {
      {200, 9, 64},  // 8 columns, 2 rows: 2 x 24 + 16
      {200, 8, 40},  // one full row
      {200, 0, 16},  // only the margins
      {32, 3, 88},   // exactly one column
      {10, 3, 88},   // no room for a column: still one, rows of one
      {0, 2, 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    CLutColorList list;
    FillList(list, c.entries);
    CPaletteGrid grid(&list, kGridFixedSize | kGridCurrentEntry, 20, 20, 4);
    EXPECT_EQ(grid.NeededHeight(c.width), c.height);
  }
}

TEST_F(Strip, AStripTwoHundredWideHasEightColumnsAndANarrowOneStillLaysOut) {
  Make(200, 64, 9);
  EXPECT_EQ(grid.Columns(), 8);
  EXPECT_EQ(grid.Rows(), 2);
  EXPECT_EQ(grid.CellRect(8).top, grid.CellRect(0).top + 24) << "the ninth entry starts the second row";
  // A width without room for a swatch lays out in one column and ends.
  ::MoveWindow(grid.m_hWnd, 10, 10, 12, 64, TRUE);
  EXPECT_EQ(grid.Columns(), 1);
  EXPECT_EQ(grid.CellRect(8).top, grid.CellRect(0).top + 8 * 24);
}

TEST_F(Strip, FewerRowsThanBeforeAreReported) {
  Make(200, 64, 9);
  g_notes.clear();
  ::MoveWindow(grid.m_hWnd, 10, 10, 200, 40, TRUE);
  ASSERT_FALSE(g_notes.empty());
  EXPECT_EQ(g_notes.back().first, WM_GRID_FEWER_ROWS);
}

TEST_F(Strip, AClickMakesASwatchCurrentAndTheCurrentOneStays) {
  Make(200, 64, 9);
  Press(2);
  CLutColor* second = list.GetAt(2);
  EXPECT_EQ(grid.GetCurrent(), second);
  ASSERT_FALSE(g_notes.empty());
  EXPECT_EQ(g_notes.back(), std::make_pair(WM_GRID_CURRENT_CHANGED, reinterpret_cast<WPARAM>(second)));
  Press(5);
  EXPECT_EQ(grid.GetCurrent(), list.GetAt(5));
  EXPECT_EQ(second->GetSelected(), 0) << "the previous one is plain again";
  EXPECT_EQ(SelectedCount(list), 1);
  Press(5);
  EXPECT_EQ(grid.GetCurrent(), list.GetAt(5)) << "a click on the current swatch keeps it";
  EXPECT_EQ(list.GetAt(5)->GetSelected(), 1);
}

TEST_F(Strip, RemovingTheCurrentEntryTellsTheParentAndClosesUp) {
  Make(200, 64, 3);
  Press(0);
  CLutColor* following = list.GetAt(1);
  g_notes.clear();
  grid.RemoveCurrent();
  EXPECT_EQ(list.GetEntryCount(), 2);
  EXPECT_EQ(grid.GetCurrent(), nullptr);
  ASSERT_EQ(g_notes.size(), 1u);
  EXPECT_EQ(g_notes[0], std::make_pair(WM_GRID_CURRENT_CHANGED, WPARAM{0}));
  EXPECT_EQ(grid.HitTest(CentreOf(grid.CellRect(0))), 0);
  Mouse(grid.m_hWnd, WM_MOUSEMOVE, CentreOf(grid.CellRect(0)));
  ASSERT_FALSE(g_notes.empty());
  EXPECT_EQ(g_notes.back(), std::make_pair(WM_GRID_ENTRY_UNDER_MOUSE, reinterpret_cast<WPARAM>(following)));
}

TEST_F(Strip, RemovingTheCurrentEntryRemovesItEvenWhenAnotherSharesItsIndex) {
  Make(200, 64, 2);
  auto twin = std::make_unique<CLutColor>(1, 2, 3);
  twin->SetIndex(1);
  list.Add(std::move(twin));
  grid.SetLayout(0, 0, 0, 0);
  Press(2);
  CLutColor* current = grid.GetCurrent();
  ASSERT_NE(current, nullptr);
  grid.RemoveCurrent();
  for (int i = 0; i < list.GetEntryCount(); ++i) EXPECT_NE(list.GetAt(i), current);
  EXPECT_EQ(list.GetEntryCount(), 2);
}

TEST(PaletteColorDialog, APaletteFillsTheGridRowByRowAndOnlySwatchesAreHit) {
  const struct {
    int entries;
    int lastHit;  // the last cell with a swatch
  } cases[] = {{256, 255}, {16, 15}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entries);
    CLutColorList list;
    FillList(list, c.entries);
    CPaletteColorDlg dialog(&list);
    ASSERT_TRUE(dialog.Create(IDD_PALETTE_COLOR, nullptr));
    CPaletteGrid& grid = dialog.Grid();
    EXPECT_EQ(grid.Rows(), 16);
    EXPECT_EQ(grid.Columns(), 16);
    EXPECT_EQ(grid.HitTest(CentreOf(grid.CellRect(c.lastHit))), c.lastHit);
    EXPECT_EQ(grid.HitTest(CentreOf(grid.CellRect(0))), 0);
    if (c.entries < 256) {
      // The first cell of the second row holds nothing.
      const POINT empty{grid.LeftMargin() + 5, grid.TopMargin() + grid.SwatchHeight() + 4 + 5};
      EXPECT_EQ(grid.HitTest(empty), -1);
    }
    // The gap between the first two swatches.
    const RECT first = grid.CellRect(0);
    EXPECT_EQ(grid.HitTest(POINT{first.right - 1, (first.top + first.bottom) / 2}), -1);
    dialog.DestroyWindow();
  }
}

TEST(PaletteColorDialog, DraggingOverFiveSwatchesTogglesFiveAndResetClearsThem) {
  CLutColorList list;
  FillList(list, 256);
  CPaletteColorDlg dialog(&list);
  ASSERT_TRUE(dialog.Create(IDD_PALETTE_COLOR, nullptr));
  CPaletteGrid& grid = dialog.Grid();
  list.GetAt(3)->SetSelected(1);  // already marked: the drag unmarks it
  Mouse(grid.m_hWnd, WM_MOUSEMOVE, CentreOf(grid.CellRect(0)));
  Mouse(grid.m_hWnd, WM_LBUTTONDOWN, CentreOf(grid.CellRect(0)));
  for (int cell = 1; cell < 5; ++cell) {
    const RECT r = grid.CellRect(cell);
    Mouse(grid.m_hWnd, WM_MOUSEMOVE, POINT{r.left + 1, r.top + 1});  // the gap: nothing
    Mouse(grid.m_hWnd, WM_MOUSEMOVE, CentreOf(r));
    Mouse(grid.m_hWnd, WM_MOUSEMOVE, CentreOf(r));  // the same cell again: nothing
  }
  Mouse(grid.m_hWnd, WM_LBUTTONUP, CentreOf(grid.CellRect(4)));
  std::vector<int> selected;
  for (int i = 0; i < 8; ++i) selected.push_back(list.GetAt(i)->GetSelected());
  EXPECT_EQ(selected, (std::vector<int>{1, 1, 1, 0, 1, 0, 0, 0}));
  Mouse(grid.m_hWnd, WM_MOUSEMOVE, CentreOf(grid.CellRect(6)));
  EXPECT_EQ(list.GetAt(6)->GetSelected(), 0) << "after the button is up a move only reports";

  Click(dialog.m_hWnd, IDC_PALETTE_RESET);
  EXPECT_EQ(SelectedCount(list), 0);

  // The sort radios reorder the list and the cells with it.
  Click(dialog.m_hWnd, IDC_PALETTE_BY_HSV);
  EXPECT_EQ(list.GetOrder(), kLutSortHsv);
  EXPECT_EQ(grid.HitTest(CentreOf(grid.CellRect(0))), 0);
  Mouse(grid.m_hWnd, WM_MOUSEMOVE, CentreOf(grid.CellRect(0)));
  EXPECT_EQ(ItemText(dialog.m_hWnd, IDC_PALETTE_INDEX), std::to_string(list.GetAt(0)->GetIndex()));
  Click(dialog.m_hWnd, IDC_PALETTE_BY_INDEX);
  EXPECT_EQ(list.GetOrder(), kLutSortIndex);
  EXPECT_EQ(list.GetAt(0)->GetIndex(), 0);
  dialog.DestroyWindow();
}

TEST(PaletteColorDialog, TheEntryUnderTheMouseIsDescribed) {
  CLutColorList list;
  auto cyan = std::make_unique<CLutColor>(0, 255, 255);
  cyan->SetIndex(42);
  list.Add(std::move(cyan));
  CPaletteColorDlg dialog(&list);
  ASSERT_TRUE(dialog.Create(IDD_PALETTE_COLOR, nullptr));
  EXPECT_EQ(ItemText(dialog.m_hWnd, IDC_PALETTE_INDEX), "0");
  Mouse(dialog.Grid().m_hWnd, WM_MOUSEMOVE, CentreOf(dialog.Grid().CellRect(0)));
  // The statics by the ids the dialog's template gives them: 240 index,
  // 241 to 243 red, green, blue, 238 hue, 239 saturation, 237 value.
  const struct {
    int id;
    const char* text;
  } fields[] = {
      {240, "42"}, {241, "0"}, {242, "255"}, {243, "255"}, {238, "500"}, {239, "1000"}, {237, "1000"},
  };
  for (const auto& field : fields) EXPECT_EQ(ItemText(dialog.m_hWnd, field.id), field.text) << field.id;
  dialog.DestroyWindow();
}

TEST(PaletteColorDialog, PictureOf256Colours) {
  CLutColorList list;
  for (int i = 0; i < 256; ++i) {
    auto entry = std::make_unique<CLutColor>((i % 16) * 17, (i / 16) * 17, 255 - (i % 16) * 17);
    entry->SetIndex(i);
    list.Add(std::move(entry));
  }
  for (int i : {0, 17, 34, 51}) list.GetAt(i)->SetSelected(1);
  CPaletteColorDlg dialog(&list);
  ASSERT_TRUE(dialog.Create(IDD_PALETTE_COLOR, nullptr));
  dialog.ShowWindow(SW_SHOW);
  const WindowPictureFacts facts = SaveWindowPicture(dialog.m_hWnd, "luted-palette-colours-218.png");
  EXPECT_TRUE(facts.saved) << facts.path;
  EXPECT_EQ(facts.colours, 16) << "many colours (counted up to 16)";
  dialog.DestroyWindow();
}
