// Device contexts and drawing: the GDI calls the suite draws with.
//
// A device context (HDC) draws on a surface: a window's retained image (the
// window layer's GetDC and BeginPaint), a bitmap selected into a memory DC,
// or a surface that another layer provides (printing). Every call draws
// straight into the surface's pixels, so two calls on one surface from two
// threads follow each other (each call takes the surface's lock).
//
// Colours are COLORREF (0x00BBGGRR); the surfaces hold 32-bit RGB pixels.
// Device-independent bitmaps keep their Win32 layout: BITMAPINFOHEADER, a
// colour table for 1, 4 and 8 bits, rows padded to 4 bytes, bottom-up unless
// the height is negative.
//
// Text is UTF-8. Text calls need the window layer's application object (a
// font database); without it they fail (FALSE, zero extents). Everything else
// works without it.
#pragma once

#include <cstddef>

#include "pf/win_types.h"
#include "pf_gdi_export.h"

#ifndef CALLBACK
#define CALLBACK
#endif
#ifndef WINAPI
#define WINAPI
#endif

PF_DECLARE_HANDLE(HDC);
PF_DECLARE_HANDLE(HPEN);
PF_DECLARE_HANDLE(HBRUSH);
PF_DECLARE_HANDLE(HFONT);
PF_DECLARE_HANDLE(HBITMAP);
PF_DECLARE_HANDLE(HRGN);
PF_DECLARE_HANDLE(HICON);
PF_DECLARE_HANDLE(HPALETTE);
using HCURSOR = HICON;
using HGDIOBJ = void*;

// Integer resource names (MAKEINTRESOURCE) and atoms.
#ifndef MAKEINTRESOURCEA
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCE(i) MAKEINTRESOURCEA(i)
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)
#endif

// ---------------------------------------------------------------------------
// Structures

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};
using LPRGBQUAD = RGBQUAD*;

struct RGBTRIPLE {
  BYTE rgbtBlue;
  BYTE rgbtGreen;
  BYTE rgbtRed;
};
static_assert(sizeof(RGBTRIPLE) == 3, "RGBTRIPLE is 3 bytes");
static_assert(sizeof(RGBQUAD) == 4, "RGBQUAD is 4 bytes");

// A logical palette: the version (0x300), the entry count and that many
// entries; callers allocate room for as many entries as they use.
struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};
struct LOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
};
using LPLOGPALETTE = LOGPALETTE*;
static_assert(sizeof(PALETTEENTRY) == 4 && sizeof(LOGPALETTE) == 8, "LOGPALETTE keeps its Win32 layout");

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // > 0: bottom-up rows, < 0: top-down
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
using LPBITMAPINFOHEADER = BITMAPINFOHEADER*;
using PBITMAPINFOHEADER = BITMAPINFOHEADER*;
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes");

// The header followed by the colour table (for BI_BITFIELDS: three DWORD
// masks). Callers allocate room for as many entries as they use.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};
using LPBITMAPINFO = BITMAPINFO*;
using PBITMAPINFO = BITMAPINFO*;

// The file header of a .bmp file as the suite keeps it in memory (14 bytes,
// no padding). Files are read and written field by field, little-endian.
struct __attribute__((packed)) BITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
};
static_assert(sizeof(BITMAPFILEHEADER) == 14, "BITMAPFILEHEADER is 14 bytes");

// A printer's device mode in its 148-byte Win32 layout (the printer fields
// of the first union; the display fields kept for the size). dmFields tells
// which of the fields a driver reads (DM_*).
struct DEVMODEA {
  BYTE dmDeviceName[32];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  short dmOrientation;
  short dmPaperSize;
  short dmPaperLength;
  short dmPaperWidth;
  short dmScale;
  short dmCopies;
  short dmDefaultSource;
  short dmPrintQuality;
  short dmColor;
  short dmDuplex;
  short dmYResolution;
  short dmTTOption;
  short dmCollate;
  BYTE dmFormName[32];
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFlags;
  DWORD dmDisplayFrequency;
  DWORD dmICMMethod;
  DWORD dmICMIntent;
  DWORD dmMediaType;
  DWORD dmDitherType;
  DWORD dmReserved1;
  DWORD dmReserved2;
};
using LPDEVMODEA = DEVMODEA*;
using DEVMODE = DEVMODEA;
using LPDEVMODE = DEVMODEA*;
static_assert(sizeof(DEVMODEA) == 148, "DEVMODEA is 148 bytes");
static_assert(offsetof(DEVMODEA, dmFields) == 40 && offsetof(DEVMODEA, dmOrientation) == 44 &&
                  offsetof(DEVMODEA, dmFormName) == 70 && offsetof(DEVMODEA, dmBitsPerPel) == 104,
              "DEVMODEA keeps its Win32 field offsets");

