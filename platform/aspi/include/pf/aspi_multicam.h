// The emulated multi-camera colour scanner of the simulated bus: it speaks
// the command set of pf/multicam_protocol.h, so that the scanner library and
// the calibration above it run without hardware.
//
// The scanner's glass is scanWidth (1/1200 inch) wide and shows the
// background colour where no sheet lies. A test lays a sheet (a netpbm
// image of a given resolution) with its top-left corner at x, y (1/1200
// inch). A scan renders the set rectangle at the set resolution: each pixel
// averages the sheet pixels (or background) its footprint covers, then goes
// through the first 3x3 matrix of the working 54-byte block (value / 256,
// row by row), except on generation 5 between the calibration modes
// StartColourCalibration and StartVerification. A background read is one line
// of background through the same matrix.
//
// The working calibration (the matrix block and, by camera, the black and
// white point records) is loaded from the flash when a session opens and
// written into it by SAVE CALIBRATION; the flash is a file when a path is
// given, else it lives in memory.
//
// Operations run one at a time and advance one event per READ EVENT, so
// nothing depends on time. Faults can be scripted per command.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "pf/aspi_simbus.h"

namespace pf::aspi {

// The commands of the scanner as the command log names them.
enum class MulticamCommand {
  Unknown,
  Inquiry,
  TestUnitReady,
  Open,
  Close,
  GetAttribute,
  SetResolution,
  SetRect,
  SetImageFormat,
  SetBlur,
  GetRect,
  Initialize,
  Analyse,
  BasicCalibration,
  UnLoad,
  LightProfile,
  Stitch,
  Adjust,
  AdjustG5,
  CancelCalibration,
  ReadEvent,
  ReadBackground,
  UnAdjust,
  SaveGreyToneValues,
  IgnoreGreyToneValues,
  WriteBlackWhite,
  ReadMatrices,
  WriteMatrices,
  SaveCalibration,
  StartColourCalibration,
  StartVerification,
  EndVerification,
};

WNASPI32_API const char* MulticamCommandName(MulticamCommand command);
// The command a CDB carries.
WNASPI32_API MulticamCommand MulticamCommandOf(const Command& command);

enum class MulticamFault {
  None,
  Refuse,           // CHECK CONDITION, hardware error 4400
  ErrorEnd,         // a start is accepted; the operation ends with an error end
  NoEnd,            // a start is accepted; the operation never ends
  FlashWriteFails,  // SAVE CALIBRATION: medium error 0C00, the flash unchanged
  NoScanner,        // the command meets no device (selection time-out)
};

struct MulticamRgb {
  BYTE red = 0, green = 0, blue = 0;
  bool operator==(const MulticamRgb&) const = default;
};

struct MulticamSettings {
  int generation = 4;  // 4 or 5
  int cameras = 3;     // 2 to 4
  std::string level = "400";  // attribute 131
  int capability = 0;         // attribute 136
  int readBufferSize = 8192;  // attribute 46
  int backgroundDpi = 200;    // attribute 49
  // Width of the glass in 1/1200 inch; 0: 36.04 inches for up to three
  // cameras, 50 inches for four.
  LONG scanWidth = 0;
  MulticamRgb background{230, 230, 230};
  std::string flashPath;  // empty: the flash lives in memory

  LONG ScanWidth() const;
};

class WNASPI32_API EmulatedMulticamScanner : public Device {
 public:
  explicit EmulatedMulticamScanner(MulticamSettings settings = {});
  ~EmulatedMulticamScanner() override;

  const MulticamSettings& Settings() const;

  // Lays a sheet (PBM, PGM or PPM) of `dpi` dots per inch with its top-left
  // corner at x, y (1/1200 inch, 0 to 1200000); false with a message when
  // the image, the resolution or the place is not valid (the sheet before
  // stays). MoveSheet ignores a place outside that range.
  bool LaySheet(const std::string& path, int dpi, LONG x, LONG y, std::string& error);
  bool LaySheetImage(const std::vector<BYTE>& netpbm, int dpi, LONG x, LONG y, std::string& error);
  void MoveSheet(LONG x, LONG y);
  void RemoveSheet();
  bool HasSheet() const;

  // The next `times` commands of this kind meet the fault (-1: all of them;
  // MulticamFault::None clears it).
  void SetFault(MulticamCommand command, MulticamFault fault, int times = -1);
  // While false every command meets no device.
  void SetPresent(bool present);

  // The commands received, in order, without READ EVENT (Device::ClearLog
  // empties it).
  std::vector<MulticamCommand> CommandLog() const;

  // What the scanner holds now.
  bool SessionOpen() const;
  std::array<BYTE, 54> Matrices() const;  // the working block
  // The working black and white point record of a camera (from 0).
  std::optional<std::vector<BYTE>> BlackWhiteRecord(int camera) const;
  bool Unadjusted() const;
  bool MatrixBypassed() const;
  bool Running() const;  // an operation runs
  // How often an operation's effect was applied (it ended, or was superseded).
  int EffectsApplied(MulticamCommand operation) const;
  // The flash as the last save wrote it (empty before).
  std::vector<BYTE> Flash() const;

  // The default matrix block: three identity matrices.
  static std::array<BYTE, 54> IdentityMatrices();

 private:
  struct State;
  std::unique_ptr<State> state_;
  void RegisterHandlers();
};

}  // namespace pf::aspi
