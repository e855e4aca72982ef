// Windows, message queues, painting and input: the USER calls the suite is
// written against.
//
// Every thread that creates a window or calls a message function has a
// message queue of its own. Messages are retrieved in the order of Windows:
// messages sent from other threads, posted messages (FIFO), input, WM_QUIT,
// then WM_PAINT for windows with a non-empty update region, then WM_TIMER
// (at most one pending per timer). A message sent to a window of another
// thread is handled on that thread while it is in GetMessageA, PeekMessageA,
// MsgWaitForMultipleObjects or a SendMessageA of its own, so two
// threads that send to each other do not deadlock.
//
// Each window keeps an image of its client area that plays the screen:
// BeginPaint and GetDC draw on it (GetDC from any thread; every GDI call
// takes the window's lock) and the window's Qt widget shows it. Qt lives on
// the thread that started the application (pf/ui_qt.h); input from Qt is
// turned into WM_ messages posted to the queue of the window's thread.
//
// Windows have no non-client area of their own: the window rectangle is the
// client rectangle, except for the borders (WS_BORDER, WS_DLGFRAME,
// WS_THICKFRAME, WS_EX_CLIENTEDGE, WS_EX_STATICEDGE, WS_EX_WINDOWEDGE) and
// the scroll bars (WS_HSCROLL, WS_VSCROLL) of child and pop-up windows, or
// the strip a window's own WM_NCCALCSIZE leaves. The frame and caption of a
// top-level window belong to the desktop's window manager. A window with
// such a strip gets WM_NCPAINT (wParam 1: all of it) when it is shown, when
// its size or frame changes and through RedrawWindow with RDW_FRAME; its
// widget draws the default frame until the window draws its own through a
// window DC (GetWindowDC).
#pragma once

#include "pf/gdi.h"
#include "pf/win_types.h"
#include "pf_ui_export.h"

PF_DECLARE_HANDLE(HWND);
PF_DECLARE_HANDLE(HMENU);
PF_DECLARE_HANDLE(HHOOK);
PF_DECLARE_HANDLE(HMONITOR);
using ATOM = WORD;

using WNDPROC = LRESULT(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void(CALLBACK*)(HWND, UINT, UINT_PTR, DWORD);
using HOOKPROC = LRESULT(CALLBACK*)(int code, WPARAM, LPARAM);
using WNDENUMPROC = BOOL(CALLBACK*)(HWND, LPARAM);

// ---------------------------------------------------------------------------
// Structures

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
using LPMSG = MSG*;
using PMSG = MSG*;

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;  // a brush, or a system colour index + 1
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};
using LPWNDCLASSA = WNDCLASSA*;

struct WNDCLASSEXA {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
  HICON hIconSm;
};
using LPWNDCLASSEXA = WNDCLASSEXA*;

struct CREATESTRUCTA {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};
using LPCREATESTRUCTA = CREATESTRUCTA*;

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

struct WINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  UINT flags;
};
using LPWINDOWPOS = WINDOWPOS*;

struct WINDOWPLACEMENT {
  UINT length;
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};
using LPWINDOWPLACEMENT = WINDOWPLACEMENT*;
static_assert(sizeof(WINDOWPLACEMENT) == 44, "WINDOWPLACEMENT is 44 bytes");

struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

struct NCCALCSIZE_PARAMS {
  RECT rgrc[3];
  WINDOWPOS* lppos;
};

struct SCROLLINFO {
  UINT cbSize;
  UINT fMask;
  int nMin;
  int nMax;
  UINT nPage;
  int nPos;
  int nTrackPos;
};
using LPSCROLLINFO = SCROLLINFO*;

struct MOUSEHOOKSTRUCT {
  POINT pt;
  HWND hwnd;
  UINT wHitTestCode;
  ULONG_PTR dwExtraInfo;
};

struct STYLESTRUCT {
  DWORD styleOld;
  DWORD styleNew;
};

// ---------------------------------------------------------------------------
// Window styles, classes and indexes

constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_TILED = WS_OVERLAPPED;
constexpr DWORD WS_ICONIC = WS_MINIMIZE;
constexpr DWORD WS_SIZEBOX = WS_THICKFRAME;
constexpr DWORD WS_CHILDWINDOW = WS_CHILD;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_TILEDWINDOW = WS_OVERLAPPEDWINDOW;
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;

constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_MDICHILD = 0x00000040;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400;
constexpr DWORD WS_EX_RIGHT = 0x00001000;
constexpr DWORD WS_EX_LEFT = 0x00000000;
constexpr DWORD WS_EX_RTLREADING = 0x00002000;
constexpr DWORD WS_EX_LEFTSCROLLBAR = 0x00004000;
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
constexpr DWORD WS_EX_LAYERED = 0x00080000;
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;
constexpr DWORD WS_EX_OVERLAPPEDWINDOW = WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE;

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT CS_CLASSDC = 0x0040;
constexpr UINT CS_PARENTDC = 0x0080;
constexpr UINT CS_NOCLOSE = 0x0200;
constexpr UINT CS_SAVEBITS = 0x0800;
constexpr UINT CS_BYTEALIGNCLIENT = 0x1000;
constexpr UINT CS_BYTEALIGNWINDOW = 0x2000;
constexpr UINT CS_GLOBALCLASS = 0x4000;

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

inline HWND const HWND_DESKTOP = nullptr;
inline HWND const HWND_TOP = nullptr;
inline HWND const HWND_BOTTOM = reinterpret_cast<HWND>(static_cast<LONG_PTR>(1));
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-2));
inline HWND const HWND_MESSAGE = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-3));
inline HWND const HWND_BROADCAST = reinterpret_cast<HWND>(static_cast<LONG_PTR>(0xFFFF));

constexpr int GWL_WNDPROC = -4;
constexpr int GWL_HINSTANCE = -6;
constexpr int GWL_HWNDPARENT = -8;
constexpr int GWL_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWL_USERDATA = -21;
constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_HINSTANCE = -6;
constexpr int GWLP_HWNDPARENT = -8;
constexpr int GWLP_ID = -12;
constexpr int GWLP_USERDATA = -21;

constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;
constexpr UINT GW_ENABLEDPOPUP = 6;
constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
constexpr UINT GA_ROOTOWNER = 3;

// ShowWindow.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;
constexpr int SW_FORCEMINIMIZE = 11;

// SetWindowPos.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
constexpr UINT SWP_NOSENDCHANGING = 0x0400;
constexpr UINT SWP_DEFERERASE = 0x2000;
constexpr UINT SWP_ASYNCWINDOWPOS = 0x4000;

constexpr UINT WPF_SETMINPOSITION = 0x0001;
constexpr UINT WPF_RESTORETOMAXIMIZED = 0x0002;


// ScrollWindowEx.
constexpr UINT SW_SCROLLCHILDREN = 0x0001;
constexpr UINT SW_INVALIDATE = 0x0002;
constexpr UINT SW_ERASE = 0x0004;

// Scroll bars.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr int SB_BOTH = 3;
constexpr int SB_LINEUP = 0;
constexpr int SB_LINELEFT = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_LINERIGHT = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGELEFT = 2;
constexpr int SB_PAGEDOWN = 3;
constexpr int SB_PAGERIGHT = 3;
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_TOP = 6;
constexpr int SB_LEFT = 6;
constexpr int SB_BOTTOM = 7;
constexpr int SB_RIGHT = 7;
constexpr int SB_ENDSCROLL = 8;
constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
constexpr UINT SIF_TRACKPOS = 0x0010;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
// EnableScrollBar: which arrows of a bar are disabled (left or up, right or
// down, both).
constexpr UINT ESB_ENABLE_BOTH = 0x0000;
constexpr UINT ESB_DISABLE_LTUP = 0x0001;
constexpr UINT ESB_DISABLE_LEFT = ESB_DISABLE_LTUP;
constexpr UINT ESB_DISABLE_UP = ESB_DISABLE_LTUP;
constexpr UINT ESB_DISABLE_RTDN = 0x0002;
constexpr UINT ESB_DISABLE_RIGHT = ESB_DISABLE_RTDN;
constexpr UINT ESB_DISABLE_DOWN = ESB_DISABLE_RTDN;
constexpr UINT ESB_DISABLE_BOTH = ESB_DISABLE_LTUP | ESB_DISABLE_RTDN;
// Scroll bar control messages (the controls layer answers them for SB_CTL).
constexpr UINT SBM_SETPOS = 0x00E0;
constexpr UINT SBM_GETPOS = 0x00E1;
constexpr UINT SBM_SETRANGE = 0x00E2;
constexpr UINT SBM_SETRANGEREDRAW = 0x00E6;
constexpr UINT SBM_GETRANGE = 0x00E3;
constexpr UINT SBM_ENABLE_ARROWS = 0x00E4;
constexpr UINT SBM_SETSCROLLINFO = 0x00E9;
constexpr UINT SBM_GETSCROLLINFO = 0x00EA;

