/*
 * Builds the windows, image lines and pixel readings that the view tests run on. For each test the
 * fixture makes a parent window and a view set, creates the three views in index order, lays them
 * out and names the recording owner. Its scan helpers then feed generated lines through the set,
 * and messages the views post reach the owner's record once the queue is pumped. The fake
 * alignment line is a child window of a view; moving its end points reshapes the window, and
 * painting reads the same points.
 */
#include "views_test_support.h"

#include <cstdlib>

#include "layer_surface.h"
#include "pf/gdi.h"

namespace views_test {

void PumpPending() {
  // PeekMessage returns at once when the queue is empty, so this never waits. The limit of 1000
  // rounds ends the loop even if handling a message keeps producing new ones.
  MSG msg{};
  for (int round = 0; round < 1000 && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++round) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}

RecordingOwner::RecordingOwner() {
  CreateEx(0, AfxRegisterWndClass(0), "Owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
}

RecordingOwner::~RecordingOwner() {
  // DestroyWindow sends messages through WindowProc, so it has to run while `received` still
  // exists.
  if (m_hWnd) DestroyWindow();
}

std::vector<PostedMessage> RecordingOwner::Of(UINT message) const {
  std::vector<PostedMessage> out;
  for (const PostedMessage& m : received)
    if (m.message == message) out.push_back(m);
  return out;
}

LRESULT RecordingOwner::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Records from WM_USER up to but not including WM_APP, which leaves out system messages such as
  // WM_PAINT. Recorded messages still go on to the base class.
  if (message >= WM_USER && message < WM_APP) received.push_back({message, wParam, lParam});
  return CWnd::WindowProc(message, wParam, lParam);
}

FakeAlignmentLine::FakeAlignmentLine(CScanView& view, POINT a, POINT b) : first(a), second(b), view_(view) {
  // Set before the window exists, because OnPaint reads the end points through this pointer.
  window_.line = this;
  CRect client;
  view.GetClientRect(&client);
  window_.CreateEx(0, AfxRegisterWndClass(0), "Line", WS_CHILD | WS_VISIBLE, client.left, client.top,
                   client.Width(), client.Height(), view.m_hWnd, nullptr);
  Place();
}

FakeAlignmentLine::~FakeAlignmentLine() {
  if (window_.m_hWnd) window_.DestroyWindow();
}

void FakeAlignmentLine::GetEndPoints(POINT& a, POINT& b) const {
  a = first;
  b = second;
}

void FakeAlignmentLine::SetEndPoints(POINT a, POINT b) {
  first = a;
  second = b;
  Place();
}

// The window covers the line's bounding box (a few pixels wider) and only
// the line itself belongs to it.
void FakeAlignmentLine::Place() {
  if (!window_.m_hWnd) return;
  // The right and bottom edges are exclusive, so + 3 leaves the same 2 pixel margin as - 2. Ends
  // at 10,20 and 30,20 give the box 8,18 to 33,23, which is 25 x 5.
  CRect box(std::min(first.x, second.x) - 2, std::min(first.y, second.y) - 2, std::max(first.x, second.x) + 3,
            std::max(first.y, second.y) + 3);
  window_.MoveWindow(&box, TRUE);
  // Only a band of 5 pixels along the line belongs to the window.
  HRGN band = ::CreateRectRgn(0, 0, 0, 0);
  // One more than the longer extent: neighbouring dots are at most a pixel apart, and equal end
  // points give 1 instead of a division by zero.
  const int steps = std::max(std::abs(second.x - first.x), std::abs(second.y - first.y)) + 1;
  for (int i = 0; i <= steps; ++i) {
    // Window regions use the window's own coordinates, hence the subtraction of the box corner. In
    // the example above x runs from 2 to 22.
    const int x = first.x + (second.x - first.x) * i / steps - box.left;
    const int y = first.y + (second.y - first.y) * i / steps - box.top;
    HRGN dot = ::CreateRectRgn(x - 2, y - 2, x + 3, y + 3);
    ::CombineRgn(band, band, dot, RGN_OR);
    ::DeleteObject(dot);
  }
  // The system owns the region after this call, so `band` must not be deleted here as the dots
  // are.
  window_.SetWindowRgn(band, TRUE);
  window_.Invalidate(TRUE);
}

void FakeAlignmentLine::LineWnd::OnPaint() {
  PAINTSTRUCT paint{};
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  CRect box;
  GetWindowRect(&box);
  // The end points are in the view's coordinates; with the window's rectangle converted to the
  // same, subtracting its corner gives positions for this DC.
  line->view_.ScreenToClient(&box);
  HPEN pen = ::CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
  // The old pen is kept to be selected back, since a pen must not be deleted while a DC still
  // holds it.
  HGDIOBJ old = ::SelectObject(dc, pen);
  ::MoveToEx(dc, line->first.x - box.left, line->first.y - box.top, nullptr);
  ::LineTo(dc, line->second.x - box.left, line->second.y - box.top);
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
  ::EndPaint(m_hWnd, &paint);
}

AlignmentLineFactory FakeAlignmentLineMaker() {
  return [](CScanView& view, POINT a, POINT b) -> std::unique_ptr<IAlignmentLineOverlay> {
    return std::make_unique<FakeAlignmentLine>(view, a, b);
  };
}

void ViewsFixture::SetUp() {
  parent.CreateEx(0, AfxRegisterWndClass(0, nullptr, ::GetSysColorBrush(COLOR_BTNFACE)), "Scan",
                  WS_OVERLAPPED | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 640, 560, nullptr, nullptr);
  views = std::make_unique<CScanViewSet>();
  views->SetAlignmentLineMaker(FakeAlignmentLineMaker());
  LPCSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursorA(nullptr, IDC_ARROW), nullptr);
  // Creation order decides the indexes, so each result is checked against the enum that the
  // accessors of the fixture cast by.
  ASSERT_EQ(views->CreatePaperPreview(&parent, cls, 0, 10, 50, 50), kPaperPreviewIndex);
  ASSERT_EQ(views->CreatePlainPreview(&parent, cls, 0, 10, 50, 50), kPlainPreviewIndex);
  ASSERT_EQ(views->CreateLiveScanView(&parent, cls, 200, 0, 400, 550), kLiveScanIndex);
  views->ResetAll(0);
  LayOut();
  views->ResetAll(0);
  // The views learn of the owner only after creation, layout and both resets, so those steps do
  // not fill its record.
  views->SetOwner(owner.m_hWnd);
  PumpPending();
}

