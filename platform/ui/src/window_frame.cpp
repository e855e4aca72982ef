// The non-client frame of a window: the strip that WM_NCCALCSIZE leaves
// around the client area. The widget draws a default frame there; a window
// that draws its own frame through a window DC (GetWindowDC, usually in
// WM_NCPAINT) gets an image of the whole window that the widget shows
// instead.
#include "pf/gdi_qt.h"
#include "pf/win_errors.h"
#include "ui_internal.h"

namespace pf_ui {

namespace {

// A window's whole-window image as the surface of a window DC. The client
// part is taken from the client image before each drawing call, so that
// raster operations and reads see what is on the screen; what a call draws
// there goes back to the client image.
class FrameSurface : public PfDrawSurface {
 public:
  explicit FrameSurface(std::weak_ptr<Window> window) : window_(std::move(window)) {}

  Access Lock() override {
    auto w = window_.lock();
    if (!w || w->destroyed) return Access{};
    w->imageMutex.lock();
    if (w->frameImage.isNull()) {
      w->imageMutex.unlock();
      return Access{};
    }
    const QRect client = ClientPart(*w);
    if (!client.isEmpty() && !w->image.isNull()) {
      QPainter p(&w->frameImage);
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.drawImage(client.topLeft(), w->image);
    }
    locked_ = std::move(w);
    return Access{&locked_->frameImage, nullptr};
  }

  void Unlock(const QRect& changed) override {
    if (!locked_) return;
    const QRect part = changed & locked_->frameImage.rect();
    if (!part.isEmpty()) {
      const QRect client = ClientPart(*locked_);
      const QRect inClient = part & client;
      if (!inClient.isEmpty() && !locked_->image.isNull()) {
        const QPoint at = inClient.topLeft() - client.topLeft();
        QPainter p(&locked_->image);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(at, locked_->frameImage, inClient);
        locked_->dirty |= QRect(at, inClient.size());
      }
      locked_->frameDirty |= QRegion(part) - QRegion(client);
    }
    locked_->imageMutex.unlock();
    const HWND hwnd = locked_->hwnd;
    locked_.reset();
    if (!part.isEmpty()) WidgetUpdate(hwnd);
  }

  // Called with the image lock held (inside a drawing call).
  bool VisibleRegion(QRegion* region) const override {
    if (!locked_ || !locked_->frameClip) return false;
    *region = *locked_->frameClip;
    return true;
  }

 private:
  static QRect ClientPart(const Window& w) {
    const QRect client(QPoint(w.imageInsets.left(), w.imageInsets.top()), w.image.size());
    return client & w.frameImage.rect();
  }

