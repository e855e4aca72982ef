// The scan machine's positioning operations during a prescan: keeping the
// part of the paper that the preview shows as the scan window of a halt,
// halting the prescan there, and continuing it from a clicked paper line.
//
// Paper lines travel in the parameter of evPosScannerAndPrescan and
// evPosScannerAndHalt: the line in the low 32 bits (a roll of several metres
// has more lines than 16 bits hold), bit 32 the request to move every view to
// that line, not only the preview.
#pragma once

#include <cstdint>

class CScanMachineBase;

static_assert(sizeof(std::intptr_t) == 8, "a position parameter holds 32 bits of line and a flag above them");

// Bit 32 of a position parameter: every view moves, not only the preview.
inline constexpr std::intptr_t kScanPositionAllViews = std::intptr_t{1} << 32;

// The parameter for a paper line.
constexpr std::intptr_t MakeScanPositionParam(std::uint32_t line, bool allViews) {
  return static_cast<std::intptr_t>(line) | (allViews ? kScanPositionAllViews : 0);
}
// The paper line of a position parameter.
constexpr std::uint32_t ScanPositionLine(std::intptr_t param) { return static_cast<std::uint32_t>(param & 0xFFFFFFFF); }
// The paper line as the views take it (lines past their range stay at its end).
constexpr int ScanPositionViewLine(std::intptr_t param) {
  return ScanPositionLine(param) > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(ScanPositionLine(param));
}
// Whether a position parameter moves every view.
constexpr bool IsScanPositionAllViews(std::intptr_t param) { return (param & kScanPositionAllViews) != 0; }

// The second argument of the scanner's ScanFromLine.
enum ScanFromLineKind : int {
  kScanFromLinePrescan = 0,  // the prescan goes on from the line
  kScanFromLineHalt = 1,     // a halt scan of a limited stretch
};

// The argument of the scanner's ContinuePreScan.
enum PrescanDirection : int {
  kPrescanBackward = 0,
  kPrescanForward = 1,
};

// A preview line (or line count) as scanner lines of an aperture-card
// scanner: times the holder's reduction factor, truncated; a negative result
// gives 0, one past 32 bits the largest line.
std::uint32_t ScaledScannerLine(double factor, std::int64_t previewLines);

// Whether the holder's current scanner is an aperture-card scanner (naType 2).
bool IsCardScanner(CScanMachineBase& machine);

// Every view to the line, and the preview's line to its top.
void MovePreviewToLine(CScanMachineBase& machine, int line);

// The preview to `top`, then a halt scan of the part it shows: on
// aperture-card scanners from the scaled top line for the scaled height of
// the preview, on the others with start and count 0.
void HaltScanFromTopLine(CScanMachineBase& machine, int top);

// Keeps the option page's scan window (once) and, except on aperture-card
// scanners, replaces it with the part of the paper the preview shows: the
// top line is clamped so that the part lies on the paper, its height is at
// most the paper's length. Hands the window to the scanner, stores the top
// line as the machine's halt top line and returns it.
int StoreScanWindowPosition(CScanMachineBase& machine);

// Halts the prescan on the part the preview shows: the selection frame and
// the scroll bars are locked, the window stored, and a halt scan of that part
// requested (fromBackward nonzero: the preview first moves to the top line).
void GoHalt(CScanMachineBase& machine, int fromBackward);

// Moves the views to the parameter's line (every view when its all-views bit
// is set, else the preview alone) and continues the prescan from there.
void PositionAndContinuePrescan(CScanMachineBase& machine, std::intptr_t param);
