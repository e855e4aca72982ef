// A filter that maps the bytes of grey and colour lines through three
// 256-byte tables: a grey line through the first; a colour line of three
// bytes a pixel byte 0 through the first, byte 1 through the second and
// byte 2 through the third, in the order the bytes lie in memory.
#pragma once

#include "rastra_export.h"
#include "rastra_filter.h"

class RASTRA_API CIGammaFilter : public CIFilter {
 public:
  // Copies the three tables (256 bytes each); a null table is the identity.
  CIGammaFilter(unsigned char* first, unsigned char* second, unsigned char* third, CIPalette* palette = nullptr);

  // Copies the line into the line buffer, maps the copy and passes it on;
  // returns the next filter's result (its code on failure). Grey (256) and
  // colour (16, 32) lines only; any other data type holds no tone values to
  // map and fails with error CI_ERR_DATA_TYPE (12). A line longer than the line buffer fails
  // with error CI_ERR_LIBC (3).
  int Put(CIImageData* line) override;

 private:
  unsigned char m_first[256];
  unsigned char m_second[256];
  unsigned char m_third[256];
};
