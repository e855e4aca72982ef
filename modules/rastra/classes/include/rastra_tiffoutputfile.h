// TIFF files through the core's TIFF writer (core type 21): the nine stored
// options of section "TiffOptions" and the output file that hands them to
// the writer as its option block when the first line is written.
#pragma once

#include "rastra_export.h"
#include "rastra_stdoutputdevice.h"
#include "rastra_storedvalue.h"

// Compression codes of the stored TIFF options.
enum CITiffCompressionCode : int {
  CI_TIFF_NONE = 0,
  CI_TIFF_GROUP3 = 1,
  CI_TIFF_GROUP4 = 2,
  CI_TIFF_PACKBITS = 3,
  CI_TIFF_LZW = 4,
};

// Segmentation of the stored TIFF options.
enum CITiffSegmentationKind : int {
  CI_TIFF_ONE_STRIP = 0,
  CI_TIFF_STRIPS = 1,
  CI_TIFF_TILES = 2,
};

// Tile sizes the writer supports; stored sizes are kept to this range.
inline constexpr int kTiffMinTileSize = 16;
inline constexpr int kTiffMaxTileSize = 10240;

#define RASTRA_TIFF_OPTION(Name, KeyText, Default)                 \
  struct Name##Key {                                               \
    static constexpr const char* kSection = "TiffOptions";         \
    static constexpr const char* kKey = KeyText;                   \
    static constexpr int kDefault = Default;                       \
  };                                                               \
  using Name = CIStoredValue<Name##Key>;

RASTRA_TIFF_OPTION(CITiffTileLength, "TileLength", 256)
RASTRA_TIFF_OPTION(CITiffTileWidth, "TileWidth", 256)
RASTRA_TIFF_OPTION(CITiffRowsPerStrip, "RowsPerStrip", 512)
RASTRA_TIFF_OPTION(CITiffByteOrder, "ByteOrder", 0)
RASTRA_TIFF_OPTION(CITiffSegmentation, "Segmentation", 1)
RASTRA_TIFF_OPTION(CITiffRGBCompression, "RGBCompression", 0)
RASTRA_TIFF_OPTION(CITiffRGBICompression, "RGBICompression", 0)
RASTRA_TIFF_OPTION(CITiffBWCompression, "BWCompression", 0)
RASTRA_TIFF_OPTION(CITiffGraytoneCompression, "GraytoneCompression", 0)

#undef RASTRA_TIFF_OPTION

class RASTRA_API CITiffOutputFile : public CIStdOutputDevice {
 public:
  // A TIFF file at `path` for lines of `dataType`; the stored options are
  // read (and written back, so every key exists afterwards) at once.
  CITiffOutputFile(int dataType, const CString& path);
  ~CITiffOutputFile() override;

  // Sets the writer's option block: rows per strip, the compression of the
  // device's data type, lines in their own pixel kind, tiles and their
  // size (each kept to 16..10240), byte order. 1.
  int SetOptions(int channel) override;

 protected:
  // Reads the nine options in the order of the table into the fields.
  void InitializeOptions();

 private:
  int m_tileLength = 0;
  int m_tileWidth = 0;
  int m_rowsPerStrip = 0;
  int m_byteOrder = 0;
  int m_segmentation = 0;
  int m_rgbCompression = 0;
  int m_rgbiCompression = 0;
  int m_bwCompression = 0;
  int m_greyCompression = 0;
};
