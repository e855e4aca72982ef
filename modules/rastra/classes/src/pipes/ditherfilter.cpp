// The dither filter: one call of the core's dither module a line.
#include "rastra_ditherfilter.h"

#include "pipes/dithermodule.h"
#include "rastra_Dithfil.h"

CIDitherFilter::CIDitherFilter(CIPalette* palette) : CIFilter(palette) { dithermodule::Claim(this); }

CIDitherFilter::~CIDitherFilter() { dithermodule::Release(this); }

int CIDitherFilter::Open() {
  dithermodule::Claim(this);
  m_width = 0;
  return 1;
}

int CIDitherFilter::GetOutputDataType(int) { return CI_DT_PACKED; }

int CIDitherFilter::Put(CIImageData* line) {
  if (!line) return Fail(CI_ERR_PIPE);
  if (!dithermodule::Holds(this)) return Fail(CI_ERR_PIPE);
  unsigned char* buffer = GetLineBuffer();
  if (!buffer) return Fail(CI_ERR_PIPE);

  ci_pixdesc desc{};
  if (!LineDescriptorFromDataType(line, GetPalette(), &desc)) return Fail(CI_ERR_DATA_TYPE);
  // Bilevel lines hold no grey to dither, and palette indexes mean nothing
  // without their palette.
  if (desc.kind == CI_KIND_BILEVEL) return Fail(CI_ERR_DATA_TYPE);
  if (desc.palkind != CI_PAL_NONE && !GetPalette()) return Fail(CI_ERR_DATA_TYPE);

  const int length = line->GetBufferLength();
  const unsigned char* source = line->GetBuffer();
  if (length <= 0 || !source) return Fail(CI_ERR_DATA_TYPE);
  const int result = dithfil_line(buffer, GetLineBufferSize(), source, &desc, length, nullptr);
  if (result < 0) return FailFromCore(result, "CIDitherFilter");
  if (result == 0) return Fail(CI_ERR_DATA_TYPE);

  // The module keeps the width of the image's first line for every line.
  if (m_width == 0) m_width = line->GetWidth();
  CIImageData out(buffer, m_width, 1, CI_DT_PACKED);
  out.SetDirection(line->GetDirection());
  return PutNext(&out);
}
