// The print format "TIFF Group 4" and its output device.
#include <new>

#include "rastra_ci.h"
#include "rastra_deviceui.h"
#include "rastra_tiffoutputfile.h"
#include "rastra_tiffprintformat.h"

namespace {

constexpr int kRowsPerStrip = 512;
// The pixel-kind conversion word: lines are written in their own kind.
constexpr int kOwnPixelKind = -1;
// The tiles word (strips) with no tile sizes, and the byte-order word.
constexpr int kStrips = 0;
constexpr int kNoTileSize = 0;
constexpr int kLittleEndian = 0;

}  // namespace

CITIFFOutputDevice::CITIFFOutputDevice(int dataType, CXString name, int sinkKind)
    : CIStdOutputDevice(CI_TYPE_TIFF, dataType, name, sinkKind) {
  SetCancelDialogResource(CI_CANCEL_PRINTING);
}

CITIFFOutputDevice::~CITIFFOutputDevice() = default;

int CITIFFOutputDevice::SetOptions(int channel) {
  ci_ioctl_cmd block{};
  block.type = CI_TYPE_TIFF;
  // rows per strip, compression, conversion, tiled, tile width, tile length, byte order
  const int32_t words[7] = {kRowsPerStrip, CI_TIFF_NONE, kOwnPixelKind, kStrips,
                            kNoTileSize,   kNoTileSize,  kLittleEndian};
  for (int i = 0; i < 7; ++i) block.words[i] = words[i];
  ci_ioctl(channel, CI_IOCTL_SET, &block);
  return 1;
}

CITiffPrintFormat::CITiffPrintFormat()
    : CIStdPrintFormat(CI_PRINT_DATA_TYPES, CI_NO_OPTIONS_DIALOG, CI_OPTIONS_WITHOUT_RESOLUTION, CI_TYPE_TIFF,
                       CI_SINK_QUEUE) {
  SetShortName("TIFF Group 4");
}

CITiffPrintFormat::~CITiffPrintFormat() = default;

CIOutputDevice* CITiffPrintFormat::CreateOutputDevice(int dataType, CXString name) {
  return new (std::nothrow) CITIFFOutputDevice(dataType, name, GetSink());
}

int CITiffPrintFormat::GetDefaultResolution() { return 300; }
