// The calibration wizard's link to the calibration engine: finds the
// scanner, creates and starts the calibration object, runs one engine step
// per wizard step, keeps copies of what the engine reports, turns the
// engine's progress callbacks into wizard texts and saves, sets and
// restores the SCSI transport parameters.
//
// One calibration at a time per process: the engine's callbacks reach the
// driver made current by Attach. A driver stops being current before it
// destroys its calibration object, so texts that the destruction sends are
// dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "calib_engine.h"
#include "calib_wizard_view.h"

// The smallest read buffer the driver gives the scanner library.
constexpr std::int32_t kMinReadBufferSize = 131072;
// The SCSI parameter word the wizard sets for the calibration.
constexpr int kCalibrationScsiParameter = 900000;
// From this fit iteration on the status line counts the iterations.
constexpr std::int32_t kCountedIteration = 300;

// The words of the monitor user block: the start code after the first
// step, the flags before each camera run and a constant mark. Written for
// the engine, never read back.
struct CalibMonitorBlock {
  std::int32_t startCode = 0;
  std::int32_t flags = 0;
  std::int32_t mark = 1233;
};

// Start codes of the monitor user block.
enum CalibStartCode : std::int32_t {
  kStartWithoutReference = 3,
  kStartWithReference = 4,
  kStartVerified = 15,
};

class CalibDriver {
 public:
  explicit CalibDriver(std::unique_ptr<CalibEngine> engine);
  ~CalibDriver();
  CalibDriver(const CalibDriver&) = delete;
  CalibDriver& operator=(const CalibDriver&) = delete;

  // Makes this driver current and sends its texts to `view`; 0 for none.
  int Attach(CalibWizardView* view);
  void MakeCurrent();
  static CalibDriver* Current();

  // Step 1: finds the scanner, creates and starts the calibration object.
  int SearchAndOpen();
  // Prepares the report of the object's error word (written to the
  // debugger output; no dialog is shown); 1.
  int ReportError(std::int32_t startCode);
  // One wizard step against the engine: 1 success, 0 failure.
  int RunStep(int step);

  int BasicStatus();
  int SetBasicStatus(int value);
  std::int32_t EngineState();
  std::int32_t SetState(std::int32_t state);

  int ReadScsiParameters(void* address);
  int SaveScsiParameters();
  int SetScsiParameters(int value);
  int RestoreScsiParameters();

  int GetScannerHandle(std::int32_t* handle) const;
  int SetScannerHandle(std::int32_t handle);
  int CameraInRange(int camera, int flag) const { return flag != 0 && CameraInRange(camera); }
  int CameraInRange(int camera) const { return camera >= 0 && camera <= m_cameraCount; }
  std::int32_t Generation();
  int SetGeneration(std::int32_t generation);
  int SkipBasic(int value);
  int SkipColour(int value);
  int SkipGreyTone(int value);

  // What the wizard reads directly.
  bool ScannerOpenMark() const { return m_scannerOpen; }
  void ClearScannerOpenMark() { m_scannerOpen = false; }
  bool PlatenFlag() const { return m_platen; }
  int CameraCount() const { return m_cameraCount; }
  std::int32_t FlagsCopy() const { return m_flags; }
  std::int32_t StateCopy() const { return m_state; }
  int CurrentCamera() const { return m_camera; }
  // What the wizard tells the operator of the last step's failure when
  // the engine named the operation after the charts that failed (the
  // colour matrix fit, its write into the scanner, the flash write); null
  // when the engine named none (a chart not found).
  const char* FailedOperation() const { return m_failedOperation; }
  // The chart file handed to the engine by the last search.
  const std::string& ChartPath() const { return m_chartPath; }

  // The engine's callbacks.
  static std::int32_t Monitor(PXHANDLE object, std::int32_t code, PxParam parameter, PxParam user);
  static std::int32_t PrintMessage(PxParam user, const char* text);
  // Status message of a scanner event kind.
  static int EventMessage(std::int32_t kind);

 private:
  void Status(int code);
  void Action(int code);
  void Line(CalibLine line, int code);
  void Buttons(bool retry, bool next, bool cancel);
  void RefreshCopies();
  int FailStep();
  int RunCamera(int camera);
  // Keeps what a text of the engine says of a failed operation.
  void NoteEngineText(const char* text);

  std::unique_ptr<CalibEngine> m_engine;
  CalibWizardView* m_view = nullptr;
  bool m_scannerOpen = false;
  bool m_platen = false;
  std::int32_t m_state = 0;
  std::int32_t m_flags = 0;
  int m_cameraCount = 2;
  std::int32_t m_generation = 0;
  int m_camera = 0;
  std::int32_t m_scannerHandle = 0;
  std::int32_t m_readBufferSize = 0;
  int m_savedScsi = 0;
  int m_basicStatus = 0;
  int m_skipBasic = 0;
  int m_skipGreyTone = 0;
  int m_skipColour = 0;
  std::string m_chartPath;
  const char* m_failedOperation = nullptr;
};
