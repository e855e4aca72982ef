// Driver printing: documents of pages drawn with GDI calls on a printer's
// device context.
//
// CreateDCA with a driver other than "DISPLAY" gives a DC on a printer
// surface (this library installs the GDI layer's device DC factory when it
// is loaded):
// - normally a CUPS queue named by `device` through Qt's printer support;
//   an unknown queue gives a null DC with ERROR_INVALID_PRINTER_NAME;
// - while PF_SPOOL_RECORD names a folder, a recording surface that accepts
//   any printer name and writes each finished document into that folder as
//   a PDF file "job-<process>-<serial>.pdf" (title: the document name;
//   creator: the printer name). The file appears complete when EndDoc
//   returns; an aborted document leaves no file.
// The page follows the device mode given to CreateDCA (PfPageSetupFromDevMode);
// without one: A4 portrait, one copy, 600 dots per inch.
//
// A document given the output "FILE:" is printed to a file: while recording,
// into the recording folder as above; otherwise as a PDF file
// "print-<process>-<serial>.pdf" in the temporary folder (GetTempPathA),
// whose path PfPrintLastFileOutput tells.
//
// GetDeviceCaps on a printer DC answers from the page: HORZRES and VERTRES
// (the printable area in dots), PHYSICALWIDTH/HEIGHT (the sheet),
// PHYSICALOFFSETX/Y (the unprintable left and top borders), LOGPIXELSX/Y
// (the resolution), TECHNOLOGY DT_RASPRINTER, RASTERCAPS (bitmaps and DIBs
// to the device, stretched DIBs). The recording surface keeps a border of
// 1/6 inch on every side (rounded to whole dots), as a printer would.
//
// Drawing on a printer DC outside a page (before StartPage, after EndPage)
// or after an abort draws nothing (StretchDIBits returns 0). StretchDIBits places whole device dots: an enlargement by a
// whole number repeats each pixel exactly, without smoothing.
#pragma once

#include <string>
#include <vector>

#include "pf/gdi.h"
#include "pf/win_types.h"
#include "pf_print_export.h"

struct DOCINFOA {
  int cbSize;
  LPCSTR lpszDocName;
  LPCSTR lpszOutput;    // null: the printer; "FILE:": a file (see above)
  LPCSTR lpszDatatype;  // not used
  DWORD fwType;         // not used
};
using LPDOCINFOA = DOCINFOA*;
using DOCINFO = DOCINFOA;

// Called with the DC and 0 by every drawing call on a printer DC while a
// document is open; FALSE aborts the document.
using ABORTPROC = BOOL (*)(HDC dc, int error);

// Results of the document calls.
constexpr int SP_ERROR = -1;
constexpr int SP_APPABORT = -2;
constexpr int SP_USERABORT = -3;
constexpr int SP_OUTOFDISK = -4;
constexpr int SP_OUTOFMEMORY = -5;

// dmPaperSize codes. A1 and A0 have no common code: these two lie in the
// range left to drivers (DMPAPER_USER and above).
constexpr short DMPAPER_LETTER = 1;
constexpr short DMPAPER_TABLOID = 3;
constexpr short DMPAPER_LEDGER = 4;
constexpr short DMPAPER_LEGAL = 5;
constexpr short DMPAPER_A3 = 8;
constexpr short DMPAPER_A4 = 9;
constexpr short DMPAPER_A5 = 11;
constexpr short DMPAPER_B4 = 12;
constexpr short DMPAPER_B5 = 13;
constexpr short DMPAPER_A2 = 66;
constexpr short DMPAPER_USER = 256;
constexpr short DMPAPER_A1 = DMPAPER_USER + 1;
constexpr short DMPAPER_A0 = DMPAPER_USER + 2;

// Negative dmPrintQuality values: device-chosen qualities.
constexpr short DMRES_DRAFT = -1;
constexpr short DMRES_LOW = -2;
constexpr short DMRES_MEDIUM = -3;
constexpr short DMRES_HIGH = -4;

// Documents and pages. StartDocA returns a job id above 0, or SP_ERROR; the
// others above 0 on success, SP_ERROR (or another SP_ value) on failure.
// StartDocA fails while a document is open on the DC; StartPage while a page
// is open or without a document; EndPage without an open page; EndDoc ends
// an open page first and hands the document over (CUPS job or recorded
// file); AbortDoc drops the document. DeleteDC on a DC with an open
// document aborts it. After an abort (AbortDoc or the abort procedure's
// FALSE) every call but DeleteDC fails until a new StartDocA.
PF_PRINT_API int StartDocA(HDC dc, const DOCINFOA* info);
PF_PRINT_API int EndDoc(HDC dc);
PF_PRINT_API int AbortDoc(HDC dc);
PF_PRINT_API int StartPage(HDC dc);
PF_PRINT_API int EndPage(HDC dc);
// Installs (or with null removes) the DC's abort procedure; SP_ERROR for a
// DC that is not a printer's.
PF_PRINT_API int SetAbortProc(HDC dc, ABORTPROC proc);

// The page a device mode asks for. The one mapping between device modes and
// pages: the printer DC and the print dialog both use it.
struct PfPageSetup {
  short paper = DMPAPER_A4;     // the dmPaperSize code, 0 for a size given in tenths of mm
  int widthTenthsMm = 2100;     // the sheet in portrait, 0.1 mm
  int heightTenthsMm = 2970;
  bool landscape = false;
  int copies = 1;
  int xDpi = 600;
  int yDpi = 600;
};
// Fields of the device mode are read only when dmFields names them:
// DM_PAPERSIZE (a known code; unknown codes keep A4), DM_PAPERWIDTH and
// DM_PAPERLENGTH (both above 0: they replace the size, paper 0),
// DM_ORIENTATION, DM_COPIES (1 to 9999), DM_PRINTQUALITY (dots per inch
// above 0, or a DMRES_ quality: draft 150, low 300, medium 300, high 600)
// and DM_YRESOLUTION (vertical dots per inch above 0; without it the
// vertical resolution follows the horizontal one). Null: the defaults.
PF_PRINT_API PfPageSetup PfPageSetupFromDevMode(const DEVMODEA* devmode);
// Writes the page into a device mode: the fields above and their dmFields
// bits (paper code, or width and length for paper 0).
PF_PRINT_API void PfPageSetupToDevMode(const PfPageSetup& page, DEVMODEA* devmode);
// The portrait size of a dmPaperSize code in 0.1 mm; false for an unknown code.
PF_PRINT_API bool PfPaperSizeTenthsMm(short paper, int* width, int* height);

// The recorded PDF files of a folder, oldest first.
PF_PRINT_API std::vector<std::string> PfPrintListRecordedPdfs(const std::string& folder);
// The path of the last document this process printed to a file ("FILE:")
// outside recording; empty when there was none.
PF_PRINT_API std::string PfPrintLastFileOutput();
// The number of printer DCs alive in this process (a test hook).
PF_PRINT_API int PfPrintOpenDCs();