// ---------------------------------------------------------------------------
// Messages

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUERYENDSESSION = 0x0011;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_QUERYOPEN = 0x0013;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_ENDSESSION = 0x0016;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETTINGCHANGE = 0x001A;
constexpr UINT WM_WININICHANGE = 0x001A;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_FONTCHANGE = 0x001D;
constexpr UINT WM_TIMECHANGE = 0x001E;
constexpr UINT WM_CANCELMODE = 0x001F;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr UINT WM_CHILDACTIVATE = 0x0022;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_DELETEITEM = 0x002D;
constexpr UINT WM_VKEYTOITEM = 0x002E;
constexpr UINT WM_CHARTOITEM = 0x002F;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_QUERYDRAGICON = 0x0037;
constexpr UINT WM_COMPAREITEM = 0x0039;
constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_HELP = 0x0053;
constexpr UINT WM_NOTIFYFORMAT = 0x0055;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_STYLECHANGING = 0x007C;
constexpr UINT WM_STYLECHANGED = 0x007D;
constexpr UINT WM_DISPLAYCHANGE = 0x007E;
constexpr UINT WM_GETICON = 0x007F;
constexpr UINT WM_SETICON = 0x0080;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCCALCSIZE = 0x0083;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_NCACTIVATE = 0x0086;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr UINT WM_KEYFIRST = 0x0100;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_DEADCHAR = 0x0103;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_SYSDEADCHAR = 0x0107;
constexpr UINT WM_KEYLAST = 0x0108;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_INITMENU = 0x0116;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MENUSELECT = 0x011F;
constexpr UINT WM_MENUCHAR = 0x0120;
constexpr UINT WM_ENTERIDLE = 0x0121;
// WM_ENTERIDLE's wParam: the idle loop is a dialog's.
constexpr WPARAM MSGF_DIALOGBOX = 0;
constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
constexpr UINT WM_CTLCOLOREDIT = 0x0133;
constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
constexpr UINT WM_CTLCOLORBTN = 0x0135;
constexpr UINT WM_CTLCOLORDLG = 0x0136;
constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
constexpr UINT WM_MOUSEFIRST = 0x0200;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_MOUSEHWHEEL = 0x020E;
constexpr UINT WM_MOUSELAST = 0x020E;
constexpr UINT WM_PARENTNOTIFY = 0x0210;
constexpr UINT WM_ENTERMENULOOP = 0x0211;
constexpr UINT WM_EXITMENULOOP = 0x0212;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_MOVING = 0x0216;
constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
constexpr UINT WM_EXITSIZEMOVE = 0x0232;
constexpr UINT WM_DROPFILES = 0x0233;
constexpr UINT WM_MOUSEHOVER = 0x02A1;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_CLEAR = 0x0303;
constexpr UINT WM_UNDO = 0x0304;
constexpr UINT WM_QUERYNEWPALETTE = 0x030F;
constexpr UINT WM_PALETTECHANGED = 0x0311;
constexpr UINT WM_PRINT = 0x0317;
constexpr UINT WM_PRINTCLIENT = 0x0318;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// Message parameters.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
constexpr WPARAM WA_CLICKACTIVE = 2;
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
constexpr int WHEEL_DELTA = 120;
constexpr int HTERROR = -2;
constexpr int HTTRANSPARENT = -1;
constexpr int HTNOWHERE = 0;
constexpr int HTCLIENT = 1;
constexpr int HTCAPTION = 2;
constexpr int HTSYSMENU = 3;
constexpr int HTHSCROLL = 6;
constexpr int HTVSCROLL = 7;
constexpr int HTBORDER = 18;
constexpr int MA_ACTIVATE = 1;
constexpr int MA_ACTIVATEANDEAT = 2;
constexpr int MA_NOACTIVATE = 3;
constexpr int MA_NOACTIVATEANDEAT = 4;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_RESTORE = 0xF120;
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// PeekMessage and queue status.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;
constexpr UINT QS_KEY = 0x0001;
constexpr UINT QS_MOUSEMOVE = 0x0002;
constexpr UINT QS_MOUSEBUTTON = 0x0004;
constexpr UINT QS_POSTMESSAGE = 0x0008;
constexpr UINT QS_TIMER = 0x0010;
constexpr UINT QS_PAINT = 0x0020;
constexpr UINT QS_SENDMESSAGE = 0x0040;
constexpr UINT QS_HOTKEY = 0x0080;
constexpr UINT QS_ALLPOSTMESSAGE = 0x0100;
constexpr UINT QS_MOUSE = QS_MOUSEMOVE | QS_MOUSEBUTTON;
constexpr UINT QS_INPUT = QS_MOUSE | QS_KEY;
constexpr UINT QS_ALLEVENTS = QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY;
constexpr UINT QS_ALLINPUT = QS_ALLEVENTS | QS_SENDMESSAGE;
constexpr UINT PM_QS_INPUT = QS_INPUT << 16;
constexpr UINT PM_QS_POSTMESSAGE = (QS_POSTMESSAGE | QS_HOTKEY | QS_TIMER) << 16;
constexpr UINT PM_QS_PAINT = QS_PAINT << 16;
constexpr UINT PM_QS_SENDMESSAGE = QS_SENDMESSAGE << 16;
constexpr DWORD MWMO_WAITALL = 0x0001;
constexpr DWORD MWMO_ALERTABLE = 0x0002;
constexpr DWORD MWMO_INPUTAVAILABLE = 0x0004;