// dmFields bits.
constexpr DWORD DM_ORIENTATION = 0x00000001;
constexpr DWORD DM_PAPERSIZE = 0x00000002;
constexpr DWORD DM_PAPERLENGTH = 0x00000004;
constexpr DWORD DM_PAPERWIDTH = 0x00000008;
constexpr DWORD DM_SCALE = 0x00000010;
constexpr DWORD DM_COPIES = 0x00000100;
constexpr DWORD DM_DEFAULTSOURCE = 0x00000200;
constexpr DWORD DM_PRINTQUALITY = 0x00000400;
constexpr DWORD DM_COLOR = 0x00000800;
constexpr DWORD DM_DUPLEX = 0x00001000;
constexpr DWORD DM_YRESOLUTION = 0x00002000;
constexpr DWORD DM_TTOPTION = 0x00004000;
constexpr DWORD DM_COLLATE = 0x00008000;
constexpr DWORD DM_FORMNAME = 0x00010000;
constexpr DWORD DM_LOGPIXELS = 0x00020000;
constexpr DWORD DM_BITSPERPEL = 0x00040000;
constexpr DWORD DM_PELSWIDTH = 0x00080000;
constexpr DWORD DM_PELSHEIGHT = 0x00100000;
constexpr DWORD DM_DISPLAYFLAGS = 0x00200000;
constexpr DWORD DM_DISPLAYFREQUENCY = 0x00400000;
constexpr DWORD DM_ICMMETHOD = 0x00800000;
constexpr DWORD DM_ICMINTENT = 0x01000000;
constexpr DWORD DM_MEDIATYPE = 0x02000000;
constexpr DWORD DM_DITHERTYPE = 0x04000000;

// dmOrientation values.
constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};
using LPBITMAP = BITMAP*;

struct DIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
};

struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;  // x is the width
  COLORREF lopnColor;
};

struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;  // hatch style, or the pattern bitmap for BS_PATTERN
};

constexpr int LF_FACESIZE = 32;
struct LOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];
};
using LPLOGFONTA = LOGFONTA*;
using LOGFONT = LOGFONTA;

struct TEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};
using LPTEXTMETRICA = TEXTMETRICA*;
using TEXTMETRIC = TEXTMETRICA;

// ---------------------------------------------------------------------------
// Constants

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int DEFAULT_PALETTE = 15;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;
constexpr int DC_BRUSH = 18;
constexpr int DC_PEN = 19;

// Object types (GetObjectType).
constexpr DWORD OBJ_PEN = 1;
constexpr DWORD OBJ_BRUSH = 2;
constexpr DWORD OBJ_DC = 3;
constexpr DWORD OBJ_PAL = 5;
constexpr DWORD OBJ_FONT = 6;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_REGION = 8;
constexpr DWORD OBJ_MEMDC = 10;

// Pens.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;
constexpr int PS_USERSTYLE = 7;
constexpr int PS_ALTERNATE = 8;
constexpr int PS_STYLE_MASK = 0x0000000F;
constexpr int PS_ENDCAP_ROUND = 0x00000000;
constexpr int PS_ENDCAP_SQUARE = 0x00000100;
constexpr int PS_ENDCAP_FLAT = 0x00000200;
constexpr int PS_ENDCAP_MASK = 0x00000F00;
constexpr int PS_JOIN_ROUND = 0x00000000;
constexpr int PS_JOIN_BEVEL = 0x00001000;
constexpr int PS_JOIN_MITER = 0x00002000;
constexpr int PS_JOIN_MASK = 0x0000F000;
constexpr int PS_COSMETIC = 0x00000000;
constexpr int PS_GEOMETRIC = 0x00010000;
constexpr int PS_TYPE_MASK = 0x000F0000;

// Brushes.
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr UINT BS_HATCHED = 2;
constexpr UINT BS_PATTERN = 3;
constexpr UINT BS_DIBPATTERN = 5;
constexpr UINT BS_DIBPATTERNPT = 6;

// Binary raster operations (SetROP2): result = f(pen, destination).
constexpr int R2_BLACK = 1;
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;

