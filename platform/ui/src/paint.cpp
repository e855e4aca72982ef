// Painting: the retained image of each window as a drawing surface, update
// regions, BeginPaint and GetDC, and scrolling.
#include <QPainter>
#include <unordered_map>

#include "pf/gdi_qt.h"
#include "pf/win_errors.h"
#include "ui_internal.h"

namespace pf_ui {

namespace {

constexpr int kMostDirtyPieces = 64;

// A window's image as the surface of its DCs. Every drawing call takes the
// window's image lock; what it drew is shown by the widget afterwards.
class WindowSurface : public PfDrawSurface {
 public:
  explicit WindowSurface(std::weak_ptr<Window> window) : window_(std::move(window)) {}

  Access Lock() override {
    auto w = window_.lock();
    if (!w || w->destroyed) return Access{};
    w->imageMutex.lock();
    locked_ = std::move(w);
    return Access{&locked_->image, nullptr};
  }

  // What a call changed joins the window's dirty region, which the widget
  // shows on the user-interface thread's next turn (or at UpdateWindow).
  // A region of many pieces (pixels set one by one along a line) is kept as
  // its bounding rectangle: showing a little more costs less than keeping
  // every piece.
  void Unlock(const QRect& changed) override {
    if (!locked_) return;
    const bool any = !changed.isEmpty();
    if (any) {
      locked_->dirty |= changed;
      if (locked_->dirty.rectCount() > kMostDirtyPieces) locked_->dirty = locked_->dirty.boundingRect();
    }
    locked_->imageMutex.unlock();
    const HWND hwnd = locked_->hwnd;
    locked_.reset();
    if (any) WidgetUpdateLater(hwnd);
  }

  // Called with the image lock held (inside a drawing call).
  bool VisibleRegion(QRegion* region) const override {
    if (!locked_ || !locked_->clip) return false;
    *region = *locked_->clip;
    return true;
  }

 private:
  std::weak_ptr<Window> window_;
  std::shared_ptr<Window> locked_;
};

std::mutex& DcMapMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}
std::unordered_map<HDC, HWND>& DcMap() {
  static auto* map = new std::unordered_map<HDC, HWND>;
  return *map;
}

QRgb BackgroundOf(const Window& w) {
  if (!w.cls) return 0xFFFFFFFFu;
  const HBRUSH brush = w.cls->wc.hbrBackground;
  const auto value = reinterpret_cast<std::uintptr_t>(brush);
  if (value >= 1 && value <= 31) return 0xFF000000u | PfQRgb(GetSysColor(static_cast<int>(value) - 1));
  LOGBRUSH lb{};
  if (brush && GetObjectA(brush, sizeof(lb), &lb) == sizeof(lb) && lb.lbStyle == BS_SOLID) {
    return 0xFF000000u | PfQRgb(lb.lbColor);
  }
  return 0xFFFFFFFFu;
}

}  // namespace

QRegion ClientRegionOfWindowRegion(const Window& w) {
  if (!w.windowRegion) return QRegion(w.ClientRect());
  return w.windowRegion->translated(-w.insets.left(), -w.insets.top()) & w.ClientRect();
}

namespace {

// The image (and the frame image) at the window's client size; the clip of
// its window region.
void FitImageToClient(Window& w) {
  const FrameLook look = FrameLookLocked(w);
  std::lock_guard<std::mutex> guard(w.imageMutex);
  w.imageInsets = w.insets;
  if (!w.frameImage.isNull()) FitFrameImageLocked(w, look);
  const QSize size(w.ClientWidth(), w.ClientHeight());
  if (w.image.size() != size || w.image.isNull()) {
    QImage fresh(size, QImage::Format_RGB32);
    if (!fresh.isNull()) {
      fresh.fill(BackgroundOf(w));
      if (!w.image.isNull()) {
        QPainter p(&fresh);
        p.drawImage(0, 0, w.image);
      }
    }
    w.image = std::move(fresh);
    w.dirty = QRegion(w.image.rect());
  }
  if (w.windowRegion) {
    w.clip = ClientRegionOfWindowRegion(w);
  } else {
    w.clip.reset();
  }
}

}  // namespace