// Virtual keys.
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_CANCEL = 0x03;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_CLEAR = 0x0C;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_SELECT = 0x29;
constexpr int VK_PRINT = 0x2A;
constexpr int VK_EXECUTE = 0x2B;
constexpr int VK_SNAPSHOT = 0x2C;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_HELP = 0x2F;
constexpr int VK_LWIN = 0x5B;
constexpr int VK_RWIN = 0x5C;
constexpr int VK_APPS = 0x5D;
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_NUMPAD1 = 0x61;
constexpr int VK_NUMPAD2 = 0x62;
constexpr int VK_NUMPAD3 = 0x63;
constexpr int VK_NUMPAD4 = 0x64;
constexpr int VK_NUMPAD5 = 0x65;
constexpr int VK_NUMPAD6 = 0x66;
constexpr int VK_NUMPAD7 = 0x67;
constexpr int VK_NUMPAD8 = 0x68;
constexpr int VK_NUMPAD9 = 0x69;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SEPARATOR = 0x6C;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_F1 = 0x70;
constexpr int VK_F2 = 0x71;
constexpr int VK_F3 = 0x72;
constexpr int VK_F4 = 0x73;
constexpr int VK_F5 = 0x74;
constexpr int VK_F6 = 0x75;
constexpr int VK_F7 = 0x76;
constexpr int VK_F8 = 0x77;
constexpr int VK_F9 = 0x78;
constexpr int VK_F10 = 0x79;
constexpr int VK_F11 = 0x7A;
constexpr int VK_F12 = 0x7B;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;
constexpr int VK_OEM_1 = 0xBA;
constexpr int VK_OEM_PLUS = 0xBB;
constexpr int VK_OEM_COMMA = 0xBC;
constexpr int VK_OEM_MINUS = 0xBD;
constexpr int VK_OEM_PERIOD = 0xBE;
constexpr int VK_OEM_2 = 0xBF;
constexpr int VK_OEM_3 = 0xC0;
constexpr int VK_OEM_4 = 0xDB;
constexpr int VK_OEM_5 = 0xDC;
constexpr int VK_OEM_6 = 0xDD;
constexpr int VK_OEM_7 = 0xDE;
constexpr DWORD KEYEVENTF_EXTENDEDKEY = 0x0001;
constexpr DWORD KEYEVENTF_KEYUP = 0x0002;

// Hooks (thread hooks of this process).
constexpr int WH_MSGFILTER = -1;
constexpr int WH_KEYBOARD = 2;
constexpr int WH_GETMESSAGE = 3;
constexpr int WH_MOUSE = 7;
constexpr int HC_ACTION = 0;
constexpr int HC_NOREMOVE = 3;

// MessageBox.
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x000000F0;
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_DEFBUTTON4 = 0x00000300;
constexpr UINT MB_DEFMASK = 0x00000F00;
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_HELP = 0x00004000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDCLOSE = 8;
constexpr int IDHELP = 9;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;

