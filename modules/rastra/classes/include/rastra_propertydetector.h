// The image-property detector behind the image-information command: opens
// an image file once through a standard input device and reports its size,
// resolution, dimensions, format and colour type. Every value is unknown
// (-1, an empty text) when the file does not open.
#pragma once

#include <cstdint>

#include "basekit_objects.h"
#include "rastra_detector.h"
#include "rastra_export.h"

// Colour types of GetColorType.
enum : int {
  CI_COLOR_TYPE_BILEVEL = 0,
  CI_COLOR_TYPE_GREY = 1,
  CI_COLOR_TYPE_COLOR = 2,
};

class RASTRA_API CIImagePropertyDetector : public CIDetector {
 public:
  // The room the one-argument text getters assume in the caller's buffer,
  // terminating zero included; longer texts are cut (never inside a UTF-8
  // sequence).
  static constexpr unsigned kTextBufferSize = 64;

  // Opens the file (the process's one reading channel, closed again before
  // the constructor returns) and takes its properties.
  explicit CIImagePropertyDetector(const char* path);
  ~CIImagePropertyDetector() override;

  // Nothing to start again.
  void Clear() override;
  // Takes no lines: 0 with error CI_ERR_PIPE (10).
  int Put(CIImageData* line) override;

  // Each writes its value and returns 100 when it is known, else 0 and
  // writes nothing. The resolution is known only when the file states one.
  // The file length in bytes; the int form is 0 for a file beyond its range.
  int GetSize(int64_t* size) const;
  int GetSize(int* size) const;
  int GetResolution(int* resolution) const;
  int GetWidth(int* width) const;
  int GetHeight(int* height) const;
  // The conversion core's format type code, or its name for that code (an
  // unknown text is written as the empty text).
  int GetFormat(int* format) const;
  int GetFormat(char* name, unsigned size) const;
  int GetFormat(char* name) const { return GetFormat(name, kTextBufferSize); }
  // 0 black and white, 1 grey, 2 colour; or its text from the library's
  // string table ("Black/White", "Gray", "Color").
  int GetColorType(int* type) const;
  int GetColorType(char* text, unsigned size) const;
  int GetColorType(char* text) const { return GetColorType(text, kTextBufferSize); }
  // Bits a pixel: 1 black and white; 8 grey (4 with 16 levels); 24 colour
  // (4 or 8 with a palette of 16 or 256 entries).
  int GetColorDepth(int* depth) const;
  // The data type the standard input device delivers the lines in.
  int GetRastraDataType(int* type) const;

 private:
  int64_t m_size = -1;
  int m_resolution = -1;
  int m_resolutionKnown = 0;
  int m_width = -1;
  int m_height = -1;
  int m_format = -1;
  int m_colorType = -1;
  int m_colorDepth = -1;
  int m_dataType = -1;
  CXString m_formatName;
  CXString m_colorTypeText;
};
