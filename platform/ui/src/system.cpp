// System metrics and parameters of the classic desktop.
#include <QGuiApplication>
#include <QScreen>

#include "ui_internal.h"

namespace {

// The cast gives null both when no application exists and when it is a plain QCoreApplication,
// which has no screens. In those cases, or without a primary screen, a fixed size is used so that
// callers never get an empty desktop. `available` leaves out the desktop's panels.
QRect ScreenGeometry(bool available) {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      return available ? screen->availableGeometry() : screen->geometry();
    }
  }
  return QRect(0, 0, 1280, 1024);
}

}  // namespace

// Screen sizes are asked for on each call and so follow the display; the rest are constants. An
// unknown index gives 0, which a caller cannot tell from a real 0 such as SM_SWAPBUTTON's.
int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CXFULLSCREEN: return ScreenGeometry(false).width();
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN: return ScreenGeometry(false).height();
    // The available height less the 18 of SM_CYCAPTION: 1024 gives 1006. The two numbers must
    // change together.
    case SM_CYFULLSCREEN: return ScreenGeometry(true).height() - 18;
    // A frame of 4 (SM_CXFRAME) on both sides adds 8, so a width of 1280 gives 1288.
    case SM_CXMAXIMIZED: return ScreenGeometry(true).width() + 8;
    case SM_CYMAXIMIZED: return ScreenGeometry(true).height() + 8;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYCAPTION: return 18;
    case SM_CYMENU: return 19;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_MOUSEPRESENT:
    case SM_CMONITORS: return 1;
    case SM_SWAPBUTTON: return 0;
    case SM_CXMIN:
    case SM_CXMINTRACK: return 112;
    case SM_CYMIN:
    case SM_CYMINTRACK: return 27;
    case SM_CXSIZE:
    case SM_CYSIZE: return 18;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    default: return 0;
  }
}

// The action decides the type that `data` must point to: int, UINT, BOOL or RECT. Any other action
// returns FALSE and writes nothing.
BOOL SystemParametersInfoA(UINT action, UINT, PVOID data, UINT) {
  if (!data) return FALSE;
  switch (action) {
    case SPI_GETKEYBOARDDELAY: *static_cast<int*>(data) = 1; return TRUE;   // 500 ms
    case SPI_GETKEYBOARDSPEED: *static_cast<int*>(data) = 31; return TRUE;
    case SPI_GETWHEELSCROLLLINES: *static_cast<UINT*>(data) = 3; return TRUE;
    case SPI_GETDRAGFULLWINDOWS: *static_cast<BOOL*>(data) = TRUE; return TRUE;
    case SPI_GETWORKAREA: {
      // A RECT's right and bottom lie one past the last pixel, while QRect::right() is the last
      // pixel itself, so the edges are computed as origin plus size.
      const QRect r = ScreenGeometry(true);
      *static_cast<RECT*>(data) = RECT{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
      return TRUE;
    }
    default: return FALSE;
  }
}