void ViewsFixture::LayOut() {
  // MoveCurrent has no index of its own, so each move needs the matching SetCurrent before it. The
  // live scan view is left as the current one.
  views->SetCurrent(kPaperPreviewIndex);
  views->MoveCurrent(CRect(0, 10, 190, 290));
  views->SetCurrent(kPlainPreviewIndex);
  views->MoveCurrent(CRect(0, 300, 190, 540));
  views->SetCurrent(kLiveScanIndex);
  views->MoveCurrent(CRect(200, 0, 630, 550));
}

void ViewsFixture::TearDown() {
  // The views are children of `parent`; they go first, so that destroying the parent does not take
  // their windows from under live objects.
  views.reset();
  if (parent.m_hWnd) parent.DestroyWindow();
  PumpPending();
}

void ViewsFixture::PrepareRgbScan(int width, int length) {
  views->SetPaperSizeAll(width, length);
  views->SetFormatByDataType(16);
  views->ResetAll(0);
  // The paper preview starts hidden. It remains the current view after this helper, which matters
  // to tests that go on with current operations.
  views->SetCurrent(kPaperPreviewIndex);
  views->ShowCurrent();
  views->OnScanStartedAll();
  PumpPending();
}

std::vector<std::uint8_t> RgbLine(int line, int width) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * 3);
  for (int x = 0; x < width; ++x) {
    const bool stripe = ((x / 16) + (line / 16)) % 2 == 0;
    px[3 * x] = static_cast<std::uint8_t>(stripe ? 200 : (line * 3) & 0xFF);
    // Green runs from 0 at the left to 255 at the last pixel; the max keeps a width of 1 from
    // dividing by zero.
    px[3 * x + 1] = static_cast<std::uint8_t>((x * 255) / std::max(1, width - 1));
    px[3 * x + 2] = static_cast<std::uint8_t>(stripe ? 40 : 160);
  }
  return px;
}

std::vector<std::uint32_t> WindowPixels(HWND window) {
  RECT client{};
  ::GetClientRect(window, &client);
  // A window without a client area gives an empty vector, so callers should check the size before
  // indexing.
  if (client.right <= 0 || client.bottom <= 0) return {};
  vt::Surface surface(client.right, client.bottom);
  HDC source = ::GetDC(window);
  ::BitBlt(surface.dc, 0, 0, client.right, client.bottom, source, 0, 0, SRCCOPY);
  ::ReleaseDC(window, source);
  std::vector<std::uint32_t> out;
  out.reserve(static_cast<std::size_t>(client.right) * client.bottom);
  for (int y = 0; y < client.bottom; ++y)
    for (int x = 0; x < client.right; ++x) out.push_back(surface.At(x, y));
  return out;
}

void RepaintNow(HWND window) { ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }

void ViewsFixture::InsertRgbLines(int first, int count, int width) {
  for (int line = first; line < first + count; ++line) {
    const std::vector<std::uint8_t> px = RgbLine(line, width);
    // The pointers name the first red, green and blue byte of one interleaved line. The buffer
    // ends with each pass, so they hold only during the call.
    views->InsertLine(width, 3, &px[0], &px[1], &px[2]);
  }
}

}  // namespace views_test