  std::weak_ptr<Window> window_;
  std::shared_ptr<Window> locked_;
};

}  // namespace

FrameLook FrameLookLocked(const Window& w) {
  return FrameLook{w.insets, w.style, w.exStyle, w.text};
}

void DrawDefaultFrame(QPainter& p, const QRect& all, const FrameLook& look) {
  if (look.insets.isNull()) return;
  const QRect client = all.marginsRemoved(look.insets);
  p.save();
  p.setClipRegion(QRegion(all) - QRegion(client), Qt::IntersectClip);
  // Borders: flat lines for WS_BORDER, a sunken edge for client edges, a
  // raised frame otherwise; the corner between two scroll bars is button
  // face.
  p.fillRect(all, PfQColor(GetSysColor(COLOR_BTNFACE)));
  QRect edge = all;
  auto line = [&](const QColor& tl, const QColor& br) {
    p.setPen(tl);
    p.drawLine(edge.topLeft(), edge.topRight());
    p.drawLine(edge.topLeft(), edge.bottomLeft());
    p.setPen(br);
    p.drawLine(edge.bottomLeft(), edge.bottomRight());
    p.drawLine(edge.topRight(), edge.bottomRight());
    edge.adjust(1, 1, -1, -1);
  };
  const QColor light = PfQColor(GetSysColor(COLOR_3DLIGHT)), dark = PfQColor(GetSysColor(COLOR_3DDKSHADOW));
  const QColor highlight = PfQColor(GetSysColor(COLOR_BTNHIGHLIGHT)), shadow = PfQColor(GetSysColor(COLOR_BTNSHADOW));
  const DWORD style = look.style, exStyle = look.exStyle;
  const bool managed = !(style & WS_CHILD) && (style & WS_CAPTION) == WS_CAPTION;
  if (!managed) {
    if ((style & WS_CAPTION) == WS_CAPTION || (style & WS_THICKFRAME) || (style & WS_CAPTION) == WS_DLGFRAME ||
        (exStyle & WS_EX_DLGMODALFRAME)) {
      line(light, dark);
      line(highlight, shadow);
    } else if (style & WS_BORDER) {
      line(PfQColor(GetSysColor(COLOR_WINDOWFRAME)), PfQColor(GetSysColor(COLOR_WINDOWFRAME)));
    }
    if ((style & WS_CAPTION) == WS_CAPTION) {
      const QRect bar(edge.x(), edge.y(), edge.width(), GetSystemMetrics(SM_CYCAPTION) - 1);
      p.fillRect(bar, PfQColor(GetSysColor(COLOR_ACTIVECAPTION)));
      p.setPen(PfQColor(GetSysColor(COLOR_CAPTIONTEXT)));
      if (PfFontsAvailable()) {
        QFont font = PfQFont(nullptr);
        font.setBold(true);
        p.setFont(font);
        p.drawText(bar.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, QString::fromUtf8(look.caption.c_str()));
      }
      edge.setTop(bar.bottom() + 1);
    }
    if (exStyle & WS_EX_CLIENTEDGE) {
      line(shadow, highlight);
      line(dark, light);
    }
    if (exStyle & WS_EX_STATICEDGE) line(shadow, highlight);
  }
  p.restore();
}

void FitFrameImageLocked(Window& w, const FrameLook& look) {
  const QSize size(w.rect.width(), w.rect.height());
  w.frameClip = w.windowRegion;
  if (!w.frameImage.isNull() && w.frameImage.size() == size) return;
  QImage fresh(size, QImage::Format_RGB32);
  if (fresh.isNull()) {
    w.frameImage = QImage();
    return;
  }
  fresh.fill(PfQRgb(GetSysColor(COLOR_BTNFACE)));
  QPainter p(&fresh);
  DrawDefaultFrame(p, fresh.rect(), look);
  p.end();
  w.frameImage = std::move(fresh);
  w.frameDirty = QRegion(w.frameImage.rect());
}

bool PaintRetainedFrame(HWND hwnd, QPainter* painter, const QSize& widgetSize) {
  auto w = Find(hwnd);
  if (!w || !painter) return false;
  std::lock_guard<std::mutex> guard(w->imageMutex);
  if (w->frameImage.isNull() || w->frameImage.size() != widgetSize) return false;
  painter->drawImage(0, 0, w->frameImage);
  return true;
}

void SendFramePaint(HWND hwnd) {
  {
    Lock lock(Registry().mutex);
    auto w = FindLocked(hwnd);
    if (!w) return;
    const bool pending = w->framePending;
    w->framePending = false;
    if (pending) RefreshPaintState(*w);
    if (!IsVisibleLocked(*w) || w->insets.isNull() || w->destroying) return;
  }
  SendMessageA(hwnd, WM_NCPAINT, 1, 0);
}

void SendFramePaintTree(HWND hwnd) {
  std::vector<HWND> windows{hwnd};
  {
    Lock lock(Registry().mutex);
    auto w = FindLocked(hwnd);
    if (!w || !IsVisibleLocked(*w)) return;
    CollectDescendants(*w, windows);
  }
  for (HWND each : windows) SendFramePaint(each);
}

}  // namespace pf_ui

using namespace pf_ui;

HDC GetWindowDC(HWND window) {
  if (!window || window == GetDesktopWindow()) return GetDC(window);
  auto w = Find(window);
  if (!w) return nullptr;
  {
    Lock lock(Registry().mutex);
    const FrameLook look = FrameLookLocked(*w);
    std::lock_guard<std::mutex> guard(w->imageMutex);
    FitFrameImageLocked(*w, look);
  }
  HDC dc = PfCreateSurfaceDC(std::make_shared<FrameSurface>(w));
  if (dc) RememberWindowDC(dc, window);
  return dc;
}
