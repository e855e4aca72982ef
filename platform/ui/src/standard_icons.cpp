// The pictures of the standard icons (LoadIconA with a null module): drawn
// here as shapes, without fonts, so that they look the same on every display.
#include "ui_internal.h"

#include <QPainterPath>

namespace pf_ui {

namespace {

constexpr int kSide = 32;

QPen Outline(QColor colour, qreal width) { return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// A round badge with a dark rim, the ground of the error, information and
// question icons.
void Badge(QPainter& p, QColor fill, QColor rim) {
  p.setPen(Outline(rim, 1.5));
  p.setBrush(fill);
  p.drawEllipse(QRectF(1.5, 1.5, kSide - 3, kSide - 3));
}

void Error(QPainter& p) {
  Badge(p, QColor(0xD8, 0x20, 0x20), QColor(0x80, 0x00, 0x00));
  p.setPen(Outline(Qt::white, 4));
  p.drawLine(QPointF(10, 10), QPointF(22, 22));
  p.drawLine(QPointF(22, 10), QPointF(10, 22));
}

void Warning(QPainter& p) {
  QPainterPath triangle;
  triangle.moveTo(16, 2);
  triangle.lineTo(30.5, 29);
  triangle.lineTo(1.5, 29);
  triangle.closeSubpath();
  p.setPen(Outline(QColor(0x40, 0x30, 0x00), 1.5));
  p.setBrush(QColor(0xFF, 0xD0, 0x20));
  p.drawPath(triangle);
  p.setPen(Outline(Qt::black, 3.5));
  p.drawLine(QPointF(16, 11), QPointF(16, 19));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawEllipse(QPointF(16, 24.5), 2.2, 2.2);
}

void Information(QPainter& p) {
  Badge(p, QColor(0x20, 0x60, 0xD0), QColor(0x00, 0x20, 0x70));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(16, 9), 2.4, 2.4);
  p.drawRoundedRect(QRectF(13.8, 13, 4.4, 12), 1.2, 1.2);
}

void Question(QPainter& p) {
  Badge(p, QColor(0x20, 0x60, 0xD0), QColor(0x00, 0x20, 0x70));
  QPainterPath hook;
  hook.moveTo(11, 12);
  hook.cubicTo(11, 5.5, 21, 5.5, 21, 11.5);
  hook.cubicTo(21, 15.5, 16, 15.5, 16, 20);
  p.setPen(Outline(Qt::white, 3.5));
  p.setBrush(Qt::NoBrush);
  p.drawPath(hook);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(16, 25), 2.2, 2.2);
}

// A small window: frame, blue title bar and a white client area.
void Application(QPainter& p) {
  const QRectF frame(2.5, 4.5, kSide - 5, kSide - 9);
  p.setPen(Outline(QColor(0x30, 0x30, 0x30), 1));
  p.setBrush(Qt::white);
  p.drawRect(frame);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x10, 0x40, 0xC0));
  p.drawRect(QRectF(3, 5, kSide - 6, 5));
  p.setBrush(QColor(0xC0, 0xC0, 0xC0));
  p.drawRect(QRectF(kSide - 8, 6, 3, 3));
}

}  // namespace

QImage StandardIconImage(std::uintptr_t id) {
  QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  switch (id) {
    case 32513: Error(p); break;
    case 32514: Question(p); break;
    case 32515: Warning(p); break;
    case 32516: Information(p); break;
    default: Application(p); break;
  }
  p.end();
  return image.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace pf_ui