// Ternary raster operations (BitBlt, StretchBlt, PatBlt, StretchDIBits):
// bits 16-23 are the truth table of f(pattern, source, destination).
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Device-independent bitmaps.
constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT DIB_PAL_COLORS = 1;

// Regions.
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int RGN_ERROR = ERROR;
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
constexpr DWORD GDI_ERROR = 0xFFFFFFFFu;
inline HGDIOBJ const HGDI_ERROR = reinterpret_cast<HGDIOBJ>(static_cast<LONG_PTR>(-1));

// Fonts.
constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_THIN = 100;
constexpr LONG FW_EXTRALIGHT = 200;
constexpr LONG FW_LIGHT = 300;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_MEDIUM = 500;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_BOLD = 700;
constexpr LONG FW_EXTRABOLD = 800;
constexpr LONG FW_HEAVY = 900;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SYMBOL_CHARSET = 2;
constexpr BYTE SHIFTJIS_CHARSET = 128;
constexpr BYTE OEM_CHARSET = 255;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DRAFT_QUALITY = 1;
constexpr BYTE PROOF_QUALITY = 2;
constexpr BYTE NONANTIALIASED_QUALITY = 3;
constexpr BYTE ANTIALIASED_QUALITY = 4;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE FF_SCRIPT = 0x40;
constexpr BYTE FF_DECORATIVE = 0x50;

// DrawText.
constexpr UINT DT_TOP = 0x00000000;
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
constexpr UINT DT_VCENTER = 0x00000004;
constexpr UINT DT_BOTTOM = 0x00000008;
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
constexpr UINT DT_TABSTOP = 0x00000080;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_EXTERNALLEADING = 0x00000200;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;
constexpr UINT DT_INTERNAL = 0x00001000;
constexpr UINT DT_EDITCONTROL = 0x00002000;
constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
constexpr UINT DT_END_ELLIPSIS = 0x00008000;
constexpr UINT DT_MODIFYSTRING = 0x00010000;
constexpr UINT DT_RTLREADING = 0x00020000;
constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
constexpr UINT DT_HIDEPREFIX = 0x00100000;

// DrawEdge.
constexpr UINT BDR_RAISEDOUTER = 0x0001;
constexpr UINT BDR_SUNKENOUTER = 0x0002;
constexpr UINT BDR_RAISEDINNER = 0x0004;
constexpr UINT BDR_SUNKENINNER = 0x0008;
constexpr UINT BDR_OUTER = 0x0003;
constexpr UINT BDR_INNER = 0x000C;
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x0001;
constexpr UINT BF_TOP = 0x0002;
constexpr UINT BF_RIGHT = 0x0004;
constexpr UINT BF_BOTTOM = 0x0008;
constexpr UINT BF_TOPLEFT = BF_TOP | BF_LEFT;
constexpr UINT BF_TOPRIGHT = BF_TOP | BF_RIGHT;
constexpr UINT BF_BOTTOMLEFT = BF_BOTTOM | BF_LEFT;
constexpr UINT BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT;
constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr UINT BF_MIDDLE = 0x0800;
constexpr UINT BF_SOFT = 0x1000;
constexpr UINT BF_ADJUST = 0x2000;
constexpr UINT BF_FLAT = 0x4000;
constexpr UINT BF_MONO = 0x8000;

// DrawFrameControl.
constexpr UINT DFC_CAPTION = 1;
constexpr UINT DFC_MENU = 2;
constexpr UINT DFC_SCROLL = 3;
constexpr UINT DFC_BUTTON = 4;
constexpr UINT DFCS_CAPTIONCLOSE = 0x0000;
constexpr UINT DFCS_CAPTIONMIN = 0x0001;
constexpr UINT DFCS_CAPTIONMAX = 0x0002;
constexpr UINT DFCS_CAPTIONRESTORE = 0x0003;
constexpr UINT DFCS_CAPTIONHELP = 0x0004;
constexpr UINT DFCS_MENUARROW = 0x0000;
constexpr UINT DFCS_MENUCHECK = 0x0001;
constexpr UINT DFCS_MENUBULLET = 0x0002;
constexpr UINT DFCS_SCROLLUP = 0x0000;
constexpr UINT DFCS_SCROLLDOWN = 0x0001;
constexpr UINT DFCS_SCROLLLEFT = 0x0002;
constexpr UINT DFCS_SCROLLRIGHT = 0x0003;
constexpr UINT DFCS_SCROLLCOMBOBOX = 0x0005;
constexpr UINT DFCS_SCROLLSIZEGRIP = 0x0008;
constexpr UINT DFCS_BUTTONCHECK = 0x0000;
constexpr UINT DFCS_BUTTONRADIOIMAGE = 0x0001;
constexpr UINT DFCS_BUTTONRADIOMASK = 0x0002;
constexpr UINT DFCS_BUTTONRADIO = 0x0004;
constexpr UINT DFCS_BUTTON3STATE = 0x0008;
constexpr UINT DFCS_BUTTONPUSH = 0x0010;
constexpr UINT DFCS_INACTIVE = 0x0100;
constexpr UINT DFCS_PUSHED = 0x0200;
constexpr UINT DFCS_CHECKED = 0x0400;
constexpr UINT DFCS_TRANSPARENT = 0x0800;
constexpr UINT DFCS_HOT = 0x1000;
constexpr UINT DFCS_ADJUSTRECT = 0x2000;
constexpr UINT DFCS_FLAT = 0x4000;
constexpr UINT DFCS_MONO = 0x8000;

