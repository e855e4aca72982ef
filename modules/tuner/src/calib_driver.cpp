/*
 * Runs a calibration engine through numbered wizard steps and turns its callbacks into wizard
 * texts. RunStep chooses the engine calls: step 1 finds a scanner, creates and starts the
 * calibration object and copies its camera count, flags and state, and later steps run the engine
 * on and renew those copies. The callbacks are static and reach their driver through g_current, so
 * a driver must be attached before a run whose texts the wizard should show. A failed engine run
 * writes the engine's error word to the debugger output and makes the step answer 0.
 */
#include "calib_driver.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "calib_msg_codes.h"
#include "camera_order.h"
#include "pf/debug_output.h"
#include "pf/path.h"
#include "pf/ui.h"
#include "scsilink.h"

namespace {

// The process-wide state of the driver: the current driver and the block
// whose address the engine gets as its monitor user value.
CalibDriver* g_current = nullptr;
// The engine is given this block's address in Create, so the block has to outlive the calibration
// object; static storage ensures that.
CalibMonitorBlock g_block;

constexpr const char* kChartFile = "IT8DATA.IT8";
constexpr const char* kLogFile = "Calib.Log";
constexpr const char* kErrorTitle = "Calibration Wizard";
// The id with which IterateScanners says that there is no further scanner.
constexpr std::int32_t kNoScanner = -1;
constexpr std::int32_t kAttributePresent = 0;

// The engine's fixed texts of a colour step that failed after its charts
// were measured, and what the wizard says of each.
struct FailedOperationText {
  const char* engine;
  const char* wizard;
};
// NoteEngineText compares whole strings, so the engine texts must match to the last dash and
// exclamation mark.
constexpr FailedOperationText kFailedOperations[] = {
    {"Color Matrix failed!", "The colour matrix could not be computed from the measured charts."},
    {"xx-----Set Matrix failed-----xx", "The colour matrix could not be written into the scanner."},
    {"Err_oxScan_SaveCalibration", "The calibration could not be saved in the scanner's flash memory."},
};

void WriteDebugLine(const char* text) {
  std::string line = text ? text : "";
  line += "\n";
  OutputDebugStringA(line.c_str());
}

}  // namespace

// The driver owns the engine and calls it without a null check, so `engine` must not be null.
CalibDriver::CalibDriver(std::unique_ptr<CalibEngine> engine) : m_engine(std::move(engine)) {}

// g_current is cleared only if it is this driver, so another one made current since then goes on
// receiving its callbacks.
CalibDriver::~CalibDriver() {
  // Texts that the object's destruction sends have no wizard to go to.
  if (g_current == this) g_current = nullptr;
  m_engine->Destroy();
}

// A null view is refused before anything changes: the current driver and the earlier view both
// stay.
int CalibDriver::Attach(CalibWizardView* view) {
  if (!view) return 0;
  g_current = this;
  m_view = view;
  return 1;
}

void CalibDriver::MakeCurrent() { g_current = this; }

CalibDriver* CalibDriver::Current() { return g_current; }

// Without a view the text is dropped, so steps can also run before Attach.
void CalibDriver::Line(CalibLine line, int code) {
  if (m_view) m_view->SetLineMsg(line, code);
}
void CalibDriver::Status(int code) { Line(CalibLine::kStatus, code); }
void CalibDriver::Action(int code) { Line(CalibLine::kAction, code); }
void CalibDriver::Buttons(bool retry, bool next, bool cancel) {
  if (m_view) m_view->EnableButtons(retry, next, cancel);
}

