// The emulated scanner's state and what its sources share: the sense words,
// data types and OBJECT POSITION functions it knows, the countdowns its polls
// report and the state itself, with the running scan (scanner_scan.cpp) and
// the status and polls (scanner_state.cpp). The handlers are grouped by what
// they serve: INQUIRY and readiness (scanner_inquiry_handlers.cpp), window,
// scan, READ and SEND (scanner_scan_handlers.cpp), buffers and diagnostics
// (scanner_buffer_handlers.cpp) and positioning
// (scanner_position_handlers.cpp); the device class (emulated_scanner.cpp)
// registers them.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "netpbm.h"
#include "pf/aspi_simbus.h"
#include "scan_lines.h"

namespace pf::aspi::scanner {

// Sense words of the emulated scanner.
constexpr WORD kInvalidFieldInCdb = 0x2400;
constexpr WORD kInvalidFieldInParameters = 0x2600;
constexpr WORD kParameterListLength = 0x1A00;
constexpr WORD kSequenceError = 0x2C00;
constexpr WORD kNoMedium = 0x3A00;
constexpr WORD kPowerOnReset = 0x2900;
constexpr WORD kLoadInProgress = 0x3A82;
constexpr WORD kPositioningInProgress = 0x3A83;
constexpr WORD kEndOfMedium = 0x3B09;
constexpr WORD kBeginningOfMedium = 0x3B0A;

// Data types of READ and SEND.
constexpr BYTE kTypeImage = 0;
// Read with qualifier kHollerithCard: the punched-card data; send with
// qualifier kFeatureColourMap: the colour map of indexed scans.
constexpr BYTE kTypeHollerith = 1;
constexpr WORD kHollerithCard = 128;
constexpr WORD kFeatureColourMap = 16;
constexpr BYTE kTypeStitchMode = 6;
constexpr BYTE kTypeStatus = 128;
// The white and black points: a byte each (qualifier kBlackWhiteBytes) or
// a 32-bit little-endian word each (kBlackWhiteWords).
constexpr BYTE kTypeBlackWhite = 250;
constexpr WORD kBlackWhiteBytes = 0;
constexpr WORD kBlackWhiteWords = 2;
constexpr BYTE kTypeLineSize = 255;
// Qualifiers of data type 255.
constexpr WORD kLineSizeStitchLimits = 1;
constexpr WORD kLineSizeCounts = 2;

// OBJECT POSITION functions.
constexpr BYTE kUnloadOrEject = 0;
constexpr BYTE kLoad = 1;
constexpr BYTE kMove = 2;
constexpr BYTE kLoadCard = 8;

// A countdown of polls that report a condition; -1 reports it for ever.
struct Polls {
  int left = 0;
  // Uses one poll; true while the condition lasts.
  bool Take() {
    if (left == 0) return false;
    if (left > 0) --left;
    return true;
  }
};

inline Answer Illegal(WORD word) { return Answer::Sense(word, kSenseIllegalRequest); }

// Data-in of at most `allocation` bytes; fewer bytes than asked end with
// the incorrect-length indicator and the rest as residue.
inline Answer Transfer(std::vector<BYTE> data, DWORD allocation) {
  if (data.size() >= allocation) {
    data.resize(allocation);
    return Answer::Data(std::move(data));
  }
  const DWORD residue = allocation - static_cast<DWORD>(data.size());
  return Answer::Residue(residue, std::move(data));
}

// What the scanner is and keeps: its INQUIRY answers, the data sent to it,
// the window, the head's place on the sheet, the page on its glass, the
// countdowns of its polls and the running scan.
struct ScannerState {
  ScannerPreset preset;
  std::vector<BYTE> standard;
  std::map<BYTE, std::vector<BYTE>> pages;
  std::optional<std::vector<BYTE>> status;  // set by a test
  std::vector<BYTE> hollerith;
  BYTE stitchMode = 0;
  int stitchAdjustments = 0;
  LONG stitchLower = 0, stitchUpper = 0;
  std::vector<BYTE> diagnosticResult;
  std::vector<BYTE> diagnosticSent;
  std::vector<BYTE> tiledThreshold;
  std::map<std::pair<BYTE, WORD>, std::vector<BYTE>> sent;
  std::map<BYTE, std::vector<BYTE>> buffers;
  // Device order: white 1-3, black 1-3.
  DWORD blackWhite[6] = {255, 255, 255, 0, 0, 0};
  std::vector<BYTE> window;
  bool reserved = false;
  BYTE positionFunction = 0;
  DWORD positionCount = 0;
  DWORD position = 0;  // the head, 1/1200 inch from the top of the image
  bool moved = false;  // the head stands where a move (not a load) put it

