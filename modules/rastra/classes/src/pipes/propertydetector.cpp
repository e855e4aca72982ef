// The image-property detector over a standard input device.
#include "rastra_propertydetector.h"

#include <climits>
#include <cstring>

#include "rastra_stdinputdevice.h"

namespace {

// String table entries of the colour types.
constexpr UINT kColorTypeText[] = {48, 49, 50};

// Copies `text` into `buffer` of `size` bytes, cut before a UTF-8 sequence
// that does not fit; 100, or 0 when the text is not known (the buffer then
// holds the empty text).
int CopyText(const CXString& text, char* buffer, unsigned size) {
  // Without a buffer nothing is copied, but the result still tells whether the text is known.
  if (!buffer || size == 0) return text.IsEmpty() ? 0 : CI_DETECTION_OK;
  if (text.IsEmpty()) {
    buffer[0] = '\0';
    return 0;
  }
  const char* s = text;
  std::size_t length = std::strlen(s);
  // Room is kept for the closing zero. With size 4, a text of two letters and a two-byte character
  // is 4 bytes long: the length drops to 3, byte 3 is a continuation byte, so it drops to 2 and
  // only the letters are copied.
  if (length >= size) {
    length = size - 1;
    while (length > 0 && (static_cast<unsigned char>(s[length]) & 0xC0) == 0x80) --length;
  }
  std::memcpy(buffer, s, length);
  buffer[length] = '\0';
  return CI_DETECTION_OK;
}

int Report(int value, int* out) {
  // A negative value stands for a property that is not known; a null `out` just asks whether it
  // is.
  if (value < 0) return 0;
  if (out) *out = value;
  return CI_DETECTION_OK;
}

}  // namespace

// All properties are gathered here in one opening of the file, and the getters only report the
// stored copies. A null path or a failed open returns early and leaves the fields at their initial
// values.
CIImagePropertyDetector::CIImagePropertyDetector(const char* path) {
  if (!path) return;
  CIStdInputDevice device{CXString(path)};
  if (!device.Open()) return;
  const o_i info = device.GetOpenInfo();
  m_size = info.file_length;
  m_resolution = info.resolution;
  m_resolutionKnown = info.res_known;
  m_width = info.width;
  m_height = info.height;
  m_format = info.type;
  if (const char* name = ci_type_name(info.type)) m_formatName = name;
  const ci_pixdesc& d = info.pixdesc;
  switch (d.kind) {
    case CI_KIND_BILEVEL:
      m_colorType = CI_COLOR_TYPE_BILEVEL;
      m_colorDepth = 1;
      break;
    case CI_KIND_GREY:
      m_colorType = CI_COLOR_TYPE_GREY;
      m_colorDepth = d.palkind == CI_PAL_16 ? 4 : 8;
      break;
    case CI_KIND_COLOUR:
      m_colorType = CI_COLOR_TYPE_COLOR;
      m_colorDepth = d.palkind == CI_PAL_16 ? 4 : d.palkind == CI_PAL_256 ? 8 : 24;
      break;
    // An unlisted kind sets neither colour type nor depth.
    default: break;
  }
  // The colour type is the index into the text table, so a negative one must not get here.
  if (m_colorType >= 0) m_colorTypeText.LoadString(kColorTypeText[m_colorType]);
  // Asked before Close, while the device is still open.
  m_dataType = device.GetDataType();
  device.Close();
}

CIImagePropertyDetector::~CIImagePropertyDetector() = default;

void CIImagePropertyDetector::Clear() { CIDetector::Clear(); }

// The constructor has taken everything from the file, so a line fed to this detector is refused
// with a pipe error.
int CIImagePropertyDetector::Put(CIImageData*) {
  SetLastError(CI_ERR_PIPE);
  return 0;
}

int CIImagePropertyDetector::GetSize(int64_t* size) const {
  if (m_size < 0) return 0;
  if (size) *size = m_size;
  return CI_DETECTION_OK;
}

int CIImagePropertyDetector::GetSize(int* size) const {
  // A size beyond INT_MAX gives 0 instead of a cut value; the 64-bit overload still reports it.
  if (m_size < 0 || m_size > INT_MAX) return 0;
  if (size) *size = static_cast<int>(m_size);
  return CI_DETECTION_OK;
}

// The resolution has a flag of its own, so a stored value alone does not count as known.
int CIImagePropertyDetector::GetResolution(int* resolution) const {
  return m_resolutionKnown ? Report(m_resolution, resolution) : 0;
}

int CIImagePropertyDetector::GetWidth(int* width) const { return Report(m_width, width); }
int CIImagePropertyDetector::GetHeight(int* height) const { return Report(m_height, height); }
int CIImagePropertyDetector::GetFormat(int* format) const { return Report(m_format, format); }

int CIImagePropertyDetector::GetFormat(char* name, unsigned size) const { return CopyText(m_formatName, name, size); }

int CIImagePropertyDetector::GetColorType(int* type) const { return Report(m_colorType, type); }

int CIImagePropertyDetector::GetColorType(char* text, unsigned size) const {
  return CopyText(m_colorTypeText, text, size);
}

int CIImagePropertyDetector::GetColorDepth(int* depth) const { return Report(m_colorDepth, depth); }
int CIImagePropertyDetector::GetRastraDataType(int* type) const { return Report(m_dataType, type); }
