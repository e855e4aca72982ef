// optix, the outside library of the multi-camera colour scanners: open a
// scanner by its handle, read its attributes, scan, calibrate and write
// calibration data into the scanner. Arguments and results are 32-bit
// values, except the callback's user value, which is pointer-sized; 0 means
// success unless a function says otherwise.
//
// Every function the calibration engine and its control call is declared
// here. The library defines the read buffer's allocation so far; the others
// are defined with the scanner machinery they drive.
#pragma once

#include <cstdint>

#include "pf_optix_export.h"

// Scanner attributes (oxScan_GetAttr, oxScan_GetAttrStr).
enum OxAttribute : std::int32_t {
  OX_ATTR_PRESENT = 0,           // nonzero when the scanner is there
  OX_ATTR_GENERATION = 32,       // 4 or 5
  OX_ATTR_CAMERA_COUNT = 37,
  OX_ATTR_READ_BUFFER_SIZE = 46,
  OX_ATTR_BACKGROUND_DPI = 49,   // resolution of background and light-profile reads
  OX_ATTR_LEVEL = 131,           // a decimal text (oxScan_GetAttrStr)
  OX_ATTR_CAPABILITY = 136,
};

// Kinds of event record.
enum OxEventKind : std::int32_t {
  OX_EVENT_SCAN_DATA = 0,
  OX_EVENT_OPERATION_END = 2,      // the running operation ended
  OX_EVENT_OPERATION_END_ALT = 8,  // the same, as some operations report it
};

// Sizes of the records the calibration writes and reads.
enum OxRecordSize : std::int32_t {
  OX_BLACK_WHITE_POINTS_SIZE = 19,  // one record per camera
  OX_COLOR_MATRICES_SIZE = 54,      // 27 signed 16-bit big-endian values, 1.0 = 256
};

// oxIterateScanners: restart, or step to the next scanner; -1 at the end.
enum OxIterate : std::int32_t {
  OX_ITERATE_NEXT = 0,
  OX_ITERATE_RESTART = 1,
};
constexpr std::int32_t OX_NO_SCANNER = -1;

// Results of oxReadProc_BufferAlloc.
enum OxBufferResult : std::int32_t {
  OX_BUFFER_OK = 0,
  OX_BUFFER_REFUSED = 1,
  OX_BUFFER_NO_MEMORY = 2,
};

// What the callback receives inside oxProcess.
struct OxEvent {
  std::int32_t kind;           // OxEventKind, or a kind the caller does not handle
  std::int32_t pixelsPerLine;
  std::int32_t lineCount;
  const std::uint8_t* lines;   // lineCount lines of 3 bytes a pixel
};

using OxCallback = std::int32_t (*)(std::int32_t scanner, const OxEvent* event, std::intptr_t user);

