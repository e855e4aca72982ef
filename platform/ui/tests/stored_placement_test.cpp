// The stored forms of a placement, a rectangle and a value: fixed bytes,
// little-endian field by field, damaged input refused without a partial
// result; and a placement applied to a window.
#include <QGuiApplication>
#include <QScreen>
#include <cstring>
#include <vector>

#include "pf/stored_placement.h"
#include "ui_test_support.h"

namespace {

// Checks the byte forms in which window placements, rectangles and values are stored, first as
// plain bytes and then on real windows. Fields builds the expected bytes from numbers, four bytes
// each with the lowest first, without using the writers under test. The same helper makes the
// damaged inputs for the readers. The Placement tests carry a placement from one window to another
// through the bytes, and apply one that lies on no screen.
std::vector<BYTE> Fields(std::initializer_list<std::int64_t> fields) {
  std::vector<BYTE> bytes;
  for (std::int64_t f : fields) {
    // The cast wraps negative numbers to 32 bits, so -1 becomes FF FF FF FF and -50 becomes CE FF
    // FF FF.
    const auto v = static_cast<std::uint32_t>(f);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<BYTE>(v >> (8 * i)));
  }
  return bytes;
}

TEST(StoredPlacement, IsWrittenFieldByFieldLittleEndian) {
  WINDOWPLACEMENT p{};
  p.length = sizeof p;
  p.flags = WPF_RESTORETOMAXIMIZED;
  p.showCmd = SW_SHOWMAXIMIZED;
  p.ptMinPosition = {-1, -1};
  p.ptMaxPosition = {-2, 3};
  p.rcNormalPosition = {100, -50, 0x1234, 700};
  BYTE out[PF_STORED_PLACEMENT_SIZE];
  PfWriteStoredPlacement(p, out);
  // Eleven fields of four bytes make 44, which is also the first field. Flags, show command, the
  // two points and the rectangle follow in that order.
  EXPECT_EQ(std::vector<BYTE>(out, out + sizeof out), Fields({44, 2, 3, -1, -1, -2, 3, 100, -50, 0x1234, 700}));
  WINDOWPLACEMENT back{};
  ASSERT_TRUE(PfReadStoredPlacement(out, sizeof out, &back));
  // The length in back starts as 0, so the match also needs the reader to set it to the size of
  // the structure.
  EXPECT_EQ(std::memcmp(&back, &p, sizeof p), 0);

  BYTE rect[PF_STORED_RECT_SIZE];
  PfWriteStoredRect(RECT{1, 2, 0x0300, 0x40000}, rect);
  EXPECT_EQ(std::vector<BYTE>(rect, rect + 16), Fields({1, 2, 0x300, 0x40000}));
  BYTE value[PF_STORED_VALUE_SIZE];
  PfWriteStoredValue(0x01020304, value);
  EXPECT_EQ(std::vector<BYTE>(value, value + 4), (std::vector<BYTE>{4, 3, 2, 1}));
}