// DrawState.
constexpr UINT DST_COMPLEX = 0x0000;
constexpr UINT DST_TEXT = 0x0001;
constexpr UINT DST_PREFIXTEXT = 0x0002;
constexpr UINT DST_ICON = 0x0003;
constexpr UINT DST_BITMAP = 0x0004;
constexpr UINT DSS_NORMAL = 0x0000;
constexpr UINT DSS_UNION = 0x0010;
constexpr UINT DSS_DISABLED = 0x0020;
constexpr UINT DSS_MONO = 0x0080;
constexpr UINT DSS_HIDEPREFIX = 0x0200;
constexpr UINT DSS_PREFIXONLY = 0x0400;
constexpr UINT DSS_RIGHT = 0x8000;
using DRAWSTATEPROC = BOOL(CALLBACK*)(HDC dc, LPARAM data, WPARAM wData, int cx, int cy);

// DrawIconEx.
constexpr UINT DI_MASK = 0x0001;
constexpr UINT DI_IMAGE = 0x0002;
constexpr UINT DI_NORMAL = 0x0003;
constexpr UINT DI_COMPAT = 0x0004;
constexpr UINT DI_DEFAULTSIZE = 0x0008;

// System colours (GetSysColor), the classic scheme.
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_DESKTOP = COLOR_BACKGROUND;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_ACTIVEBORDER = 10;
constexpr int COLOR_INACTIVEBORDER = 11;
constexpr int COLOR_APPWORKSPACE = 12;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_3DFACE = COLOR_BTNFACE;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_BTNHILIGHT = COLOR_BTNHIGHLIGHT;
constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;
constexpr int COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
constexpr int COLOR_HOTLIGHT = 26;
constexpr int COLOR_GRADIENTACTIVECAPTION = 27;
constexpr int COLOR_GRADIENTINACTIVECAPTION = 28;

// GetDeviceCaps.
constexpr int DRIVERVERSION = 0;
constexpr int TECHNOLOGY = 2;
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMBRUSHES = 16;
constexpr int NUMPENS = 18;
constexpr int NUMFONTS = 22;
constexpr int NUMCOLORS = 24;
constexpr int CURVECAPS = 28;
constexpr int LINECAPS = 30;
constexpr int POLYGONALCAPS = 32;
constexpr int TEXTCAPS = 34;
constexpr int CLIPCAPS = 36;
constexpr int RASTERCAPS = 38;
constexpr int ASPECTX = 40;
constexpr int ASPECTY = 42;
constexpr int ASPECTXY = 44;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int SIZEPALETTE = 104;
constexpr int NUMRESERVED = 106;
constexpr int COLORRES = 108;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;
constexpr int SCALINGFACTORX = 114;
constexpr int SCALINGFACTORY = 115;
constexpr int VREFRESH = 116;
constexpr int DESKTOPVERTRES = 117;
constexpr int DESKTOPHORZRES = 118;
constexpr int BLTALIGNMENT = 119;
constexpr int DT_PLOTTER = 0;
constexpr int DT_RASDISPLAY = 1;
constexpr int DT_RASPRINTER = 2;
constexpr int RC_BITBLT = 0x0001;
constexpr int RC_BANDING = 0x0002;
constexpr int RC_SCALING = 0x0004;
constexpr int RC_BITMAP64 = 0x0008;
constexpr int RC_GDI20_OUTPUT = 0x0010;
constexpr int RC_DI_BITMAP = 0x0080;
constexpr int RC_PALETTE = 0x0100;
constexpr int RC_DIBTODEV = 0x0200;
constexpr int RC_BIGFONT = 0x0400;
constexpr int RC_STRETCHBLT = 0x0800;
constexpr int RC_FLOODFILL = 0x1000;
constexpr int RC_STRETCHDIB = 0x2000;

