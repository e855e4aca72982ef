// The input device over an image file of any format the conversion core
// reads. The core recognises the format from the file name; the device opens
// the process's one reading channel and delivers the file's lines, and hands
// out the format's driver options so that an output file can be written with
// the same settings.
//
// Data types from the core's descriptor: bilevel packed 2 and run-length 1
// (palette black, white); grey by its palette kind: a 16-level table gives
// 64, a 256-level table 128, each with the file's levels as palette, direct
// grey values 128 with a ramp; colour 16 (RGB) and 32 (BGR); indexed colour
// 64 and 128 (RGB palettes), 512 and 1024 (BGR palettes). A descriptor
// without a data type fails the open with error CI_ERR_DATA_TYPE (12) and closes the channel.
#pragma once

#include <memory>

#include "basekit_objects.h"
#include "rastra_ci.h"
#include "rastra_export.h"
#include "rastra_inputdevice.h"

class RASTRA_API CIStdInputDevice : public CIInputDevice {
 public:
  // Stores the path and the format type code the core gives its name (-1
  // when not recognised); the cancel window is the reading one (138).
  explicit CIStdInputDevice(CXString path);
  // Closes the reading channel when it is still open.
  ~CIStdInputDevice() override;

  // A path given replaces the stored one (the type code stays as set at
  // construction); then opens the device.
  int Open(const char* path = nullptr);
  // The open request and result as they stand after the last open.
  o_i GetOpenInfo() const;
  int GetTypeCode() const { return m_type; }

 protected:
  // Opens the reading channel: width, height, resolution, data type and
  // palette from the file. 0 with error CI_ERR_OPEN_READ (4) when the core cannot open it, with
  // error CI_ERR_DATA_TYPE (12) when its pixels map to no data type.
  int DevOpen(int mode) override;
  // Frees the read buffer and closes the channel; the core's result.
  int DevClose() override;
  // The path.
  CXString DevGetTitle() override;
  // The next line into `buffer`. 0 when not open; 0 with error CI_ERR_NONE (0)
  // after the last line; 0 with error CI_ERR_READ (6) when the core fails, the
  // line needs more than `size` bytes (nothing is copied) or the read buffer
  // cannot be had.
  int DevRead(unsigned char* buffer, unsigned size, CIImageData* line) override;
  // The core's seek; 0 with error CI_ERR_SEEK (11) when it fails.
  int DevSeek(LONG line, int whence) override;
  int DevHasOwnBuffer() override { return 0; }
  int DevGetMaxBufferSize() override { return GetCalculatedMaxBufferSize(); }
  // A new CIStdDeviceOptions: the data type, the driver options, the path.
  CIDeviceOptions* DevGetDeviceOptions() override;

 private:
  // The data type of the open request's descriptor, with the palette it
  // brings set on the device; -1 when there is none.
  int DataTypeFromPixDesc();

  o_i m_request{};
  ci_rline m_line{};
  ci_ioctl_cmd m_options{};
  int m_type = -1;
  CXString m_path;
  std::unique_ptr<unsigned char[]> m_readBuffer;
  int m_readBufferSize = 0;
  bool m_open = false;
};