TEST(StoredPlacement, DamagedOrShortBytesAreRefusedAndNothingIsApplied) {
  // The valid base: each refused case below differs from it in one field or in its number of
  // bytes.
  const std::vector<BYTE> good = Fields({44, 0, 1, -1, -1, -1, -1, 10, 20, 300, 400});
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
    bool accepted;
  };
  std::vector<BYTE> longer = good;
  longer.push_back(0);
  const Case cases[] = {
      {"the stored placement", good, true},
      {"short", std::vector<BYTE>(good.begin(), good.end() - 1), false},
      {"long", longer, false},
      {"empty", {}, false},
      {"a 64-bit layout's length", Fields({48, 0, 1, -1, -1, -1, -1, 10, 20, 300, 400}), false},
      {"unknown flags", Fields({44, 0x100, 1, -1, -1, -1, -1, 10, 20, 300, 400}), false},
      {"no show command", Fields({44, 0, 99, -1, -1, -1, -1, 10, 20, 300, 400}), false},
      {"an inverted rectangle", Fields({44, 0, 1, -1, -1, -1, -1, 300, 20, 10, 400}), false},
      {"a rectangle without area", Fields({44, 0, 1, -1, -1, -1, -1, 10, 20, 10, 400}), false},
      {"far beyond any screen", Fields({44, 0, 1, -1, -1, -1, -1, 10, 20, 0x7FFFFFFF, 400}), false},
      {"a wild minimised position", Fields({44, 0, 1, 0x40000000, -1, -1, -1, 10, 20, 300, 400}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WINDOWPLACEMENT p;
    // A pattern other than zero shows any field the reader writes before it refuses the input,
    // even if it writes a zero.
    std::memset(&p, 0x5A, sizeof p);
    WINDOWPLACEMENT before = p;
    // For the empty case data() may be null, so the reader has to judge the size before it touches
    // the bytes.
    EXPECT_EQ(PfReadStoredPlacement(c.bytes.data(), c.bytes.size(), &p) != FALSE, c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0) << "nothing written";
    }
  }
  RECT r{1, 2, 3, 4};
  const std::vector<BYTE> shortRect = Fields({10, 20, 30});
  EXPECT_FALSE(PfReadStoredRect(shortRect.data(), shortRect.size(), &r));
  const std::vector<BYTE> inverted = Fields({10, 20, 5, 40});
  EXPECT_FALSE(PfReadStoredRect(inverted.data(), inverted.size(), &r));
  // The first and the last field stand for the whole rectangle: a copy begun from either end would
  // change one of them.
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.bottom, 4);
  DWORD v = 9;
  const BYTE three[3] = {1, 2, 3};
  EXPECT_FALSE(PfReadStoredValue(three, 3, &v));
  EXPECT_EQ(v, 9u);
}

class Placement : public WindowTest {};

TEST_F(Placement, ARoundTripThroughTheStoredBytesKeepsMaximised) {
  HWND w = Keep(MakeWindow(nullptr, 30, 40, 320, 200));
  ShowWindow(w, SW_SHOWMAXIMIZED);
  WINDOWPLACEMENT p{};
  p.length = sizeof p;
  ASSERT_TRUE(GetWindowPlacement(w, &p));
  BYTE stored[PF_STORED_PLACEMENT_SIZE];
  PfWriteStoredPlacement(p, stored);
  DestroyWindow(w);

  // The second window starts at another place and size, so the values checked below can come only
  // from the stored bytes.
  HWND again = Keep(MakeWindow(nullptr, 0, 0, 100, 100));
  WINDOWPLACEMENT read{};
  ASSERT_TRUE(PfReadStoredPlacement(stored, sizeof stored, &read));
  ASSERT_TRUE(SetWindowPlacement(again, &read));
  EXPECT_TRUE(IsZoomed(again));
  // Restoring brings out the normal rectangle, which is hidden while the window is maximised.
  ShowWindow(again, SW_RESTORE);
  RECT r{};
  GetWindowRect(again, &r);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.right - r.left, 320);
  EXPECT_EQ(r.bottom - r.top, 200);
}

TEST_F(Placement, APlacementOnNoPresentScreenComesBackOnThePrimaryOne) {
  const QRect primary = QGuiApplication::primaryScreen()->geometry();
  HWND w = Keep(MakeWindow(nullptr, 10, 10, 200, 150));
  // A screen that was to the right of the primary one and is gone.
  WINDOWPLACEMENT p{};
  p.length = sizeof p;
  p.showCmd = SW_SHOWNORMAL;
  p.rcNormalPosition = {primary.right() + 2000, 100, primary.right() + 2300, 340};
  ASSERT_TRUE(SetWindowPlacement(w, &p));
  RECT r{};
  GetWindowRect(w, &r);
  // A RECT excludes its right and bottom edges, while a QRect made from two points includes both,
  // hence the -1. Edges 100 and 400 give the columns 100 to 399, a width of 300.
  const QRect placed(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
  EXPECT_TRUE(primary.contains(placed)) << "placed at " << r.left << "," << r.top;
  EXPECT_EQ(placed.size(), QSize(300, 240)) << "the size is kept";
  EXPECT_TRUE(IsWindowVisible(w));
  // One that overlaps the screen stays where it was stored.
  p.rcNormalPosition = {primary.right() - 50, 20, primary.right() + 150, 220};
  ASSERT_TRUE(SetWindowPlacement(w, &p));
  GetWindowRect(w, &r);
  // Only 51 of its 200 columns are on the primary screen, and that is enough to leave the window
  // where it is.
  EXPECT_EQ(r.left, primary.right() - 50);
}

}  // namespace