// Finds the first scanner that reports itself present, then creates, starts and runs the
// calibration object. Each failure enables Retry and Cancel but not Next and answers 0; success
// enables all three.
int CalibDriver::SearchAndOpen() {
  Status(kMsgCheckingScanner);
  Action(kMsgPleaseWaitMoment);
  // Set before the search, so it also holds after a failed one until ClearScannerOpenMark. While
  // it is set, Generation asks the engine instead of answering its copy.
  m_scannerOpen = true;
  // A new search replaces the object of an earlier one, which would
  // otherwise keep the scanner, its record files and its callback.
  m_engine->Destroy();

  // 1 begins the enumeration and 0 below continues it. No id at this first call is reported as a
  // failed initialization; running out of ids later means that scanners were listed but none was
  // present.
  std::int32_t id = m_engine->IterateScanners(1);
  if (id == kNoScanner) {
    Line(CalibLine::kInfo1, kMsgInitFailed);
    Line(CalibLine::kInfo2, kMsgCheckScannerRetry);
    Status(kMsgScannerNotConfirmed);
    Action(kMsgClickRetryOrCancel);
    Buttons(true, false, true);
    return 0;
  }
  Status(kMsgExaminingScanner);
  bool found = m_engine->ScannerAttribute(id, kAttributePresent) != 0;
  while (!found) {
    Status(kMsgCheckingScanner);
    Action(kMsgPleaseWaitMoment);
    id = m_engine->IterateScanners(0);
    if (id == kNoScanner) break;
    Status(kMsgExaminingScanner);
    Action(kMsgPleaseWaitMoment);
    found = m_engine->ScannerAttribute(id, kAttributePresent) != 0;
  }
  if (!found) {
    Line(CalibLine::kInfo1, kMsgScannerNotFound);
    // Clears the retry hint that an earlier search may have left on this line.
    if (m_view) m_view->SetLineText(CalibLine::kInfo2, "");
    Status(kMsgScannerNotConfirmed);
    Action(kMsgClickRetryOrCancel);
    Buttons(true, false, true);
    return 0;
  }

  Status(kMsgCheckingScanner);
  Action(kMsgPleaseWaitMoment);
  m_engine->Create(id, &CalibDriver::Monitor, reinterpret_cast<PxParam>(&g_block));
  m_engine->GetScannerHandle(&m_scannerHandle);
  m_engine->SetDebug(&CalibDriver::PrintMessage, 0);
  // The chart lies in the working directory the host set; its name is
  // matched without regard to case.
  m_chartPath = PfFindFileNoCase("", kChartFile);
  // If no file is found the plain name is used, so the engine is never handed an empty path.
  if (m_chartPath.empty()) m_chartPath = kChartFile;

  Status(kMsgCheckingScanner);
  Action(kMsgPleaseWaitMoment);
  if (!m_engine->StartCalibration(m_chartPath.c_str())) {
    ReportError(g_block.startCode);
    Buttons(true, false, true);
    return 0;
  }
  Status(kMsgCheckingScanner);
  Action(kMsgPleaseWaitMoment);
  if (!m_engine->RunCalibration()) {
    ReportError(g_block.startCode);
    Buttons(true, false, true);
    return 0;
  }

  m_engine->GetScannerHandle(&m_scannerHandle);
  const std::int32_t state = m_engine->GetCalibrationState();
  // With the reference state the platen flag is set and the start code is 4; with the grey tone
  // start it is cleared and the code is 3. Any other state leaves both as they were.
  if (state == PX_CAL_STATE_BASIC_REFERENCE || state == PX_CAL_STATE_GRAYTONE_START) {
    Status(kMsgScannerReady);
    Action(kMsgNextStartsBasic);
    m_platen = state == PX_CAL_STATE_BASIC_REFERENCE;
    g_block.startCode = m_platen ? kStartWithReference : kStartWithoutReference;
  }
  m_cameraCount = m_engine->Information(PX_INFO_CAMERA_COUNT);
  m_flags = m_engine->GetCalibrationFlags();
  m_state = m_engine->GetCalibrationState();
  m_readBufferSize = m_engine->Information(PX_INFO_READ_BUFFER_SIZE);
  // The library's own size is raised to the minimum but never lowered: 65536 becomes 131072, while
  // 262144 stays.
  m_engine->SetScannerBufferSize(std::max(kMinReadBufferSize, m_readBufferSize));
  Buttons(true, true, true);
  return 1;
}

// The argument is not used; the number comes from the engine's error word, padded to four digits,
// so 57 is written as 0057. The answer is 1 even though a failure is reported, so callers must
// return their own 0.
int CalibDriver::ReportError(std::int32_t) {
  const std::uint32_t word = m_engine->ErrorWord();
  char code[64];
  std::snprintf(code, sizeof code, "Low level Error code : %04d", static_cast<int>(word));
  WriteDebugLine(kErrorTitle);
  WriteDebugLine(code);
  return 1;
}

int CalibDriver::FailStep() {
  ReportError(g_block.startCode);
  return 0;
}

void CalibDriver::RefreshCopies() {
  m_cameraCount = m_engine->Information(PX_INFO_CAMERA_COUNT);
  m_flags = m_engine->GetCalibrationFlags();
  m_state = m_engine->GetCalibrationState();
}

// The flags and the camera have to be set before the run that uses them. m_camera is kept so that
// step 11 can repeat this camera; after a failed run the state and flags copies stay as they were.
int CalibDriver::RunCamera(int camera) {
  m_camera = camera;
  g_block.flags = m_flags;
  m_engine->SetCurrentCamera(camera);
  if (!m_engine->RunCalibration()) return FailStep();
  m_state = m_engine->GetCalibrationState();
  m_flags = m_engine->GetCalibrationFlags();
  return 1;
}

