// optix, the library of the multi-camera colour scanners: find and open a
// scanner by its handle, read its attributes, scan, calibrate and write
// calibration data into the scanner. Arguments and results are 32-bit
// values; the callback's user value and the event's data pointer are
// pointer-sized. 0 means success unless a function says otherwise.
//
// The library reaches the scanners through the ASPI layer with the command
// set of pf/multicam_protocol.h:
//
//   oxIterateScanners              host adapter inquiry, device types, INQUIRY
//   oxScan_Open / oxScan_Close     SESSION open / close (on the first open and
//                                  the last close of a handle; an open of an
//                                  open handle checks the scanner with TEST
//                                  UNIT READY)
//   oxScan_GetAttr(Str)            GET ATTRIBUTE
//   hsScan_Set*                    SET SCAN, one setting each
//   hsScan_GetRect                 GET RECT
//   oxCtrl_*                       START with the operation
//   oxProcess                      READ EVENT of one scanner whose operation runs
//   oxScan_ReadBackground          READ BACKGROUND
//   oxScan_UnAdjust, oxScan_Save/IgnoreGraytoneCalibrationValues   GREY TONE
//   oxScan_WriteColorBlackAndWhitePoints                           WRITE B/W POINTS
//   oxScan_Read/WriteColorSpaceMatrices                            READ / WRITE MATRICES
//   oxScan_SaveCalibration         SAVE CALIBRATION
//   oxCmd_*                        CALIBRATION MODE
//
// Handles: the scanners that oxIterateScanners finds are numbered from 1 (a
// scanner keeps its number for the process); handle 0 is the scanner that
// oxQ7TestInit binds.
//
// Events: the callback of a handle runs only inside oxProcess, one event a
// call. An operation reports progress events and then its end (kind 2), or
// an error end (kind 8, also when the scanner stops answering while it
// runs); a scan reports its lines as data events in between. One operation
// runs at a time on a scanner: a start while another runs supersedes it (its
// effect is applied, its end never reported), so a caller that waits for an
// end sees the end of the operation it started last.
#pragma once

#include <cstdint>

#include "pf_optix_export.h"

// Results of the calls that answer 0 for success.
enum OxResult : std::int32_t {
  OX_OK = 0,
  OX_ERR_HANDLE = 1,      // no scanner has this handle
  OX_ERR_NOT_OPEN = 2,    // the handle is not open
  OX_ERR_ARGUMENT = 3,    // a null pointer or a size the call cannot take
  OX_ERR_REFUSED = 4,     // the scanner refused the command
  OX_ERR_NO_SCANNER = 5,  // the scanner did not answer
  OX_ERR_ANSWER = 6,      // the scanner's answer could not be read
};

// Scanner attributes (oxScan_GetAttr, oxScan_GetAttrStr).
enum OxAttribute : std::int32_t {
  OX_ATTR_PRESENT = 0,  // nonzero when the scanner is there
  OX_ATTR_GENERATION = 32,  // 4 or 5
  OX_ATTR_CAMERA_COUNT = 37,
  OX_ATTR_READ_BUFFER_SIZE = 46,
  OX_ATTR_BACKGROUND_DPI = 49,  // resolution of background and light-profile reads
  OX_ATTR_LEVEL = 131,          // a decimal text (oxScan_GetAttrStr)
  OX_ATTR_CAPABILITY = 136,
};

