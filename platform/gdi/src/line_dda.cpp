// LineDDA: the points of a line handed one by one to a callback, the same
// points that LineTo sets with a one-pixel pen.
#include "gdi_internal.h"

BOOL LineDDA(int xStart, int yStart, int xEnd, int yEnd, LINEDDAPROC proc, LPARAM data) {
  if (!proc) return FALSE;
  pf_gdi::PixelList points;
  int offset = 0;
  pf_gdi::LinePixels(QPoint(xStart, yStart), QPoint(xEnd, yEnd), PS_SOLID, offset, points);
  for (const QPoint& p : points) proc(p.x(), p.y(), data);
  return TRUE;
}
