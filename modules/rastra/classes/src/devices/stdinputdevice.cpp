// The standard input device: an image file read through the conversion
// core's reading channel.
#include "rastra_stdinputdevice.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "pf/debug_output.h"
#include "rastra_stddeviceoptions.h"

namespace {

// Room beyond the largest line for what a reader writes past it.
constexpr int kReadBufferSlack = 6144;

// The bytes of one delivered line of `type` and `width`, but for
// run-length lines, whose length comes with the line.
std::size_t FixedLineBytes(int type, int width) {
  const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
  switch (type) {
    case CI_DT_PACKED: return (w + 7) / 8;
    case CI_DT_RGB:
    case CI_DT_BGR: return 3 * w;
    case CI_DT_PAL16_RGB:
    case CI_DT_PAL16_BGR: return (w + 1) / 2;
    default: return w;
  }
}

// The most run bytes one run-length line of `width` pixels can take when
// it comes from a file of `fileBytes` bytes: a run takes at least one bit of
// the file (a coded run) and a byte for every 127 pixels it spans, and a
// reader may add a few runs of its own (to a whole byte, past the width).
long long RunBytesTheDataCanFill(int width, long long fileBytes) {
  constexpr long long kPixelsPerRunByte = 127;
  constexpr long long kReaderRuns = 16;
  const long long w = width > 0 ? width : 0;
  return w / kPixelsPerRunByte + fileBytes * 8 + kReaderRuns;
}

long long FileBytes(const char* path) {
  struct stat file {};
  return stat(path, &file) == 0 && file.st_size > 0 ? static_cast<long long>(file.st_size) : 0;
}

}  // namespace

CIStdInputDevice::CIStdInputDevice(CXString path) : m_path(std::move(path)) {
  m_type = ci_filetype(m_path);
  SetCancelDialogResource(CI_CANCEL_READING);
}

CIStdInputDevice::~CIStdInputDevice() {
  if (m_open) DevClose();
}

int CIStdInputDevice::Open(const char* path) {
  if (path) m_path = path;
  return CIDevice::Open(0);
}

o_i CIStdInputDevice::GetOpenInfo() const { return m_request; }

CXString CIStdInputDevice::DevGetTitle() { return m_path; }

int CIStdInputDevice::DevOpen(int) {
  // The one reading channel of the process: a device opened again lets its
  // earlier file go first.
  if (m_open) DevClose();
  m_request = o_i{};
  m_request.path = m_path;
  m_request.mode = CI_MODE_READ;
  m_request.type = m_type;
  SetPalette(CIPalette());
  if (!ci_open(&m_request)) {
    SetLastError(CI_ERR_OPEN_READ);
    OutputDebugStringA((std::string(ci_errtext(m_request.error)) + "\n").c_str());
    return 0;
  }
  m_line = ci_rline{};
  m_line.handle = m_request.handle;
  SetWidth(m_request.width);
  SetHeight(m_request.height);
  SetResolution(m_request.resolution);
  if (SetDataType(DataTypeFromPixDesc()) < 0) {
    // Lines the library has no type for: the channel is given back, so that
    // the next file can be read.
    ci_close(m_request.handle);
    m_line.handle = 0;
    SetLastError(CI_ERR_DATA_TYPE);
    return 0;
  }
  CalcMaxBufferSize();
  // A run-length line is no longer than the file's data can fill: the
  // largest line, and with it the device's own line buffer, is held to that
  // rather than to the width the header states.
  if (GetDataType() == CI_DT_RUNLENGTH) {
    const long long most = RunBytesTheDataCanFill(GetWidth(), FileBytes(m_path)) + kReadBufferSlack;
    if (most < GetCalculatedMaxBufferSize()) SetMaxBufferSize(static_cast<int>(most));
  }
  // The read buffer is made at the first read, in the size the file's data
  // can fill: a size the header states allocates nothing here.
  m_readBuffer.reset();
  m_readBufferSize = 0;
  m_options = ci_ioctl_cmd{};
  m_options.type = m_request.type;
  ci_ioctl(m_request.handle, CI_IOCTL_GET, &m_options);
  m_open = true;
  return 1;
}

int CIStdInputDevice::DevClose() {
  if (!m_open) return 1;
  m_open = false;
  m_readBuffer.reset();
  m_readBufferSize = 0;
  const int result = ci_close(m_line.handle);
  m_line.handle = 0;
  return result >= 0 ? 1 : 0;
}

