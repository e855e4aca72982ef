#include "rastra_tiffoutputfile.h"

#include <algorithm>

#include "rastra_deviceui.h"
#include "rastra_imagedata.h"

namespace {

// The words of the writer's option block, by index.
enum : int {
  kRowsPerStrip = 0,
  kCompression,
  kConversion,
  kTiled,
  kTileWidth,
  kTileLength,
  kByteOrder,
};

// A size below 16 would be cut to 0 by the core (a tile of no pixels); one
// above the dialog's range is a hand-edited setting.
int TileSize(int stored) { return std::clamp(stored, kTiffMinTileSize, kTiffMaxTileSize); }

// Grey and colour lines know no CCITT coding: the core would turn them into
// bilevel lines to code them. A hand-edited code of that kind writes them
// uncompressed.
int ContoneCompression(int stored) {
  return stored == CI_TIFF_PACKBITS || stored == CI_TIFF_LZW ? stored : CI_TIFF_NONE;
}

}  // namespace

CITiffOutputFile::CITiffOutputFile(int dataType, const CString& path)
    : CIStdOutputDevice(CI_TYPE_TIFF, dataType, path, CI_SINK_FILE) {
  InitializeOptions();
  SetCancelDialogResource(CI_CANCEL_SAVING);
}

CITiffOutputFile::~CITiffOutputFile() = default;

void CITiffOutputFile::InitializeOptions() {
  // Each value is written back when its object dies, before the next one is
  // read.
  m_tileLength = CITiffTileLength().Get();
  m_tileWidth = CITiffTileWidth().Get();
  m_rowsPerStrip = CITiffRowsPerStrip().Get();
  m_byteOrder = CITiffByteOrder().Get();
  m_segmentation = CITiffSegmentation().Get();
  m_rgbCompression = CITiffRGBCompression().Get();
  m_rgbiCompression = CITiffRGBICompression().Get();
  m_bwCompression = CITiffBWCompression().Get();
  m_greyCompression = CITiffGraytoneCompression().Get();
}

int CITiffOutputFile::SetOptions(int channel) {
  ci_ioctl_cmd block{};
  block.type = CI_TYPE_TIFF;
  int compression = CI_TIFF_NONE;
  switch (GetDataType()) {
    case CI_DT_RUNLENGTH:
    case CI_DT_PACKED: compression = m_bwCompression; break;
    case CI_DT_RGB: compression = ContoneCompression(m_rgbCompression); break;
    case CI_DT_PAL16_RGB:
    case CI_DT_PAL256_RGB:
    case CI_DT_PAL16_BGR:
    case CI_DT_PAL256_BGR: compression = ContoneCompression(m_rgbiCompression); break;
    case CI_DT_GREY: compression = ContoneCompression(m_greyCompression); break;
    default: break;  // BGR lines and the rest: uncompressed
  }
  block.words[kCompression] = compression;
  switch (m_segmentation) {
    case CI_TIFF_STRIPS: block.words[kRowsPerStrip] = m_rowsPerStrip; break;
    case CI_TIFF_TILES:
      block.words[kTiled] = 1;
      block.words[kTileWidth] = TileSize(m_tileWidth);
      block.words[kTileLength] = TileSize(m_tileLength);
      break;
    default: break;  // one strip: rows per strip 0
  }
  block.words[kConversion] = -1;
  block.words[kByteOrder] = m_byteOrder;
  ci_ioctl(channel, CI_IOCTL_SET, &block);
  return 1;
}