extern "C" {

PF_OPTIX_API std::int32_t oxIterateScanners(std::int32_t flag);
PF_OPTIX_API std::int32_t oxScan_Open(std::int32_t scanner);
PF_OPTIX_API std::int32_t oxScan_Close(std::int32_t scanner);
PF_OPTIX_API std::int32_t oxScan_GetDevice(std::int32_t scanner);
PF_OPTIX_API std::int32_t oxScan_GetAttr(std::int32_t scanner, std::int32_t attribute);
PF_OPTIX_API const char* oxScan_GetAttrStr(std::int32_t scanner, std::int32_t attribute);
PF_OPTIX_API std::int32_t oxCtrl_RegisterCallback(std::int32_t scanner, OxCallback callback, std::intptr_t user);
// Runs the library's pending work, calling the callback; 0 when it did nothing.
PF_OPTIX_API std::int32_t oxProcess();

// Operations whose end comes as an end event.
PF_OPTIX_API std::int32_t oxCtrl_Initialize(std::int32_t scanner);
PF_OPTIX_API std::int32_t oxCtrl_Analyse(std::int32_t scanner);
PF_OPTIX_API std::int32_t oxCtrl_StartBasicCalibration(std::int32_t scanner);
PF_OPTIX_API std::int32_t oxCtrl_UnLoad(std::int32_t scanner);
PF_OPTIX_API std::int32_t oxCtrl_InitLightProfileScan(std::int32_t scanner);
PF_OPTIX_API std::int32_t oxCtrl_Stitch(std::int32_t scanner);
PF_OPTIX_API std::int32_t oxCtrl_Adjust(std::int32_t scanner);
PF_OPTIX_API std::int32_t oxCtrl_AdjustG5(std::int32_t scanner);
PF_OPTIX_API std::int32_t oxCtrl_CancelCalibration(std::int32_t scanner);

// The next scan's settings; after a null rectangle hsScan_GetRect gives the full line width.
PF_OPTIX_API std::int32_t hsScan_SetResolution(std::int32_t scanner, std::int32_t dpi);
PF_OPTIX_API std::int32_t hsScan_SetRect(std::int32_t scanner, std::int32_t x, std::int32_t y, std::int32_t w,
                                         std::int32_t l);
PF_OPTIX_API std::int32_t hsScan_SetImageFormat(std::int32_t scanner, std::int32_t formatType);
PF_OPTIX_API std::int32_t hsScan_SetBlur(std::int32_t scanner, std::int32_t blur);
PF_OPTIX_API std::int32_t hsScan_GetRect(std::int32_t scanner, std::int32_t* x, std::int32_t* y, std::int32_t* w,
                                         std::int32_t* l);

// One background line of 3 bytes a pixel; *read receives the bytes delivered.
PF_OPTIX_API std::int32_t oxScan_ReadBackground(std::int32_t scanner, std::int32_t dpi, std::uint8_t* buffer,
                                                std::int32_t size, std::int32_t* read);
// Enter, then leave, the unadjusted grey-tone state, keeping or dropping the new values.
PF_OPTIX_API std::int32_t oxScan_UnAdjust(std::int32_t scanner);
PF_OPTIX_API std::int32_t oxScan_SaveGraytoneCalibrationValues(std::int32_t scanner);
PF_OPTIX_API std::int32_t oxScan_IgnoreGraytoneCalibrationValues(std::int32_t scanner);
PF_OPTIX_API std::int32_t oxScan_WriteColorBlackAndWhitePoints(std::int32_t scanner, const std::uint8_t* record,
                                                               std::int32_t size);
PF_OPTIX_API std::int32_t oxScan_ReadColorSpaceMatrices(std::int32_t scanner, std::uint8_t* buffer,
                                                        std::int32_t size);
PF_OPTIX_API std::int32_t oxScan_WriteColorSpaceMatrices(std::int32_t scanner, const std::uint8_t* buffer,
                                                         std::int32_t size);
PF_OPTIX_API std::int32_t oxScan_SaveCalibration(std::int32_t scanner);
PF_OPTIX_API std::int32_t oxCmd_StartColorCalibration(std::int32_t scanner);
PF_OPTIX_API std::int32_t oxCmd_StartVerifyCalibration(std::int32_t scanner);
PF_OPTIX_API std::int32_t oxCmd_EndVerifyCalibration(std::int32_t scanner);
// NONZERO means success.
PF_OPTIX_API std::int32_t oxQ7TestInit(std::int32_t reserved, std::int32_t device);

// Allocates the read buffer of the scan line reader with `size` bytes,
// replacing the one before: 0 on success; OX_BUFFER_REFUSED for a size of 0
// or less, OX_BUFFER_NO_MEMORY when the memory cannot be had (the former
// buffer then stays).
PF_OPTIX_API std::int32_t oxReadProc_BufferAlloc(std::int32_t size);
// The size of the read buffer now held; 0 when none.
PF_OPTIX_API std::int32_t oxReadProc_BufferSize();

}  // extern "C"