// ---------------------------------------------------------------------------
// Rectangles (plain arithmetic, no device involved)

PF_GDI_API BOOL IsRectEmpty(const RECT* rect);
PF_GDI_API BOOL EqualRect(const RECT* a, const RECT* b);
PF_GDI_API BOOL PtInRect(const RECT* rect, POINT point);
PF_GDI_API BOOL OffsetRect(LPRECT rect, int dx, int dy);
// FALSE and an empty result when the rectangles do not overlap.
PF_GDI_API BOOL IntersectRect(LPRECT destination, const RECT* a, const RECT* b);
PF_GDI_API BOOL UnionRect(LPRECT destination, const RECT* a, const RECT* b);
PF_GDI_API BOOL SubtractRect(LPRECT destination, const RECT* a, const RECT* b);

// ---------------------------------------------------------------------------
// Device contexts

// A memory DC with the 1 x 1 monochrome stock bitmap selected; `reference`
// is ignored (every surface has 32-bit pixels).
PF_GDI_API HDC CreateCompatibleDC(HDC reference);
// "DISPLAY" gives a DC on the screen (which keeps nothing drawn on it); other
// drivers go to the printing layer when it is loaded, else null.
PF_GDI_API HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData);
PF_GDI_API BOOL DeleteDC(HDC dc);
PF_GDI_API int SaveDC(HDC dc);
// A positive level restores that SaveDC; a negative one counts back.
PF_GDI_API BOOL RestoreDC(HDC dc, int savedDc);
PF_GDI_API int GetDeviceCaps(HDC dc, int index);

PF_GDI_API HGDIOBJ GetStockObject(int object);
// Returns the object the new one replaced; for a region the region type
// (the clip region is set to a copy). Null (HGDI_ERROR for regions) on error.
PF_GDI_API HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// The handle goes at once; an object still selected into a DC lives on
// until the DC lets it go. Stock objects stay (TRUE).
PF_GDI_API BOOL DeleteObject(HGDIOBJ object);
PF_GDI_API int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
PF_GDI_API DWORD GetObjectType(HGDIOBJ object);

PF_GDI_API COLORREF SetBkColor(HDC dc, COLORREF color);
PF_GDI_API COLORREF GetBkColor(HDC dc);
PF_GDI_API int SetBkMode(HDC dc, int mode);
PF_GDI_API int GetBkMode(HDC dc);
PF_GDI_API COLORREF SetTextColor(HDC dc, COLORREF color);
PF_GDI_API COLORREF GetTextColor(HDC dc);
PF_GDI_API int SetROP2(HDC dc, int mode);
// The brush origin in device coordinates: pattern pixel (0, 0) lies there.
PF_GDI_API BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous);

// Coordinates: device = (logical - window origin) * viewport extent /
// window extent + viewport origin, rounded to the nearest pixel. MM_TEXT
// keeps both extents at 1 x 1 (device = logical - window origin + viewport
// origin); MM_ANISOTROPIC scales each axis by its own extents;
// MM_ISOTROPIC shrinks the viewport extent of the axis that would scale
// more, so that both scale alike (signs kept). Pen widths and fonts stay in
// device pixels.
constexpr int MM_TEXT = 1;
constexpr int MM_ISOTROPIC = 7;
constexpr int MM_ANISOTROPIC = 8;
// Returns the previous mode; 0 (nothing changed) for a mode other than the
// three above. MM_TEXT resets both extents; MM_ISOTROPIC starts from the
// device's tenth-of-a-millimetre extents (y upwards); MM_ANISOTROPIC keeps
// the extents it finds.
PF_GDI_API int SetMapMode(HDC dc, int mode);
PF_GDI_API int GetMapMode(HDC dc);
// The extents take effect in MM_ISOTROPIC and MM_ANISOTROPIC only (other
// modes leave them, TRUE); a zero extent fails. The previous extents go to
// `previous` when it is given.
PF_GDI_API BOOL SetWindowExtEx(HDC dc, int x, int y, LPSIZE previous);
PF_GDI_API BOOL SetViewportExtEx(HDC dc, int x, int y, LPSIZE previous);
PF_GDI_API BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous);
PF_GDI_API BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous);
PF_GDI_API BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous);
PF_GDI_API BOOL LPtoDP(HDC dc, LPPOINT points, int count);