void ResizeImage(Window& w) {
  FitImageToClient(w);
  // The update region stays inside the client area: what a smaller client
  // lost needs no paint, and a handler that validates the client area
  // (ValidateRect with no rectangle) then ends the window's paint.
  const QRegion inside = w.update & w.ClientRect();
  if (inside != w.update) {
    w.update = inside;
    if (w.update.isEmpty()) w.erase = false;
    RefreshPaintState(w);
  }
}

void InvalidateLocked(Window& w, const QRegion& region, bool erase) {
  const QRegion part = region & w.ClientRect();
  if (part.isEmpty()) return;
  w.update |= part;
  if (erase) w.erase = true;
  RefreshPaintState(w);
}

void ValidateLocked(Window& w, const QRegion& region) {
  w.update -= region;
  if (w.update.isEmpty()) w.erase = false;
  RefreshPaintState(w);
}

std::shared_ptr<PfDrawSurface> MakeWindowSurface(const std::shared_ptr<Window>& w) {
  return std::make_shared<WindowSurface>(w);
}

void RememberWindowDC(HDC dc, HWND window) {
  std::lock_guard<std::mutex> guard(DcMapMutex());
  DcMap()[dc] = window;
}

}  // namespace pf_ui

using namespace pf_ui;

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  if (!window) {
    std::vector<HWND> tops;
    {
      Lock lock(Registry().mutex);
      tops = Registry().topLevels;
    }
    for (HWND top : tops) InvalidateRect(top, nullptr, erase);
    return TRUE;
  }
  auto w = Find(window);
  if (!w) return FALSE;
  Lock lock(Registry().mutex);
  InvalidateLocked(*w, rect ? QRegion(PfQRect(*rect).normalized()) : QRegion(w->ClientRect()), erase != FALSE);
  return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect) {
  auto w = Find(window);
  if (!w) return FALSE;
  Lock lock(Registry().mutex);
  ValidateLocked(*w, rect ? QRegion(PfQRect(*rect).normalized()) : QRegion(w->ClientRect()));
  return TRUE;
}

BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL) {
  auto w = Find(window);
  if (!w) return FALSE;
  Lock lock(Registry().mutex);
  const QRect box = w->update.boundingRect();
  if (rect) *rect = w->update.isEmpty() ? RECT{0, 0, 0, 0} : PfRect(box);
  return w->update.isEmpty() ? FALSE : TRUE;
}

int GetUpdateRgn(HWND window, HRGN region, BOOL) {
  auto w = Find(window);
  if (!w || !region) return ERROR;
  QRegion copy;
  {
    Lock lock(Registry().mutex);
    copy = w->update;
  }
  HRGN temp = PfCreateRegion(copy);
  const int type = CombineRgn(region, temp, nullptr, RGN_COPY);
  DeleteObject(temp);
  return type;
}

BOOL UpdateWindow(HWND window) {
  auto w = Find(window);
  if (!w) return FALSE;
  bool paint;
  {
    Lock lock(Registry().mutex);
    paint = IsVisibleLocked(*w) && !w->update.isEmpty();
  }
  if (paint) SendMessageA(window, WM_PAINT, 0, 0);
  // The screen follows at once: a handler that updates a window expects the
  // operator to see it before the handler returns, while the loop that would
  // otherwise bring the screen up to date does not run.
  WidgetRepaintNow(window);
  return TRUE;
}

HDC BeginPaint(HWND window, LPPAINTSTRUCT paint) {
  auto w = Find(window);
  if (!w || !paint) return nullptr;
  bool framePending;
  {
    Lock lock(Registry().mutex);
    framePending = w->framePending;
  }
  if (framePending) SendFramePaint(window);
  QRegion region;
  bool erase;
  {
    Lock lock(Registry().mutex);
    region = w->update;
    erase = w->erase;
    w->update = QRegion();
    w->erase = false;
    RefreshPaintState(*w);
  }
  HDC dc = PfCreateSurfaceDC(MakeWindowSurface(w), &region);
  *paint = PAINTSTRUCT{};
  paint->hdc = dc;
  paint->rcPaint = region.isEmpty() ? RECT{0, 0, 0, 0} : PfRect(region.boundingRect());
  paint->fErase = FALSE;
  if (erase) paint->fErase = SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
  if (!paint) return FALSE;
  DeleteDC(paint->hdc);
  return TRUE;
}