  // Conditions the polls report: warm-up, load and positioning, counted
  // apart for TEST UNIT READY and READ 128.
  Polls warmUpUnitReady, warmUpStatus;
  BYTE warmUpMode = 2;
  int loadPolls = 0, positioningPolls = 0;
  Polls loadUnitReady, loadStatus, positioningUnitReady, positioningStatus;
  std::shared_ptr<AnswerGate> imageGate;

  PageImage image;
  bool hasImage = false;
  PaperPosition paperPosition = PaperPosition::Side;

  // The running scan.
  bool scanning = false;
  ScanFormat format;
  int head = 0;                 // window line the head stands before (0 to lines)
  std::vector<BYTE> current;    // the coded line being delivered
  int currentIndex = 0;         // its window line
  std::size_t currentSent = 0;  // its bytes already delivered
  bool currentValid = false;

  // The scan format of the kept window; false for a window the scanner
  // cannot scan.
  bool FormatOfWindow(ScanFormat& f) const { return ScanFormatOfWindow(window, image, TheGlass(), f); }

  // The glass the page lies on: as wide as the maximum scan width the
  // INQUIRY answers report (vendor page C1, else the long standard answer
  // of generation 3); the page centred on a centre-loading scanner and on
  // the aperture-card scanner, at column 0 on a side-loading one.
  Glass TheGlass() const;

  // One window line, coded; indexed lines through the colour map last sent.
  std::vector<BYTE> CodeLine(int index) const;

  // Window lines left in the scan's direction.
  int LinesLeft() const { return format.backward ? head : format.lines - head; }
  // The window line the next read starts with.
  int NextLine() const { return format.backward ? head - 1 : head; }

  const std::vector<BYTE>& LineAt(int index);

  // The head's place on the sheet at the start of an image line, in
  // 1/1200 inch, rounded up so that the line the device layer computes
  // back from it (truncating) is that line again.
  DWORD PositionOfLine(int imageLine) const;

  // The image line at a position reached by a move: rounded up, which
  // inverts the device layer's truncating line-to-position step.
  int LineOfPosition(DWORD at) const;

  // SCAN forward: from the window's top line, or from the head when a move
  // set it below the top and inside the window. SCAN backward: from wherever
  // the head stands, kept inside the window, so a scan turned at the bottom
  // of a prescan reads back up the page.
  void StartScan();

  // The end condition of the scan's direction.
  Answer EndOfScan() const;

  // Image data: whole lines while they fit, a part of a line only when not
  // even one fits; forward from the head to the window's last line, or
  // backward from the line above the head to the window's first line. The
  // head follows the whole lines delivered.
  Answer ReadImage(DWORD length);

  // The buffer size the scanner reports in its INQUIRY answers: vendor
  // page C1, or after the resolutions of the long standard answer of
  // generation 3.
  DWORD BufferSize() const;

  // Lines and bytes the scanner holds: what is left of the window in the
  // scan's direction, up to the scanner's buffer size (at least one line).
  void Held(DWORD& lines, DWORD& bytes) const;

  // GET DATA BUFFER STATUS: lines and bytes held, the head's position (in
  // the card scanner's own unit on the aperture-card scanner). A scan with
  // no line left in its direction ends it with its end condition.
  Answer BufferStatus(DWORD allocation) const;

  // Status data: scanner mode 1 (ready), media status 1 with a page to scan,
  // 0 (no medium) without one; or what a test set.
  std::vector<BYTE> StatusData() const;

  // The status data as one READ 128 poll reports it: the warm-up mode in
  // byte 0, a load or move in progress in byte 1.
  std::vector<BYTE> PollStatus();

  // One TEST UNIT READY poll: warm-up first, then a load, then a move.
  Answer PollUnitReady();

  // An OBJECT POSITION starts the polls of its kind and ends those of any
  // earlier one.
  void StartPositioning(BYTE function);

  // An INQUIRY page the scanner answers; empty when it has none.
  std::vector<BYTE> AttributePage(BYTE page) const;
};

// The handlers of the scanner's opcodes, by what they serve, set on the
// device over its state.
// INQUIRY, TEST UNIT READY, RESERVE UNIT and RELEASE UNIT.
void SetInquiryHandlers(Device& device, ScannerState& s);
// SET WINDOW, SCAN, READ, SEND and GET DATA BUFFER STATUS.
void SetScanHandlers(Device& device, ScannerState& s);
// WRITE BUFFER, READ BUFFER, SEND DIAGNOSTIC, RECEIVE DIAGNOSTIC and SET
// TILED THRESHOLD.
void SetBufferHandlers(Device& device, ScannerState& s);
// OBJECT POSITION.
void SetPositionHandlers(Device& device, ScannerState& s);

}  // namespace pf::aspi::scanner