// ---------------------------------------------------------------------------
// Pens and brushes

PF_GDI_API HPEN CreatePen(int style, int width, COLORREF color);
PF_GDI_API HBRUSH CreateSolidBrush(COLORREF color);
// A monochrome pattern bitmap paints its 0 bits in the DC's text colour and
// its 1 bits in the background colour; a colour one paints its own pixels.
// The brush keeps a copy of the bitmap.
PF_GDI_API HBRUSH CreatePatternBrush(HBITMAP bitmap);

// The classic colour scheme; the brushes are stock objects.
PF_GDI_API DWORD GetSysColor(int index);
PF_GDI_API HBRUSH GetSysColorBrush(int index);

// ---------------------------------------------------------------------------
// Lines, shapes and fills (logical coordinates)

PF_GDI_API BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
// Draws from the current position up to, not including, (x, y).
PF_GDI_API BOOL LineTo(HDC dc, int x, int y);
PF_GDI_API BOOL Polyline(HDC dc, const POINT* points, int count);
PF_GDI_API BOOL Polygon(HDC dc, const POINT* points, int count);
// 3n + 1 points: a start and n (control, control, end) triples.
PF_GDI_API BOOL PolyBezier(HDC dc, const POINT* points, DWORD count);
// Outlined with the pen and filled with the brush; right and bottom edges
// are excluded.
PF_GDI_API BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
PF_GDI_API BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
// Fills the rectangle (right and bottom excluded) with the brush: a brush
// handle, or a system colour index + 1.
PF_GDI_API int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
PF_GDI_API int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
PF_GDI_API COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
PF_GDI_API COLORREF GetPixel(HDC dc, int x, int y);
// Calls `proc` with each point of the line from (xStart, yStart) up to, not
// including, (xEnd, yEnd), in order from the start: the points LineTo sets
// with a one-pixel pen. Equal ends give no point. FALSE without a callback.
using LINEDDAPROC = void(CALLBACK*)(int x, int y, LPARAM data);
PF_GDI_API BOOL LineDDA(int xStart, int yStart, int xEnd, int yEnd, LINEDDAPROC proc, LPARAM data);

// The 3-D edges and frame controls of the classic look.
PF_GDI_API BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags);
PF_GDI_API BOOL DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state);
// Drawn with XOR: a second call removes it.
PF_GDI_API BOOL DrawFocusRect(HDC dc, const RECT* rect);
// Draws a text (DST_TEXT, DST_PREFIXTEXT: `data` points to it, `wData` is
// its length or 0), a bitmap, an icon or what `output` draws (DST_COMPLEX)
// in the cx x cy box at (x, y) (0: the item's size): as it is, embossed
// (DSS_DISABLED) or its dark pixels in one colour (DSS_MONO: the brush's, else
// the text colour). DSS_RIGHT puts a text at the right edge of the box.
PF_GDI_API BOOL DrawStateA(HDC dc, HBRUSH brush, DRAWSTATEPROC output, LPARAM data, WPARAM wData,
                           int x, int y, int cx, int cy, UINT flags);

// ---------------------------------------------------------------------------
// Bitmaps

// A bitmap with the DC's pixel format (32-bit colour); a 0 x 0 request gives
// the 1 x 1 monochrome stock bitmap. Its pixels start black.
PF_GDI_API HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// 1 bit per pixel gives a monochrome bitmap; any other depth a colour one.
// `bits` (optional) are rows of the given depth, padded to 2 bytes.
PF_GDI_API HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                                const void* bits);
// A bitmap whose pixels the caller reaches at *bits in the DIB layout of
// `info` (1, 4, 8, 16, 24 or 32 bits). Drawing through a DC changes those
// bytes when the call returns; writing them shows in the next call.
PF_GDI_API HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                                    HANDLE section, DWORD offset);
// Reads rows [start, start + lines) of the bitmap (counted from the bottom
// for a bottom-up request) in the format of `info`. With bits null, fills
// the header (biSizeImage, and the colour table for up to 8 bits). Returns
// the rows copied, 0 on error.
PF_GDI_API int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits,
                         LPBITMAPINFO info, UINT usage);