int CIStdInputDevice::DevRead(unsigned char* buffer, unsigned size, CIImageData* line) {
  if (!m_open) return 0;
  if (!m_readBuffer) {
    // The largest line of the data type and width (for run-length lines
    // already held at the open to what the file's data can fill).
    long long bytes = static_cast<long long>(DevGetMaxBufferSize()) + kReadBufferSlack;
    bytes = std::min<long long>(bytes, INT_MAX);
    // Written by the core before it is read: not cleared.
    m_readBuffer.reset(new (std::nothrow) unsigned char[static_cast<std::size_t>(bytes)]);
    m_readBufferSize = m_readBuffer ? static_cast<int>(bytes) : 0;
  }
  if (!m_readBuffer) {
    m_line.error = ci_err(CI_E_MEMORY);
    OutputDebugStringA((std::string(ci_errtext(m_line.error)) + "\n").c_str());
    SetLastError(CI_ERR_READ);
    return 0;
  }
  const int type = GetDataType();
  const int width = GetWidth();
  std::size_t bytes = FixedLineBytes(type, width);
  // A buffer too small for the line fails before the line is taken.
  if (type != CI_DT_RUNLENGTH && (!buffer || size < bytes)) {
    SetLastError(CI_ERR_READ);
    return 0;
  }
  m_line.buffer = m_readBuffer.get();
  // The last byte stays free for a run-length line's 0 byte.
  m_line.capacity = m_readBufferSize - 1;
  if (!ci_read(&m_line)) {
    // -1 is the end of the data: the last error stays as it was.
    if (m_line.error != -1) SetLastError(CI_ERR_READ);
    return 0;
  }
  if (type == CI_DT_RUNLENGTH) {
    const int length = m_line.length < 0 ? 0 : m_line.length;
    if (length >= m_readBufferSize) {
      SetLastError(CI_ERR_READ);
      return 0;
    }
    m_readBuffer[static_cast<std::size_t>(length)] = 0;
    bytes = static_cast<std::size_t>(length) + 1;
    if (!buffer || size < bytes) {
      SetLastError(CI_ERR_READ);
      return 0;
    }
  }
  if (bytes > static_cast<std::size_t>(m_readBufferSize)) bytes = static_cast<std::size_t>(m_readBufferSize);
  std::memcpy(buffer, m_readBuffer.get(), bytes);
  if (line) {
    switch (type) {
      case CI_DT_RGB: *line = CIImageData(buffer, buffer + 1, buffer + 2, width, 3, type); break;
      case CI_DT_BGR: *line = CIImageData(buffer + 2, buffer + 1, buffer, width, 3, type); break;
      default: *line = CIImageData(buffer, buffer, buffer, width, 1, type); break;
    }
  }
  return 1;
}

int CIStdInputDevice::DevSeek(LONG line, int whence) {
  if (!m_open || ci_seek(m_line.handle, line, whence) < 0) {
    SetLastError(CI_ERR_SEEK);
    return 0;
  }
  return 1;
}

CIDeviceOptions* CIStdInputDevice::DevGetDeviceOptions() {
  return new CIStdDeviceOptions(GetDataType(), &m_options, m_path);
}

int CIStdInputDevice::DataTypeFromPixDesc() {
  const ci_pixdesc& d = m_request.pixdesc;
  CIPalette palette;
  int type = -1;
  switch (d.kind) {
    case CI_KIND_BILEVEL:
      palette.Insert(0, 0, 0, 0);
      palette.Insert(1, 255, 255, 255);
      type = d.form == CI_FORM_PACKED ? CI_DT_PACKED : d.form == CI_FORM_RUNS ? CI_DT_RUNLENGTH : -1;
      break;
    case CI_KIND_GREY: {
      // Grey levels lie a byte each at the start of the palette.
      const uint8_t* levels = &d.palette[0][0];
      if (d.palkind == CI_PAL_16 || d.palkind == CI_PAL_256) {
        const int n = d.palkind == CI_PAL_16 ? 16 : 256;
        for (int i = 0; i < n; ++i) palette.Insert(i, levels[i], levels[i], levels[i]);
        type = d.palkind == CI_PAL_16 ? CI_DT_PAL16_RGB : CI_DT_PAL256_RGB;
      } else {
        palette = CIPalette(0, 255);
        type = CI_DT_PAL256_RGB;
      }
      break;
    }
    case CI_KIND_COLOUR: {
      const bool rgb = d.form == CI_FORM_RGB;
      if (!rgb && d.form != CI_FORM_BGR) break;
      if (d.palkind == CI_PAL_NONE) {
        type = rgb ? CI_DT_RGB : CI_DT_BGR;
        break;
      }
      if (d.palkind != CI_PAL_16 && d.palkind != CI_PAL_256) break;
      const int n = d.palkind == CI_PAL_16 ? 16 : 256;
      // The descriptor's triplets are in its component order.
      for (int i = 0; i < n; ++i) {
        const uint8_t* e = d.palette[i];
        if (rgb) palette.Insert(i, e[0], e[1], e[2]);
        else palette.Insert(i, e[2], e[1], e[0]);
      }
      type = d.palkind == CI_PAL_16 ? (rgb ? CI_DT_PAL16_RGB : CI_DT_PAL16_BGR)
                                    : (rgb ? CI_DT_PAL256_RGB : CI_DT_PAL256_BGR);
      break;
    }
    default:
      break;
  }
  if (type >= 0 && (palette.GetSize() > 0)) SetPalette(&palette);
  return type;
}