HDC GetDC(HWND window) {
  if (!window || window == GetDesktopWindow()) return CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  auto w = Find(window);
  if (!w) return nullptr;
  HDC dc = PfCreateSurfaceDC(MakeWindowSurface(w));
  if (dc) RememberWindowDC(dc, window);
  return dc;
}

int ReleaseDC(HWND, HDC dc) {
  if (!dc) return 0;
  {
    std::lock_guard<std::mutex> guard(DcMapMutex());
    DcMap().erase(dc);
  }
  return DeleteDC(dc) ? 1 : 0;
}

HWND WindowFromDC(HDC dc) {
  std::lock_guard<std::mutex> guard(DcMapMutex());
  auto it = DcMap().find(dc);
  return it == DcMap().end() ? nullptr : it->second;
}

int ScrollWindowEx(HWND window, int dx, int dy, const RECT* scrollRect, const RECT* clipRect, HRGN update,
                   LPRECT updateRect, UINT flags) {
  auto w = Find(window);
  if (!w) return ERROR;
  QRegion uncovered;
  std::vector<std::pair<HWND, QRect>> moves;
  {
    Lock lock(Registry().mutex);
    const QRect client = w->ClientRect();
    const QRect area = scrollRect ? PfQRect(*scrollRect).normalized() & client : client;
    const QRect clip = clipRect ? PfQRect(*clipRect).normalized() & client : client;
    const QRect target = area & clip;
    const QRegion valid = QRegion(area.translated(dx, dy)) & target;
    uncovered = QRegion(target) - valid;
    {
      std::lock_guard<std::mutex> guard(w->imageMutex);
      if (!w->image.isNull() && !target.isEmpty()) {
        const QImage source = w->image.copy(area);
        QPainter p(&w->image);
        p.setClipRect(target);
        p.drawImage(area.topLeft() + QPoint(dx, dy), source);
        w->dirty |= target;
      }
    }
    // The part of the update region inside the area moves with it.
    const QRegion inside = w->update & area;
    w->update = (w->update - area) | ((inside.translated(dx, dy)) & area);
    if (flags & SW_INVALIDATE) InvalidateLocked(*w, uncovered, (flags & SW_ERASE) != 0);
    RefreshPaintState(*w);
    if (flags & SW_SCROLLCHILDREN) {
      for (HWND child : w->children) {
        auto c = FindLocked(child);
        if (c && (!scrollRect || area.intersects(c->rect))) moves.emplace_back(child, c->rect.translated(dx, dy));
      }
    }
  }
  for (const auto& [child, rect] : moves) {
    SetWindowPos(child, nullptr, rect.x(), rect.y(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  WidgetUpdate(window);
  if (update) {
    HRGN temp = PfCreateRegion(uncovered);
    CombineRgn(update, temp, nullptr, RGN_COPY);
    DeleteObject(temp);
  }
  if (updateRect) *updateRect = uncovered.isEmpty() ? RECT{0, 0, 0, 0} : PfRect(uncovered.boundingRect());
  if (uncovered.isEmpty()) return NULLREGION;
  return uncovered.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL ScrollWindow(HWND window, int dx, int dy, const RECT* scrollRect, const RECT* clipRect) {
  const UINT flags = SW_INVALIDATE | SW_ERASE | (scrollRect ? 0 : SW_SCROLLCHILDREN);
  return ScrollWindowEx(window, dx, dy, scrollRect, clipRect, nullptr, nullptr, flags) == ERROR ? FALSE : TRUE;
}

QImage PfWindowImage(HWND window) {
  auto w = Find(window);
  if (!w) return QImage();
  std::lock_guard<std::mutex> guard(w->imageMutex);
  return w->image.copy();
}

void PfPaintWindowImage(HWND window, QPainter* painter, const QRect& clientArea) {
  auto w = Find(window);
  if (!w || !painter) return;
  std::lock_guard<std::mutex> guard(w->imageMutex);
  painter->save();
  painter->setClipRect(clientArea, Qt::IntersectClip);
  painter->drawImage(clientArea.topLeft(), w->image);
  painter->restore();
}
