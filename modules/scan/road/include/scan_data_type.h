// The image line data type a scan mode delivers.
#pragma once

// Line data types of the image library.
enum ScanLineDataType : int {
  kLineDataNone = 0,
  kLineDataBilevel = 1,
  kLineDataRgb = 16,
  kLineDataIndexed = 128,
  kLineDataGrey = 256,
};

// Black-and-white modes 1, grey tone 256, RGB 16, indexed and LUT colour
// 128, any other mode 0.
ScanLineDataType DataTypeOfScanMode(int scanMode);