// Copies the DIB rectangle (xSrc, ySrc, srcWidth, srcHeight) onto the
// destination rectangle, scaling as needed; for a bottom-up DIB ySrc counts
// from the bottom row. Negative widths or heights mirror. Returns the lines
// copied, or 0 on error.
PF_GDI_API int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                             int ySrc, int srcWidth, int srcHeight, const void* bits,
                             const BITMAPINFO* info, UINT usage, DWORD rop);
// Copies without scaling; `bits` hold rows [startScan, startScan + lines)
// of the whole DIB that `info` describes.
PF_GDI_API int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc,
                                 int ySrc, UINT startScan, UINT lines, const void* bits,
                                 const BITMAPINFO* info, UINT usage);
PF_GDI_API BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSrc, int ySrc,
                       DWORD rop);
PF_GDI_API BOOL StretchBlt(HDC dc, int xDest, int yDest, int destWidth, int destHeight, HDC source,
                           int xSrc, int ySrc, int srcWidth, int srcHeight, DWORD rop);
// The pixels of `source` equal to `transparent` are left out.
PF_GDI_API BOOL TransparentBlt(HDC dc, int xDest, int yDest, int destWidth, int destHeight,
                               HDC source, int xSrc, int ySrc, int srcWidth, int srcHeight,
                               UINT transparent);

// Icons and cursors: a colour image with a mask (or an alpha channel).
// GetIconInfo hands out new bitmaps (colour and mask, a set mask bit marks a
// transparent pixel) that the caller deletes; CreateIconIndirect copies them.
struct ICONINFO {
  BOOL fIcon;
  DWORD xHotspot;
  DWORD yHotspot;
  HBITMAP hbmMask;
  HBITMAP hbmColor;
};
using PICONINFO = ICONINFO*;
PF_GDI_API HICON CreateIconIndirect(const ICONINFO* info);
PF_GDI_API BOOL GetIconInfo(HICON icon, PICONINFO info);
PF_GDI_API BOOL DestroyIcon(HICON icon);
PF_GDI_API BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step,
                           HBRUSH flickerFreeBrush, UINT flags);

// ---------------------------------------------------------------------------
// Logical palettes and stretch modes
//
// The display has true colour: a logical palette holds its entries, keeps
// them for the calls that read them back, and is selected into and realised
// in a DC without changing anything drawn there. A palette selected into a
// DC lives on until the DC lets it go, even after DeleteObject.

// peFlags of a palette entry (kept as given, no effect on drawing).
constexpr BYTE PC_RESERVED = 0x01;
constexpr BYTE PC_EXPLICIT = 0x02;
constexpr BYTE PC_NOCOLLAPSE = 0x04;

// The version a LOGPALETTE must carry.
constexpr WORD PF_LOGPALETTE_VERSION = 0x300;
// The most entries a logical palette holds.
constexpr WORD PF_LOGPALETTE_MAX_ENTRIES = 1024;

// A palette of palNumEntries (1 to PF_LOGPALETTE_MAX_ENTRIES) entries; null
// for another version, no entries or too many.
PF_GDI_API HPALETTE CreatePalette(const LOGPALETTE* palette);
// Copies entries [start, start + count) (cut to the palette's size) into
// `entries`; the number copied. With `entries` null: the palette's size.
// 0 for a bad handle or a start past the end.
PF_GDI_API UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
// Stores entries [start, start + count) (cut to the palette's size); the
// number stored, 0 for a bad handle, null entries or a start past the end.
PF_GDI_API UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
// Selects the palette into the DC (the stock DEFAULT_PALETTE to begin with);
// returns the palette it replaced, null for a bad DC or palette.
PF_GDI_API HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
// Maps the selected palette onto the display's colours: the number of
// system palette entries that changed, which on a true-colour display is
// 0. GDI_ERROR for a bad DC.
PF_GDI_API UINT RealizePalette(HDC dc);
// The display's fixed 256-entry palette: the 20 static colours (entries 0 to
// 9 and 246 to 255) around a 6 x 6 x 6 colour cube and a 20-step grey ramp.
// Copies entries [start, start + count) (cut to 256); the number copied.
// With `entries` null: 256. 0 for a bad DC.
PF_GDI_API UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries);
// Sets entries [start, start + count) of the colour table of the DIB section
// selected into the memory DC (cut to 2^bits entries); the number set. 0 when
// no DIB section of 8 bits or fewer is selected or `colors` is null.
PF_GDI_API UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors);