// Both callbacks pass their texts here. A text without a match leaves an earlier match standing,
// so the reason survives whatever the engine says afterwards.
void CalibDriver::NoteEngineText(const char* text) {
  if (!text) return;
  for (const FailedOperationText& failed : kFailedOperations) {
    if (std::strcmp(text, failed.engine) == 0) m_failedOperation = failed.wizard;
  }
}

int CalibDriver::RunStep(int step) {
  // Forgets the previous step's reason, so FailedOperation speaks only of this step.
  m_failedOperation = nullptr;
  switch (step) {
    case 1:
      return SearchAndOpen();
    case 3:
      // In any other state there is nothing to do here, and the step counts as done without an
      // engine call.
      if (EngineState() != PX_CAL_STATE_GRAYTONE_START) return 1;
      if (!m_engine->RunCalibration()) return FailStep();
      m_state = m_engine->GetCalibrationState();
      if (m_state == PX_CAL_STATE_GRAYTONE || m_state == PX_CAL_STATE_COLOR) m_flags = m_engine->GetCalibrationFlags();
      return 1;
    case 5:
      if (m_skipBasic) return 1;
      if (EngineState() != PX_CAL_STATE_BASIC_REFERENCE) return 1;
      if (!m_engine->RunCalibration()) return FailStep();
      // A run that succeeds is not enough: the engine must also have moved on to the light
      // profile, otherwise the step fails with a message box.
      if (EngineState() != PX_CAL_STATE_LIGHT_PROFILE) {
        ReportError(g_block.startCode);
        MessageBoxA(m_view ? m_view->OwnerWindow() : nullptr, "Error occured Linearizing Color Platen", nullptr,
                    MB_OK);
        return 0;
      }
      return 1;
    case 6:
      if (m_skipBasic) return 1;
      if (!m_engine->RunCalibration()) return FailStep();
      m_state = m_engine->GetCalibrationState();
      // Reaching the colour state directly from the basic steps also sets the platen flag.
      if (m_state == PX_CAL_STATE_COLOR) m_platen = true;
      if (m_state == PX_CAL_STATE_GRAYTONE || m_state == PX_CAL_STATE_COLOR) m_flags = m_engine->GetCalibrationFlags();
      return 1;
    case 9:
      RefreshCopies();
      m_generation = m_engine->Information(PX_INFO_GENERATION);
      // From generation 5 on no camera is run in this step. Only the driver's copy of the state
      // becomes colour; the engine's own state is not set, and the next RefreshCopies reads it
      // again.
      if (m_generation > 4) {
        m_platen = true;
        m_state = PX_CAL_STATE_COLOR;
        return 1;
      }
      // Grey tone takes the lowest camera still open, while colour below takes the highest. In any
      // other state the step falls through and is handled like step 11.
      if (m_state == PX_CAL_STATE_GRAYTONE) return RunCamera(LowestCameraNotDone(m_flags, m_cameraCount));
      [[fallthrough]];
    case 11: {
      RefreshCopies();
      if (m_state != PX_CAL_STATE_COLOR) return 1;
      // Every camera measured and the engine still in the colour state: the
      // fit, the matrix or the flash write after the last chart failed.
      // That camera's step runs again, over its chart where it lies.
      const int camera = HighestCameraNotDone(m_flags, m_cameraCount);
      return RunCamera(camera != 0 ? camera : m_camera);
    }
    case 12:
      // Cleared before the run, so the log file written afterwards holds the lines of this run
      // alone.
      m_engine->ClearLog();
      if (!m_engine->RunCalibration()) return FailStep();
      m_engine->CreateLogFile(kLogFile);
      g_block.startCode = kStartVerified;
      return 1;
    case 13:
      RefreshCopies();
      return 1;
    case 17:
      m_engine->CancelCalibration();
      return 1;
    case 2:
    case 4:
    case 7:
    case 14:
    case 15:
    case 18:
    case 19:
      return 1;
    // Steps without engine work are listed above and succeed; numbers with no case, such as 8, 10
    // and 16, fail.
    default:
      return 0;
  }
}

// A stored status of 1 overrides the engine. Any other stored value is ignored and the answer
// follows the engine's state, with 101 for states that have no number here.
int CalibDriver::BasicStatus() {
  if (m_basicStatus == 1) return 1;
  switch (EngineState()) {
    case PX_CAL_STATE_BASIC: return 2;
    case PX_CAL_STATE_BASIC_REFERENCE: return 4;
    case PX_CAL_STATE_LIGHT_PROFILE: return 5;
    default: return 101;
  }
}

int CalibDriver::SetBasicStatus(int value) {
  m_basicStatus = value;
  return 1;
}

std::int32_t CalibDriver::EngineState() { return m_engine->GetCalibrationState(); }

