// Files dropped from the desktop: a Qt drop of local files becomes one
// WM_DROPFILES on a window that accepts files, and its HDROP gives the names.
#include <string>
#include <vector>

#include "bridge/desktop_drop_qt.h"
#include "pf/shellapi.h"
#include "ui_test_support.h"

namespace {

// Hands lists of QUrl to DropUrlsOnWindow and checks what arrives in the message queue and what
// the drop handle then gives. DropOn makes the drop, Drain passes the waiting messages through the
// window procedures and returns them, and DropMessages picks out the WM_DROPFILES. A test that
// reads names has to take the message off the queue itself with PeekMessageA, because the handle
// in a drained message has already been released.
class DroppedFiles : public WindowTest {};

const std::string kBlankName = "/tmp/scans of today/page 1.tif";
const std::string kUtf8Name = "/tmp/\xE6\x97\xA5\xE6\x9C\xAC/\xC3\xA9t\xC3\xA9.bmp";  // "日本/été.bmp"

void DropOn(HWND w, const QList<QUrl>& urls, QPoint at) { DropUrlsOnWindow(w, urls, at); }

QList<QUrl> TwoNames() {
  return {QUrl::fromLocalFile(QString::fromStdString(kBlankName)),
          QUrl::fromLocalFile(QString::fromUtf8(kUtf8Name.c_str()))};
}

std::vector<MSG> DropMessages(const std::vector<MSG>& drained) {
  std::vector<MSG> drops;
  for (const MSG& m : drained) {
    if (m.message == WM_DROPFILES) drops.push_back(m);
  }
  return drops;
}

// The first call, with no buffer, gives the length without the terminating zero, so the buffer is
// one byte longer. resize then cuts that zero off; left in, it would make the name differ from the
// expected string.
std::string NameAt(HDROP drop, UINT index) {
  const UINT length = DragQueryFileA(drop, index, nullptr, 0);
  std::string name(length + 1, '\0');
  EXPECT_EQ(DragQueryFileA(drop, index, name.data(), length + 1), length);
  name.resize(length);
  return name;
}

TEST_F(DroppedFiles, ADropOfTwoNamesIsOneMessageGivingBothWhole) {
  HWND w = Keep(MakeWindow(nullptr, 0, 0, 80, 60, WS_VISIBLE | WS_BORDER));
  DragAcceptFiles(w, TRUE);
  EXPECT_TRUE(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  Drain();
  DropOn(w, TwoNames(), QPoint(11, 21));
  const auto drops = DropMessages(Drain());
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].hwnd, w);
  // Index 0xFFFFFFFF asks for the number of names, and 0 means that the handle no longer stands
  // for a drop.
  EXPECT_EQ(DragQueryFileA(reinterpret_cast<HDROP>(drops[0].wParam), 0xFFFFFFFFu, nullptr, 0), 0u)
      << "the default window procedure released the unhandled drop";
  DropOn(w, TwoNames(), QPoint(11, 21));
  MSG msg;
  // Taken but not dispatched, so the handle stays alive until DragFinish below.
  ASSERT_TRUE(PeekMessageA(&msg, w, WM_DROPFILES, WM_DROPFILES, PM_REMOVE));
  auto drop = reinterpret_cast<HDROP>(msg.wParam);
  EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0), 2u);
  EXPECT_EQ(NameAt(drop, 0), kBlankName);
  EXPECT_EQ(NameAt(drop, 1), kUtf8Name);
  EXPECT_EQ(DragQueryFileA(drop, 2, nullptr, 0), 0u) << "no third name";

  // A short buffer gets what fits, never half a character.
  char shortBuffer[7];
  // Seven bytes hold six and the terminator. "/tmp/" takes five and the next character needs
  // three, so the copy stops at 5.
  EXPECT_EQ(DragQueryFileA(drop, 1, shortBuffer, sizeof shortBuffer), 5u);
  EXPECT_STREQ(shortBuffer, "/tmp/");

  // The point is in client coordinates (the border is one pixel).
  POINT point{};
  EXPECT_TRUE(DragQueryPoint(drop, &point));
  EXPECT_EQ(point.x, 10);
  EXPECT_EQ(point.y, 20);

  DragFinish(drop);
  EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0), 0u) << "a finished drop is gone";
  EXPECT_FALSE(DragQueryPoint(drop, &point));
}

TEST_F(DroppedFiles, ARefusingWindowGetsNoMessage) {
  struct Case {
    const char* what;
    bool acceptedBefore;
    bool accept;
    QList<QUrl> urls;
  };
  const Case cases[] = {
      {"never accepted", false, false, TwoNames()},
      {"accepted, then refused", true, false, TwoNames()},
      {"no local file among the names", false, true, {QUrl("http://example.org/page.tif")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND w = Keep(MakeWindow(nullptr, 0, 0, 80, 60));
    // Sets the flag first, so that the refusal on the next line has something to clear.
    if (c.acceptedBefore) DragAcceptFiles(w, TRUE);
    DragAcceptFiles(w, c.accept);
    Drain();
    DropOn(w, c.urls, QPoint(5, 5));
    EXPECT_TRUE(DropMessages(Drain()).empty());
  }
}

TEST_F(DroppedFiles, ADropOnAChildThatRefusesGoesToTheParentThatAccepts) {
  HWND parent = Keep(MakeWindow(nullptr, 0, 0, 100, 80));
  HWND child = MakeWindow(parent, 20, 10, 40, 30);
  DragAcceptFiles(parent, TRUE);
  Drain();
  // The child never called DragAcceptFiles, so the drop climbs to the parent, and the message
  // names the parent.
  DropOn(child, TwoNames(), QPoint(3, 4));
  const auto drops = DropMessages(Drain());
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].hwnd, parent);
}

}  // namespace