// Standard cursors and icons (LoadCursorA / LoadIconA with a null module).
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)
#define IDC_UPARROW MAKEINTRESOURCEA(32516)
#define IDC_SIZE MAKEINTRESOURCEA(32640)
#define IDC_ICON MAKEINTRESOURCEA(32641)
#define IDC_SIZENWSE MAKEINTRESOURCEA(32642)
#define IDC_SIZENESW MAKEINTRESOURCEA(32643)
#define IDC_SIZEWE MAKEINTRESOURCEA(32644)
#define IDC_SIZENS MAKEINTRESOURCEA(32645)
#define IDC_SIZEALL MAKEINTRESOURCEA(32646)
#define IDC_NO MAKEINTRESOURCEA(32648)
#define IDC_HAND MAKEINTRESOURCEA(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEA(32650)
#define IDC_HELP MAKEINTRESOURCEA(32651)
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDI_HAND MAKEINTRESOURCEA(32513)
#define IDI_QUESTION MAKEINTRESOURCEA(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEA(32515)
#define IDI_ASTERISK MAKEINTRESOURCEA(32516)
#define IDI_ERROR IDI_HAND
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_INFORMATION IDI_ASTERISK

// System metrics and parameters.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CXFIXEDFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CYFIXEDFRAME = 8;
constexpr int SM_CYVTHUMB = 9;
constexpr int SM_CXHTHUMB = 10;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_MOUSEPRESENT = 19;
constexpr int SM_CYVSCROLL = 20;
constexpr int SM_CXHSCROLL = 21;
constexpr int SM_SWAPBUTTON = 23;
constexpr int SM_CXMIN = 28;
constexpr int SM_CYMIN = 29;
constexpr int SM_CXSIZE = 30;
constexpr int SM_CYSIZE = 31;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CXSIZEFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CYSIZEFRAME = 33;
constexpr int SM_CXMINTRACK = 34;
constexpr int SM_CYMINTRACK = 35;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXEDGE = 45;
constexpr int SM_CYEDGE = 46;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;
constexpr int SM_CXMAXIMIZED = 61;
constexpr int SM_CYMAXIMIZED = 62;
constexpr int SM_CXDRAG = 68;
constexpr int SM_CYDRAG = 69;
constexpr int SM_CXVIRTUALSCREEN = 78;
constexpr int SM_CYVIRTUALSCREEN = 79;
constexpr int SM_CMONITORS = 80;
constexpr UINT SPI_GETKEYBOARDSPEED = 0x000A;
constexpr UINT SPI_GETKEYBOARDDELAY = 0x0016;
constexpr UINT SPI_GETDRAGFULLWINDOWS = 0x0026;
constexpr UINT SPI_GETWORKAREA = 0x0030;
constexpr UINT SPI_GETWHEELSCROLLLINES = 0x0068;

// ---------------------------------------------------------------------------
// Window classes and windows

// Classes are process-wide; names compare without regard to case. Returns
// the class atom, 0 (ERROR_CLASS_ALREADY_EXISTS) when the name is taken.
PF_UI_API ATOM RegisterClassA(const WNDCLASSA* windowClass);
PF_UI_API ATOM RegisterClassExA(const WNDCLASSEXA* windowClass);
PF_UI_API BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
PF_UI_API BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, LPWNDCLASSA windowClass);
PF_UI_API BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR className, LPWNDCLASSEXA windowClass);
PF_UI_API int GetClassNameA(HWND window, LPSTR name, int size);

// Sends WM_GETMINMAXINFO (top-level windows), WM_NCCREATE, WM_NCCALCSIZE,
// WM_CREATE, WM_SIZE and WM_MOVE, then shows the window when WS_VISIBLE is
// given. A child window without WS_EX_NOPARENTNOTIFY notifies its parent
// with WM_PARENTNOTIFY. Null when the class is unknown or WM_NCCREATE or
// WM_CREATE refuse.
PF_UI_API HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                               int y, int width, int height, HWND parent, HMENU menu,
                               HINSTANCE instance, LPVOID param);
// Owned windows go first, then WM_DESTROY (the window before its children)
// and WM_NCDESTROY (the children before the window). Only the window's own
// thread may destroy it (else FALSE with ERROR_ACCESS_DENIED).
PF_UI_API BOOL DestroyWindow(HWND window);
PF_UI_API BOOL IsWindow(HWND window);
PF_UI_API BOOL IsChild(HWND parent, HWND window);
PF_UI_API DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId);

PF_UI_API LONG_PTR GetWindowLongPtrA(HWND window, int index);
PF_UI_API LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
PF_UI_API LONG GetWindowLongA(HWND window, int index);
PF_UI_API LONG SetWindowLongA(HWND window, int index, LONG value);
PF_UI_API LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
PF_UI_API LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

