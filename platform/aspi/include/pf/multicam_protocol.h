// The SCSI command set of the multi-camera colour scanners, spoken by the
// scanner library (platform/optix) and by the emulated scanner of the
// simulated bus (pf/aspi_multicam.h).
//
// The scanner is a processor-style device of type 6 (scanner) whose standard
// INQUIRY answer carries the vendor kVendor. Every other command is a 10-byte
// vendor command:
//
//   byte 0     opcode (Op)
//   byte 1     function: the operation, setting, grey-tone action or mode
//   bytes 2-3  parameter: attribute id, or resolution in dots per inch
//   bytes 6-8  allocation length (data in) or parameter length (data out)
//
// Every data-in answer is framed: byte 0 repeats the opcode, bytes 1-3 are 0,
// bytes 4-7 give the payload length, then the payload. All numbers are
// big-endian; 32-bit numbers are signed.
//
//   op  name              function         data
//   C0  SESSION           1 open, 0 close  none. Open loads the working
//                                          calibration (matrices, black and
//                                          white points) from the flash.
//   C1  GET ATTRIBUTE     -                in: type byte (0 number, 1 text),
//                                          3 zero bytes, then the 32-bit
//                                          number or the characters
//   C2  SET SCAN          Setting          out: resolution, image format or
//                                          blur (4 bytes), or the rectangle
//                                          x, y, w, l (16 bytes), in pixels
//                                          at the set resolution
//   C3  GET RECT          -                in: x, y, w, l of the next scan as
//                                          the scanner resolves it (w 0: the
//                                          full width from x; l 0: to the
//                                          end of the laid sheet)
//   C4  START             Operation        in: bytes per line of its data
//                                          events (0: none). A start while an
//                                          operation runs supersedes it: its
//                                          effect is applied, its remaining
//                                          events (its end too) are dropped.
//   C5  READ EVENT        -                in: nothing when no event waits,
//                                          else kind, pixels, lines (32-bit
//                                          each) and lines x pixels x 3 bytes
//                                          of RGB (data events only). A data
//                                          event carries the whole lines that
//                                          fit the allocation; at least one
//                                          must fit.
//   C6  READ BACKGROUND   -, dpi           in: one background line, 3 bytes a
//                                          pixel, the whole pixels that fit
//   C7  GREY TONE         GreyTone         none
//   C8  WRITE B/W POINTS  -                out: one 19-byte record, byte 18
//                                          the camera index from 0
//   C9  READ MATRICES     -                in: the 54-byte matrix block
//   CA  WRITE MATRICES    -                out: the 54-byte matrix block
//   CB  SAVE CALIBRATION  -                none: the working calibration
//                                          into the flash
//   CC  CALIBRATION MODE  Mode             none (generation 5 only)
//
// Commands other than INQUIRY, TEST UNIT READY, SESSION and GET ATTRIBUTE
// need an open session. A refused command ends with CHECK CONDITION and one
// of the sense codes below.
#pragma once

#include <cstdint>

namespace pf::multicam {

constexpr char kVendor[] = "MULTICAM";
constexpr std::uint8_t kDeviceTypeScanner = 6;
constexpr std::uint8_t kCdbLength = 10;
constexpr std::uint32_t kFrameHeader = 8;
constexpr std::uint32_t kLargestTransfer = 0xFFFFFF;

enum class Op : std::uint8_t {
  Session = 0xC0,
  GetAttribute = 0xC1,
  SetScan = 0xC2,
  GetRect = 0xC3,
  Start = 0xC4,
  ReadEvent = 0xC5,
  ReadBackground = 0xC6,
  GreyTone = 0xC7,
  WriteBlackWhite = 0xC8,
  ReadMatrices = 0xC9,
  WriteMatrices = 0xCA,
  SaveCalibration = 0xCB,
  CalibrationMode = 0xCC,
};

enum class SessionAction : std::uint8_t { Close = 0, Open = 1 };

enum class Setting : std::uint8_t { Resolution = 1, Rect = 2, ImageFormat = 3, Blur = 4 };

// Operations that START begins; each ends with an end event.
enum class Operation : std::uint8_t {
  Initialize = 1,
  Analyse = 2,  // the scan of the set rectangle
  BasicCalibration = 3,
  UnLoad = 4,  // ejects the sheet
  LightProfile = 5,
  Stitch = 6,
  Adjust = 7,    // generation 4
  AdjustG5 = 8,  // generation 5
  CancelCalibration = 9,
};

enum class GreyTone : std::uint8_t {
  UnAdjust = 1,     // enter the unadjusted state; black and white points written now are pending
  SaveValues = 2,   // leave it, keeping the pending points
  IgnoreValues = 3  // leave it, dropping them
};

enum class Mode : std::uint8_t {
  StartColourCalibration = 1,  // scans bypass the colour matrix ...
  StartVerification = 2,       // ... until this
  EndVerification = 3,
};

// Event kinds as the scanner reports them.
enum class EventKind : std::int32_t {
  Data = 0,
  WarmingUp = 1,
  End = 2,
  LoadingSheet = 3,
  ScanningSheet = 4,
  Cancelling = 5,
  EjectingSheet = 6,
  ErrorEnd = 8,
  Calibrating = 9,
  Starting = 10,
  Stopping = 11,
};
constexpr std::uint32_t kEventHeader = 12;  // kind, pixels, lines

// Attribute ids of GET ATTRIBUTE.
enum class Attribute : std::uint16_t {
  Present = 0,
  Generation = 32,
  Cameras = 37,
  ReadBufferSize = 46,
  BackgroundDpi = 49,
  Level = 131,  // text
  Capability = 136,
};
constexpr std::uint8_t kAttributeNumber = 0;
constexpr std::uint8_t kAttributeText = 1;
constexpr std::uint32_t kLongestAttributeText = 32;

// The image format SET SCAN accepts: 24-bit RGB.
constexpr std::int32_t kImageFormatRgb = 2;
constexpr std::int32_t kHighestBlur = 15;
constexpr std::int32_t kLowestDpi = 1;
constexpr std::int32_t kHighestDpi = 1200;

constexpr std::uint32_t kBlackWhiteRecordSize = 19;
constexpr std::uint32_t kMatrixBlockSize = 54;  // 27 signed 16-bit values, 1.0 = 256

// Sense of refused commands: key << 16 | ASC << 8 | ASCQ.
constexpr std::uint8_t kKeyMediumError = 0x03;
constexpr std::uint8_t kKeyHardwareError = 0x04;
constexpr std::uint8_t kKeyIllegalRequest = 0x05;
constexpr std::uint16_t kSenseWriteError = 0x0C00;         // the flash could not be written
constexpr std::uint16_t kSenseParameterLength = 0x1A00;
constexpr std::uint16_t kSenseInvalidOpcode = 0x2000;      // not a command of this generation
constexpr std::uint16_t kSenseInvalidField = 0x2400;       // in the CDB
constexpr std::uint16_t kSenseInvalidParameter = 0x2600;   // in the data sent
constexpr std::uint16_t kSenseSequenceError = 0x2C00;      // no session, or not unadjusted
constexpr std::uint16_t kSenseInternalFailure = 0x4400;

}  // namespace pf::multicam