// Stretch modes: how rows and columns are dropped when a transfer shrinks.
// Every mode drops them (nearest pixel), as COLORONCOLOR does; the mode is
// kept for GetStretchBltMode.
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;
constexpr int STRETCH_ANDSCANS = BLACKONWHITE;
constexpr int STRETCH_ORSCANS = WHITEONBLACK;
constexpr int STRETCH_DELETESCANS = COLORONCOLOR;
constexpr int STRETCH_HALFTONE = HALFTONE;
// The previous mode (BLACKONWHITE in a new DC); 0 for a bad DC or a mode
// outside 1 to 4.
PF_GDI_API int SetStretchBltMode(HDC dc, int mode);
PF_GDI_API int GetStretchBltMode(HDC dc);

// ---------------------------------------------------------------------------
// Text (UTF-8)

// The face names of the classic dialogs ("MS Sans Serif", "MS Shell Dlg",
// "System", an empty name ...) map to a sans face with Japanese glyphs;
// "Courier New" and the fixed faces to its monospaced cut. A negative height
// is the character height in pixels, a positive one the cell height.
PF_GDI_API HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight,
                             DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                             DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                             DWORD pitchAndFamily, LPCSTR faceName);
PF_GDI_API HFONT CreateFontIndirectA(const LOGFONTA* font);
PF_GDI_API BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
// Returns the height of the text drawn (with DT_CALCRECT: measured, and the
// rectangle adjusted, nothing drawn); 0 on error.
PF_GDI_API int DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format);
PF_GDI_API BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, LPSIZE size);
PF_GDI_API BOOL GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics);

// ---------------------------------------------------------------------------
// Regions, clipping and paths (regions are in device coordinates)

PF_GDI_API HRGN CreateRectRgn(int left, int top, int right, int bottom);
PF_GDI_API HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
// Stores the combination of a and b in `destination` (an existing region,
// which may be a or b). Returns the region type, ERROR on failure.
PF_GDI_API int CombineRgn(HRGN destination, HRGN a, HRGN b, int mode);
PF_GDI_API int OffsetRgn(HRGN region, int dx, int dy);
PF_GDI_API BOOL PtInRegion(HRGN region, int x, int y);
PF_GDI_API int GetRgnBox(HRGN region, LPRECT rect);

// A region handed out as its rectangles: the header, then nCount RECTs
// (nRgnSize bytes) from top to bottom and, within a band of equal top and
// bottom, from left to right.
constexpr DWORD RDH_RECTANGLES = 1;
struct RGNDATAHEADER {
  DWORD dwSize;  // sizeof(RGNDATAHEADER)
  DWORD iType;   // RDH_RECTANGLES
  DWORD nCount;
  DWORD nRgnSize;
  RECT rcBound;  // all zero for an empty region
};
struct RGNDATA {
  RGNDATAHEADER rdh;
  char Buffer[1];  // the RECTs; callers allocate the size GetRegionData asks for
};
using LPRGNDATA = RGNDATA*;
static_assert(sizeof(RGNDATAHEADER) == 32 && offsetof(RGNDATA, Buffer) == 32, "RGNDATA keeps its Win32 layout");
// With `data` null, or `size` smaller than the region needs, returns the
// bytes needed and writes nothing; else fills `data` and returns `size`.
// 0 for a bad region handle.
PF_GDI_API DWORD GetRegionData(HRGN region, DWORD size, LPRGNDATA data);

// The DC's clip region is a copy of the region given (null: none); it is
// always further limited by what the surface shows (the paint region of
// BeginPaint, a window's visible area).
PF_GDI_API int SelectClipRgn(HDC dc, HRGN region);
PF_GDI_API int ExtSelectClipRgn(HDC dc, HRGN region, int mode);
PF_GDI_API int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
PF_GDI_API int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
// The bounding box of what can be drawn, in logical coordinates.
PF_GDI_API int GetClipBox(HDC dc, LPRECT rect);

// Between BeginPath and EndPath the line and shape calls record a path
// instead of drawing.
PF_GDI_API BOOL BeginPath(HDC dc);
PF_GDI_API BOOL EndPath(HDC dc);
// Replaces the path by the area its outline covers when stroked with the
// current pen.
PF_GDI_API BOOL WidenPath(HDC dc);
// The path's area as a region (device coordinates); the path is used up.
PF_GDI_API HRGN PathToRegion(HDC dc);

// The system beep for an alert of the given MB_ICON type (0xFFFFFFFF: the
// simple beep). Nothing sounds: the request is recorded with the kernel
// layer's beeps (frequency 0, the type as the length), which PfTakeBeeps
// hands to tests.
PF_GDI_API BOOL MessageBeep(UINT type);