PF_UI_API BOOL SetPropA(HWND window, LPCSTR name, HANDLE data);
PF_UI_API HANDLE GetPropA(HWND window, LPCSTR name);
PF_UI_API HANDLE RemovePropA(HWND window, LPCSTR name);

PF_UI_API HWND GetParent(HWND window);
// Moves child window `window` into `newParent` (a child stays a child, on top
// of its new siblings, at the same position in the new client area); returns
// the old parent, null when either window is missing or `window` is not a child.
PF_UI_API HWND SetParent(HWND window, HWND newParent);
PF_UI_API HWND GetAncestor(HWND window, UINT flags);
PF_UI_API HWND GetWindow(HWND window, UINT command);
PF_UI_API HWND GetTopWindow(HWND window);
PF_UI_API HWND GetDesktopWindow();
PF_UI_API HWND GetDlgItem(HWND dialog, int id);
PF_UI_API int GetDlgCtrlID(HWND window);
PF_UI_API BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
PF_UI_API UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size);
PF_UI_API BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
PF_UI_API UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
// Children in z-order, depth first (every descendant).
PF_UI_API BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);

// Texts are UTF-8 (WM_SETTEXT / WM_GETTEXT).
PF_UI_API BOOL SetWindowTextA(HWND window, LPCSTR text);
PF_UI_API int GetWindowTextA(HWND window, LPSTR text, int size);
PF_UI_API int GetWindowTextLengthA(HWND window);

PF_UI_API BOOL ShowWindow(HWND window, int command);
PF_UI_API BOOL IsWindowVisible(HWND window);
PF_UI_API BOOL IsIconic(HWND window);
PF_UI_API BOOL IsZoomed(HWND window);
// Sends WM_ENABLE; a disabled window gets no mouse or keyboard input.
PF_UI_API BOOL EnableWindow(HWND window, BOOL enable);
PF_UI_API BOOL IsWindowEnabled(HWND window);

// Positions of child windows are in their parent's client coordinates, of
// other windows in screen coordinates.
PF_UI_API BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
PF_UI_API BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
PF_UI_API BOOL GetWindowRect(HWND window, LPRECT rect);
PF_UI_API BOOL GetClientRect(HWND window, LPRECT rect);
PF_UI_API BOOL ClientToScreen(HWND window, LPPOINT point);
PF_UI_API BOOL ScreenToClient(HWND window, LPPOINT point);
PF_UI_API int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
PF_UI_API BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
PF_UI_API HWND WindowFromPoint(POINT point);
PF_UI_API HWND ChildWindowFromPoint(HWND parent, POINT point);
PF_UI_API BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);
PF_UI_API BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement);
// The region (window coordinates) becomes the window's: it limits drawing,
// input and what the widget shows. The window owns it afterwards.
PF_UI_API int SetWindowRgn(HWND window, HRGN region, BOOL redraw);
// Copies the window region into `region`; ERROR when the window has none.
PF_UI_API int GetWindowRgn(HWND window, HRGN region);

// Scroll bars of a window (SB_HORZ, SB_VERT); SB_CTL goes to the control as
// SBM_ messages.
PF_UI_API int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw);
PF_UI_API BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info);
PF_UI_API int SetScrollPos(HWND window, int bar, int position, BOOL redraw);
PF_UI_API int GetScrollPos(HWND window, int bar);
// Shows or hides a window's bars (SB_HORZ, SB_VERT, SB_BOTH; the client area
// changes with them) or a scroll-bar control (SB_CTL). A hidden bar stays
// hidden until shown again or until SetScrollInfo gives it a range to scroll;
// a shown bar stays until SetScrollInfo gives it a range without anything to
// scroll (unless SIF_DISABLENOSCROLL).
PF_UI_API BOOL ShowScrollBar(HWND window, int bar, BOOL show);
// Enables or disables the arrows of a window's bars (SB_HORZ, SB_VERT,
// SB_BOTH) or of a scroll-bar control (SB_CTL, as SBM_ENABLE_ARROWS). A bar
// with both arrows disabled takes no input and looks disabled; with one, the
// steps towards that end are not sent. The state stays through SetScrollInfo
// until the next EnableScrollBar. FALSE when nothing changed or on error.
PF_UI_API BOOL EnableScrollBar(HWND window, UINT bars, UINT arrows);

// ---------------------------------------------------------------------------
// Messages