// Kinds of event record.
enum OxEventKind : std::int32_t {
  OX_EVENT_SCAN_DATA = 0,  // lineCount lines of pixelsPerLine RGB pixels
  OX_EVENT_WARMING_UP = 1,
  OX_EVENT_OPERATION_END = 2,  // the running operation ended
  OX_EVENT_LOADING_SHEET = 3,
  OX_EVENT_SCANNING_SHEET = 4,
  OX_EVENT_CANCELLING = 5,
  OX_EVENT_EJECTING_SHEET = 6,
  OX_EVENT_ERROR_END = 8,  // the running operation failed
  OX_EVENT_CALIBRATING = 9,
  OX_EVENT_STARTING = 10,
  OX_EVENT_STOPPING = 11,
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

// What the callback receives inside oxProcess; `lines` is valid only during
// the call.
struct OxEvent {
  std::int32_t kind;  // OxEventKind
  std::int32_t pixelsPerLine;
  std::int32_t lineCount;
  const std::uint8_t* lines;  // lineCount lines of 3 bytes a pixel; null without data
};

// The callback: the event and the user value given with it; its result is
// not used.
using OxCallback = std::int32_t (*)(const OxEvent* event, std::intptr_t user);

extern "C" {

// OX_ITERATE_RESTART looks for the scanners again and gives the first,
// OX_ITERATE_NEXT the next; OX_NO_SCANNER at the end (and for other flags).
PF_OPTIX_API std::int32_t oxIterateScanners(std::int32_t flag);
PF_OPTIX_API std::int32_t oxScan_Open(std::int32_t scanner);
PF_OPTIX_API std::int32_t oxScan_Close(std::int32_t scanner);
// adapter * 256 + target, the value oxQ7TestInit takes; -1 for no handle.
PF_OPTIX_API std::int32_t oxScan_GetDevice(std::int32_t scanner);
// The attribute's value; 0 when the scanner does not answer or has no such
// attribute (a text attribute gives its leading decimal digits).
PF_OPTIX_API std::int32_t oxScan_GetAttr(std::int32_t scanner, std::int32_t attribute);
// The attribute as text (a number in decimal), "" when there is none; valid
// until the next call for this handle.
PF_OPTIX_API const char* oxScan_GetAttrStr(std::int32_t scanner, std::int32_t attribute);
// Replaces the handle's callback (null: events of the handle are dropped).
PF_OPTIX_API std::int32_t oxCtrl_RegisterCallback(std::int32_t scanner, OxCallback callback, std::intptr_t user);
// Delivers at most one event; 0 when there was none.
PF_OPTIX_API std::int32_t oxProcess();

// Operations whose end comes as an end event.
PF_OPTIX_API std::int32_t oxCtrl_Initialize(std::int32_t scanner);
PF_OPTIX_API std::int32_t oxCtrl_Analyse(std::int32_t scanner);  // the scan of the set rectangle
PF_OPTIX_API std::int32_t oxCtrl_StartBasicCalibration(std::int32_t scanner);
PF_OPTIX_API std::int32_t oxCtrl_UnLoad(std::int32_t scanner);
PF_OPTIX_API std::int32_t oxCtrl_InitLightProfileScan(std::int32_t scanner);
PF_OPTIX_API std::int32_t oxCtrl_Stitch(std::int32_t scanner);
PF_OPTIX_API std::int32_t oxCtrl_Adjust(std::int32_t scanner);    // generation 4
PF_OPTIX_API std::int32_t oxCtrl_AdjustG5(std::int32_t scanner);  // generation 5
PF_OPTIX_API std::int32_t oxCtrl_CancelCalibration(std::int32_t scanner);

// The next scan: resolution in dots per inch (1 to 1200), the rectangle in
// pixels at that resolution (w 0: the full width from x; l 0: to the end of
// the sheet), image format 2 (RGB), blur 0 to 15. hsScan_GetRect gives the
// rectangle as the scanner resolves it (null outputs are skipped).
PF_OPTIX_API std::int32_t hsScan_SetResolution(std::int32_t scanner, std::int32_t dpi);
PF_OPTIX_API std::int32_t hsScan_SetRect(std::int32_t scanner, std::int32_t x, std::int32_t y, std::int32_t w,
                                         std::int32_t l);
PF_OPTIX_API std::int32_t hsScan_SetImageFormat(std::int32_t scanner, std::int32_t formatType);
PF_OPTIX_API std::int32_t hsScan_SetBlur(std::int32_t scanner, std::int32_t blur);
PF_OPTIX_API std::int32_t hsScan_GetRect(std::int32_t scanner, std::int32_t* x, std::int32_t* y, std::int32_t* w,
                                         std::int32_t* l);

// One background line of 3 bytes a pixel, as many whole pixels as `size`
// holds; *read (when not null) receives the bytes delivered.
PF_OPTIX_API std::int32_t oxScan_ReadBackground(std::int32_t scanner, std::int32_t dpi, std::uint8_t* buffer,
                                                std::int32_t size, std::int32_t* read);
// Enter, then leave, the unadjusted grey-tone state, keeping or dropping the
// black and white points written meanwhile.
PF_OPTIX_API std::int32_t oxScan_UnAdjust(std::int32_t scanner);
PF_OPTIX_API std::int32_t oxScan_SaveGraytoneCalibrationValues(std::int32_t scanner);
PF_OPTIX_API std::int32_t oxScan_IgnoreGraytoneCalibrationValues(std::int32_t scanner);
PF_OPTIX_API std::int32_t oxScan_WriteColorBlackAndWhitePoints(std::int32_t scanner, const std::uint8_t* record,
                                                               std::int32_t size);
// `size` at least 54 for the read; exactly 54 for the write.
PF_OPTIX_API std::int32_t oxScan_ReadColorSpaceMatrices(std::int32_t scanner, std::uint8_t* buffer,
                                                        std::int32_t size);
PF_OPTIX_API std::int32_t oxScan_WriteColorSpaceMatrices(std::int32_t scanner, const std::uint8_t* buffer,
                                                         std::int32_t size);
// Stores the working calibration in the scanner's flash.
PF_OPTIX_API std::int32_t oxScan_SaveCalibration(std::int32_t scanner);
// Generation 5: scans bypass the colour matrix from the colour calibration's
// start to the verification's start.
PF_OPTIX_API std::int32_t oxCmd_StartColorCalibration(std::int32_t scanner);
PF_OPTIX_API std::int32_t oxCmd_StartVerifyCalibration(std::int32_t scanner);
PF_OPTIX_API std::int32_t oxCmd_EndVerifyCalibration(std::int32_t scanner);
// Binds handle 0 to the scanner at `device` (oxScan_GetDevice) and opens it;
// NONZERO means success.
PF_OPTIX_API std::int32_t oxQ7TestInit(std::int32_t reserved, std::int32_t device);

// Allocates the read buffer of the scan line reader with `size` bytes,
// replacing the one before: 0 on success; OX_BUFFER_REFUSED for a size of 0
// or less, OX_BUFFER_NO_MEMORY when the memory cannot be had (the former
// buffer then stays). Its size is the room a data event's lines get.
PF_OPTIX_API std::int32_t oxReadProc_BufferAlloc(std::int32_t size);
// The size of the read buffer now held; 0 when none.
PF_OPTIX_API std::int32_t oxReadProc_BufferSize();

}  // extern "C"