// Sets the copy and the engine together so that they cannot drift apart; the answer is the value
// asked for, not one read back.
std::int32_t CalibDriver::SetState(std::int32_t state) {
  m_state = state;
  m_engine->SetCalibrationState(state);
  return state;
}

// `address` must have room for what the library writes; SaveScsiParameters passes an int.
int CalibDriver::ReadScsiParameters(void* address) {
  if (!address) return 0;
  scanGetScsiParameters(address);
  return 1;
}

int CalibDriver::SaveScsiParameters() {
  scanGetScsiParameters(&m_savedScsi);
  return 1;
}

int CalibDriver::SetScsiParameters(int value) {
  scanSetScsiParameters(value);
  return 1;
}

// Needs an earlier SaveScsiParameters, since the saved word starts as 0 and is written as it
// stands.
int CalibDriver::RestoreScsiParameters() {
  scanSetScsiParameters(m_savedScsi);
  return 1;
}

int CalibDriver::GetScannerHandle(std::int32_t* handle) const {
  if (handle) *handle = m_scannerHandle;
  return 1;
}

int CalibDriver::SetScannerHandle(std::int32_t handle) {
  m_scannerHandle = handle;
  return 1;
}

std::int32_t CalibDriver::Generation() {
  if (m_scannerOpen) m_generation = m_engine->Information(PX_INFO_GENERATION);
  return m_generation;
}

int CalibDriver::SetGeneration(std::int32_t generation) {
  m_generation = generation;
  return 1;
}

// A non-zero value tells the engine and also makes steps 5 and 6 succeed without a run. Zero
// resets only the driver's mark; the engine is not told.
int CalibDriver::SkipBasic(int value) {
  m_skipBasic = value;
  if (value) m_engine->SkipBasic();
  return m_skipBasic;
}

int CalibDriver::SkipColour(int value) {
  m_skipColour = value;
  if (value) m_engine->SkipColor();
  return m_skipColour;
}

int CalibDriver::SkipGreyTone(int value) {
  m_skipGreyTone = value;
  if (value) m_engine->SkipGraytone();
  return m_skipGreyTone;
}

// Kind 7 has no text of its own and gets the unknown event message, as does the -1 that Monitor
// passes for a missing record.
int CalibDriver::EventMessage(std::int32_t kind) {
  switch (kind) {
    case 0: return kMsgFetchingImage;
    case 1: return kMsgWarmingUp;
    case 2: return kMsgCalculating;
    case 3: return kMsgLoadingSheet;
    case 4: return kMsgScanningSheet;
    case 5: return kMsgCancellingEvent;
    case 6: return kMsgEjectingSheet;
    case 8: return kMsgErrorEvent;
    case 9: return kMsgCalibrating;
    case 10: return kMsgStarting;
    case 11: return kMsgStopping;
    default: return kMsgUnknownEvent;
  }
}

// The object handle and the user value are ignored; the driver comes from g_current. The answer is
// 0 only for an event that arrives while no driver is current.
std::int32_t CalibDriver::Monitor(PXHANDLE, std::int32_t code, PxParam parameter, PxParam) {
  CalibDriver* driver = g_current;
  switch (code) {
    case PX_MONITOR_EVENT: {
      if (!driver) return 0;
      // The event record begins with its kind.
      const auto* event = reinterpret_cast<const std::int32_t*>(parameter);
      driver->Status(EventMessage(event ? *event : -1));
      driver->Action(kMsgPleaseWaitMoment);
      return 1;
    }
    // Engine messages reach the debugger output even when no driver is current.
    case PX_MONITOR_MESSAGE:
      WriteDebugLine(reinterpret_cast<const char*>(parameter));
      if (driver) driver->NoteEngineText(reinterpret_cast<const char*>(parameter));
      return 1;
    case PX_MONITOR_FIT_ITERATION:
      if (!driver) return 1;
      // Iteration 299 still shows the finishing texts; 300 is the first to be counted, as
      // "Calculating, iteration 0300".
      if (parameter >= kCountedIteration) {
        char text[64];
        std::snprintf(text, sizeof text, "Calculating, iteration %04d", static_cast<int>(parameter));
        if (driver->m_view) driver->m_view->SetLineText(CalibLine::kStatus, text);
      } else {
        driver->Line(CalibLine::kInfo1, kMsgFinishing);
        driver->Line(CalibLine::kInfo2, kMsgKeepSheet);
      }
      driver->Action(kMsgPleaseWaitMoment);
      return 1;
    default:
      return 1;
  }
}

// A null text gives an empty debugger line and is then ignored by NoteEngineText.
std::int32_t CalibDriver::PrintMessage(PxParam, const char* text) {
  WriteDebugLine(text);
  if (g_current) g_current->NoteEngineText(text);
  return 1;
}