// A window of another thread gets the message through its thread's queue;
// the caller waits (handling messages sent to itself) for the answer. 0 when
// the window or its thread goes first.
PF_UI_API LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A null window posts to the calling thread.
PF_UI_API BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// FALSE (ERROR_INVALID_THREAD_ID) when that thread has no message queue.
PF_UI_API BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
PF_UI_API void PostQuitMessage(int exitCode);
// 0 for WM_QUIT, -1 for a bad window filter, else nonzero.
PF_UI_API BOOL GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax);
PF_UI_API BOOL PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
PF_UI_API BOOL TranslateMessage(const MSG* msg);
PF_UI_API LRESULT DispatchMessageA(const MSG* msg);
// Waits for the handles (see WaitForMultipleObjects) or for input of the
// kinds in `wakeMask` that arrived since the thread last looked at its
// queue: WAIT_OBJECT_0 + count for input. Messages sent from other threads
// are handled while waiting.
PF_UI_API DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                          DWORD milliseconds, DWORD wakeMask);
PF_UI_API DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds,
                                            DWORD wakeMask, DWORD flags);
PF_UI_API DWORD GetMessageTime();
PF_UI_API UINT RegisterWindowMessageA(LPCSTR name);

// Timers: one per (window, id); SetTimer with a known pair restarts it. A
// null window gets a new id, which is returned. A period of 0 fires whenever
// the queue is otherwise empty. WM_TIMER is generated when nothing else is
// waiting; a timer never has more than one WM_TIMER pending.
PF_UI_API UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc);
PF_UI_API BOOL KillTimer(HWND window, UINT_PTR id);

// ---------------------------------------------------------------------------
// Painting

PF_UI_API BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
PF_UI_API BOOL ValidateRect(HWND window, const RECT* rect);
PF_UI_API BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase);
PF_UI_API int GetUpdateRgn(HWND window, HRGN region, BOOL erase);
// Sends WM_PAINT at once when the update region is not empty.
PF_UI_API BOOL UpdateWindow(HWND window);
// A DC clipped to the update region, which becomes empty; WM_ERASEBKGND
// first when the invalidation asked for it.
PF_UI_API HDC BeginPaint(HWND window, LPPAINTSTRUCT paint);
PF_UI_API BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// A DC on the window's image (client coordinates), usable from any thread;
// GetDC(nullptr) gives a DC on the screen. The widget shows what was drawn
// after the next paint of the user-interface thread.
PF_UI_API HDC GetDC(HWND window);
// A DC over the whole window, its origin at the window's top-left corner:
// what it draws in the strip around the client area (WM_NCCALCSIZE) is kept
// and shown in place of the default frame, what it draws over the client
// area goes to the client image. ReleaseDC gives it back.
PF_UI_API HDC GetWindowDC(HWND window);
PF_UI_API int ReleaseDC(HWND window, HDC dc);
PF_UI_API HWND WindowFromDC(HDC dc);

// RedrawWindow flags.
constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_NOERASE = 0x0020;
constexpr UINT RDW_NOCHILDREN = 0x0040;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT RDW_NOFRAME = 0x0800;
// Invalidates (RDW_INVALIDATE, with RDW_ERASE for WM_ERASEBKGND) or
// validates (RDW_VALIDATE; RDW_NOERASE drops a pending erase) the region,
// else the rectangle, else the whole client area (client coordinates).
// RDW_FRAME asks for WM_NCPAINT too (RDW_NOFRAME with RDW_VALIDATE drops
// it); it is sent by the next BeginPaint, or at once with RDW_UPDATENOW or
// RDW_ERASENOW. RDW_UPDATENOW then sends WM_PAINT to what has an update
// region. RDW_ALLCHILDREN extends all of it to the descendants the region
// reaches; without it (or with RDW_NOCHILDREN) only the window is touched.
// A null window stands for every top-level window.
PF_UI_API BOOL RedrawWindow(HWND window, const RECT* updateRect, HRGN updateRegion, UINT flags);
PF_UI_API BOOL ScrollWindow(HWND window, int dx, int dy, const RECT* scrollRect, const RECT* clipRect);
// Moves the image inside the client area (or scrollRect), limited to
// clipRect, and invalidates what was uncovered; without scrollRect the child
// windows move too.
PF_UI_API int ScrollWindowEx(HWND window, int dx, int dy, const RECT* scrollRect, const RECT* clipRect,
                             HRGN update, LPRECT updateRect, UINT flags);

// ---------------------------------------------------------------------------
// Input

