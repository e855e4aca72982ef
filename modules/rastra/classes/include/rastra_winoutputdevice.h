// CIWINOutputDevice: the output device of a printer that prints through its
// driver. Every image line is drawn on the printer's drawing surface, one
// line at a time, enlarged by whole numbers from the image resolution to the
// printer's, inside one document "QIV Print" of one page. The driver does
// the rest (rasterising, spooling, paper handling).
//
// With margin compensation (flag 1) the printer's unprintable borders are
// cut from the image: the lines above the top offset are not drawn, and each
// line loses the pixels left of the left offset and those that would fall
// into the right margin. Offsets and margins are device dots; they are taken
// as image pixels at the device ratio.
//
// One device prints one image: its line position is not reset by DevOpen.
// The abort procedure of the drawing surface reaches the device through one
// process-wide pointer, so one driver job with cancelling runs at a time.
#pragma once

#include <vector>

#include "pf/gdi.h"
#include "rastra_export.h"
#include "rastra_outputdevice.h"

class CIPrinter;

class RASTRA_API CIWINOutputDevice : public CIOutputDevice {
 public:
  // Accepts every data type but 4096. Keeps its own copy of `printer`
  // (Clone); takes the output geometry from a drawing surface on the
  // printer when one can be had, else keeps the defaults.
  explicit CIWINOutputDevice(CIPrinter* printer);
  ~CIWINOutputDevice() override;

  // The next device row to draw at.
  int GetLinePosition() const { return m_linePosition; }
  // Image lines not drawn at the top of the page (margin compensation).
  int GetLinesSkipped() const { return m_linesSkipped; }
  int GetHorzRatio() const { return m_horzRatio; }
  int GetVertRatio() const { return m_vertRatio; }
  int GetHorzRatioRemainder() const { return m_horzRem; }
  int GetVertRatioRemainder() const { return m_vertRem; }

 protected:
  // Starts the document and its page on a new drawing surface; 0 without a
  // printer or a surface, or when the document or page cannot be started.
  int DevOpen(int mode) override;
  // Ends page and document and deletes the surface; 1.
  int DevClose() override;
  void OnPaletteChange() override;
  void OnCancel() override;
  // Draws the whole bitmap at the page origin; 1.
  int DevWrite(BITMAPINFO* info, void* bits) override;
  int DevWrite(CIImageData* line) override;
  // Nothing to set: 0.
  int DevSetDeviceName(char* name) override;
  // The printer's device name.
  CXString DevGetDeviceName() override;

 private:
  // The bitmap header of one line `width` pixels wide: 1 bit a pixel with
  // black and white entries for the bilevel types, else 24 bits.
  void InitializeBitmapInfo(int width, int dataType);
  // Output sizes, offsets, trailing margins and resolutions from `dc`.
  void SetGeometry(HDC dc);
  // Turns `line` into a bitmap row in the line buffer; false for a line that
  // cannot be converted.
  bool ConvertLine(CIImageData* line);
  static BOOL AbortProc(HDC dc, int error);

  struct LineBitmapInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
  };

  CIPrinter* m_printer = nullptr;
  HDC m_dc = nullptr;
  int m_linePosition = 0;
  std::vector<unsigned char> m_lineBuffer;
  int m_linesSkipped = 0;
  LineBitmapInfo m_info{};
  int m_horzRatio = 1;
  int m_vertRatio = 1;
  int m_horzRem = 0;
  int m_vertRem = 0;
};