// Focus, capture and the active window are kept per thread as on Windows.
PF_UI_API HWND SetFocus(HWND window);
PF_UI_API HWND GetFocus();
PF_UI_API HWND SetCapture(HWND window);
PF_UI_API BOOL ReleaseCapture();
PF_UI_API HWND GetCapture();
PF_UI_API HWND SetActiveWindow(HWND window);
PF_UI_API HWND GetActiveWindow();
PF_UI_API HWND GetForegroundWindow();
// The key state as of the last input message the thread retrieved: bit 15
// down, bit 0 toggled.
PF_UI_API SHORT GetKeyState(int virtualKey);
PF_UI_API SHORT GetAsyncKeyState(int virtualKey);
// A key event as if typed: posted to the focus window of the thread that
// owns the active window, or of the calling thread.
PF_UI_API void keybd_event(BYTE virtualKey, BYTE scanCode, DWORD flags, ULONG_PTR extraInfo);
PF_UI_API UINT MapVirtualKeyA(UINT code, UINT mapType);
PF_UI_API BOOL GetCursorPos(LPPOINT point);

// Cursors: standard ones for a null module; others through the resource
// loader the resources layer installs.
PF_UI_API HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
PF_UI_API HICON LoadIconA(HINSTANCE instance, LPCSTR name);
PF_UI_API HCURSOR SetCursor(HCURSOR cursor);
PF_UI_API HCURSOR GetCursor();
// Loads ICON (isCursor false) and CURSOR resources of a module.
using PfIconResourceLoader = HICON (*)(HINSTANCE instance, LPCSTR name, bool isCursor);
PF_UI_API void PfSetIconResourceLoader(PfIconResourceLoader loader);

// Hooks WH_MOUSE, WH_KEYBOARD and WH_GETMESSAGE of one thread (0: the
// calling thread). A mouse or keyboard hook that returns nonzero swallows
// the message. Hooks are called on the thread that retrieves the message.
PF_UI_API HHOOK SetWindowsHookExA(int type, HOOKPROC proc, HINSTANCE module, DWORD threadId);
PF_UI_API BOOL UnhookWindowsHookEx(HHOOK hook);
PF_UI_API LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------
// Modal loops and message boxes

// Runs a modal message loop for `window` until PfEndModalLoop(window) or
// the window is destroyed, with `owner` (when given) disabled meanwhile.
// `preTranslate`, when given, sees each message first and swallows it by
// returning TRUE. A WM_QUIT ends the loop and is posted again for the outer
// loop. Loops nest: an inner loop runs to its end before an outer one can
// return. Returns the result given to PfEndModalLoop (or -1).
// Each time the queue runs empty the owner is sent WM_ENTERIDLE
// (MSGF_DIALOGBOX, window), and then `idle`, when given, is called with the
// number of its calls since the last message (0 first); it is called again
// while it returns TRUE and no message has arrived. After that the loop waits
// for the next message.
using PfModalPreTranslate = BOOL (*)(MSG* msg, void* context);
using PfModalIdle = BOOL (*)(LONG count, void* context);
PF_UI_API INT_PTR PfRunModalLoop(HWND window, HWND owner, PfModalPreTranslate preTranslate, void* context,
                                 PfModalIdle idle = nullptr);
PF_UI_API BOOL PfEndModalLoop(HWND window, INT_PTR result);
// The number of modal loops running on the calling thread.
PF_UI_API int PfModalLoopDepth();

// A message box (a Qt dialog on the user-interface thread). A test installs
// a responder that answers instead (and can see what was asked); without a
// display the answer is the default button.
PF_UI_API int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
using PfMessageBoxResponder = int (*)(HWND owner, LPCSTR text, LPCSTR caption, UINT type, void* context);
PF_UI_API void PfSetMessageBoxResponder(PfMessageBoxResponder responder, void* context);

// Posts an input message (mouse or key) as if it came from the device: hooks,
// capture and GetKeyState see it as real input (tests drive windows with it);
// the hooks get `extraInfo` as the message's extra information.
PF_UI_API BOOL PfPostInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                  LPARAM extraInfo = 0);

// ---------------------------------------------------------------------------
// System

PF_UI_API int GetSystemMetrics(int index);
PF_UI_API BOOL SystemParametersInfoA(UINT action, UINT param, PVOID data, UINT winIni);

// The framework's slot of a window (its window object); null by default.
PF_UI_API void PfSetWindowObject(HWND window, void* object);
PF_UI_API void* PfGetWindowObject(HWND window);
