/*
 * Runs the calibration wizard as a state machine: m_step holds the body that the next press of
 * Next runs, and DoStep calls it. A typical body turns the buttons off, runs a driver step to its
 * end, writes the four lines, sets m_step and turns the buttons on again; several bodies call the
 * following one directly, without waiting for Next. The platen flag, the scanner generation and
 * the engine's state choose the road. StartBody must come first, as it attaches the view to the
 * driver and saves the SCSI parameters that the finish, cancel and failure bodies restore.
 */
#include "dlg_calib_beg.h"

#include "calib_msg_codes.h"
#include "camera_order.h"
#include "tuner_resource.h"

namespace {

// Indexed by the value of CalibLine, as m_lines is, so the three orders must stay the same.
constexpr int kLineIds[] = {IDC_INFO_LINE1, IDC_INFO_LINE2, IDC_STATUS_LINE, IDC_ACTION_LINE};

}  // namespace

CDlgCalibBeg::CDlgCalibBeg(std::unique_ptr<CalibEngine> engine, CCalibMsg::Lookup lookup)
    : CDialog(IDD_DLGCALIBBEG), m_messages(std::move(lookup)), m_driver(std::move(engine)) {
  // The initial texts stand whatever the getters report.
  m_messages.GetTitleMsg(kMsgTitle, &m_title);
  m_messages.GetInfoMsg(kMsgWelcome1, &m_lines[0]);
  m_messages.GetInfoMsg(kMsgWelcome2, &m_lines[1]);
  m_messages.GetStatusMsg(kMsgWaitingForInput, &m_lines[2]);
  m_messages.GetActionMsg(kMsgClickNextToStart, &m_lines[3]);
}

BOOL CDlgCalibBeg::OnInitDialog() {
  CDialog::OnInitDialog();
  std::string caption;
  // Without the string the caption of the dialog template stays.
  if (m_messages.GetString(IDS_WIZARD_CAPTION, &caption)) SetWindowText(caption.c_str());
  SetDlgItemText(IDC_STEP_GROUP, m_title);
  for (int i = 0; i < 4; ++i) {
    if (!m_lines[i].IsEmpty()) SetDlgItemText(kLineIds[i], m_lines[i]);
  }
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_RETRY), FALSE);
  FocusNext();
  // StartBody runs on through ScannerInitBody and, on success, IntroductionBody, so the scanner
  // check is over before this method returns.
  DoStep(kStepStart);
  // FALSE tells the dialog manager that the focus was set here; TRUE would let it move the focus
  // to its default control.
  return FALSE;
}

BOOL CDlgCalibBeg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED && id == IDC_NEXT) {
    // The range also lets through numbers without a body, such as 7 or 13, which DoStep ignores.
    if ((m_step >= kStepStart && m_step <= kStepCancel) || m_step == kStepFailed) DoStep(m_step);
    return TRUE;
  }
  if (HIWORD(wParam) == BN_CLICKED && id == IDC_RETRY) {
    // Retry goes back to the scanner check from whichever step failed, so the calibration starts
    // over from there.
    m_step = kStepScannerInit;
    DoStep(kStepScannerInit);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// The wizard ends only through Finish or Cancel, so that a calibration is
// never left open behind a closed wizard.
void CDlgCalibBeg::OnOK() {}

// The cancel body runs while the window still exists, since it writes to the lines, and only then
// does the base class close the dialog.
void CDlgCalibBeg::OnCancel() {
  m_step = kStepCancel;
  DoStep(kStepCancel);
  CDialog::OnCancel();
}

void CDlgCalibBeg::ShowText(int id, const CString& text) {
  if (!m_hWnd) return;
  HWND item = ::GetDlgItem(m_hWnd, id);
  if (!item) return;
  ::SetWindowTextA(item, text);
  // The bodies run inside one command handler: the line is put on the
  // screen now, not when the loop runs again.
  ::InvalidateRect(item, nullptr, TRUE);
  ::UpdateWindow(item);
}

// When the getter reports FALSE its fallback text is thrown away and the line keeps what it showed
// before.
void CDlgCalibBeg::SetLineMsg(CalibLine line, int code) {
  CString text;
  BOOL found = FALSE;
  switch (line) {
    case CalibLine::kInfo1:
    case CalibLine::kInfo2: found = m_messages.GetInfoMsg(code, &text); break;
    case CalibLine::kStatus: found = m_messages.GetStatusMsg(code, &text); break;
    case CalibLine::kAction: found = m_messages.GetActionMsg(code, &text); break;
  }
  if (found) SetLineText(line, text);
}

// The text is stored before it is shown, so LineText also answers while there is no window and
// ShowText does nothing.
void CDlgCalibBeg::SetLineText(CalibLine line, const char* text) {
  const int index = static_cast<int>(line);
  m_lines[index] = text ? text : "";
  ShowText(kLineIds[index], m_lines[index]);
}

void CDlgCalibBeg::EnableButtons(bool retry, bool next, bool cancel) {
  if (!m_hWnd) return;
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_RETRY), retry);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_NEXT), next);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDCANCEL), cancel);
}

void CDlgCalibBeg::FocusNext() {
  if (m_hWnd) ::SetFocus(::GetDlgItem(m_hWnd, IDC_NEXT));
}

// Next is enabled before it gets the focus, because a disabled window cannot take it. The focus
// has to be set again since the button was disabled while the step ran.
void CDlgCalibBeg::AllOn() {
  EnableButtons(true, true, true);
  FocusNext();
}

// Leaves m_step alone: the bodies set it, and one that does not is repeated by the next press of
// Next.
void CDlgCalibBeg::DoStep(int step) {
  switch (step) {
    case kStepStart: StartBody(); break;
    case kStepIntroduction: IntroductionBody(); break;
    case kStepBasic: BasicBody(); break;
    case kStepPlatenInstruction: PlatenInstructionBody(); break;
    case kStepBasicWithPlaten: BasicWithPlatenBody(); break;
    case kStepLightProfile: LightProfileBody(); break;
    case kStepFirstGreyTone: FirstGreyToneBody(); break;
    case kStepGreyTone: GreyToneBody(); break;
    case kStepColourStart: ColourStartBody(); break;
    case kStepColour: ColourBody(); break;
    case kStepVerification: VerificationBody(); break;
    case kStepFinish: FinishBody(); break;
    case kStepScannerInit: ScannerInitBody(); break;
    case kStepCancel: CancelBody(); break;
    case kStepFailed: FailedBody(); break;
    default: break;
  }
}

void CDlgCalibBeg::ShowLines(int info1, int info2, int status, int action) {
  SetLineMsg(CalibLine::kInfo1, info1);
  SetLineMsg(CalibLine::kInfo2, info2);
  SetLineMsg(CalibLine::kStatus, status);
  SetLineMsg(CalibLine::kAction, action);
}

// With m_step at kStepFailed, Next, when enabled, runs FailedBody, while Retry returns to the
// scanner check.
void CDlgCalibBeg::BasicFailed(bool next) {
  m_step = kStepFailed;
  SetLineMsg(CalibLine::kStatus, kMsgBasicFailed);
  SetLineMsg(CalibLine::kAction, kMsgRetryOrCancel);
  EnableButtons(true, next, true);
}

void CDlgCalibBeg::StayOnStep(int status) {
  SetLineMsg(CalibLine::kStatus, status);
  SetLineMsg(CalibLine::kAction, kMsgPressNextToContinue);
  AllOn();
}

// m_generation must be set by now, which FirstGreyToneBody and GreyToneBody do on the way here.
// The camera count is read afresh from the driver. When the geometry has no row for the scanner
// the instruction is empty and the status line is cleared.
void CDlgCalibBeg::PromptCamera(int info1, int info2, int camera) {
  SetLineMsg(CalibLine::kInfo1, info1);
  SetLineMsg(CalibLine::kInfo2, info2);
  m_cameraCount = m_driver.CameraCount();
  m_camera = camera;
  SetLineText(CalibLine::kStatus, SheetInstruction(m_messages, m_generation, m_cameraCount, m_camera).c_str());
  SetLineMsg(CalibLine::kAction, kMsgPressNextToContinue);
  AllOn();
}

void CDlgCalibBeg::StartBody() {
  AllOff();
  m_step = kStepIntroduction;
  m_driver.Attach(this);
  // Comes before IntroductionBody sets the calibration parameter. Retry enters at ScannerInitBody,
  // so this call is not repeated after that.
  m_driver.SaveScsiParameters();
  SetLineMsg(CalibLine::kInfo1, kMsgCheckingScanner);
  SetLineMsg(CalibLine::kInfo2, kMsgPleaseWaitMoment);
  SetLineText(CalibLine::kStatus, "");
  SetLineText(CalibLine::kAction, "");
  EnableButtons(false, true, true);
  ScannerInitBody();
}

void CDlgCalibBeg::ScannerInitBody() {
  AllOff();
  // The scanner library is reached through the scanner library's own
  // transport: nothing of the SCSI transport is open here to close.
  if (m_driver.ScannerOpenMark()) m_driver.ClearScannerOpenMark();
  // Step 1 of the driver is the scanner check. On failure Next stays off, leaving Retry and
  // Cancel.
  if (!m_driver.RunStep(1)) {
    m_step = kStepFailed;
    SetLineMsg(CalibLine::kInfo2, kMsgCheckScannerRetry);
    SetLineMsg(CalibLine::kStatus, kMsgScannerNotConfirmed);
    SetLineMsg(CalibLine::kAction, kMsgClickRetryOrCancel);
    EnableButtons(true, false, true);
    return;
  }
  m_step = kStepIntroduction;
  // IntroductionBody writes its own status and action right after. Its status code 3062 is a
  // listed one, so if that string is missing this text stays on the line.
  SetLineMsg(CalibLine::kStatus, kMsgScannerReady);
  SetLineMsg(CalibLine::kAction, kMsgNextStartsBasic);
  EnableButtons(false, true, true);
  IntroductionBody();
}

void CDlgCalibBeg::IntroductionBody() {
  AllOff();
  m_driver.SetScsiParameters(kCalibrationScsiParameter);
  SetLineMsg(CalibLine::kInfo1, kMsgIntroFollowWizard);
  // With a platen the road is 4, 5, 6 and then grey tone or colour; without one it is 3 and then
  // 8, which leaves out the light profile.
  m_step = m_driver.PlatenFlag() ? kStepPlatenInstruction : kStepBasic;
  SetLineMsg(CalibLine::kInfo2, kMsgIntroSheetSupplied);
  SetLineMsg(CalibLine::kStatus, kMsgIntroSheetRequests);
  SetLineMsg(CalibLine::kAction, kMsgPressNextToStart);
  AllOn();
}

void CDlgCalibBeg::BasicBody() {
  AllOff();
  ShowLines(kMsgBasicRuns, kMsgBasicDuration, kMsgBasicRunsStatus, kMsgPleaseWait);
  if (!m_driver.RunStep(kStepBasic)) {
    BasicFailed(true);
    return;
  }
  m_step = kStepFirstGreyTone;
  ShowLines(kMsgBasicDoneInfo1, kMsgBasicDoneInfo2, kMsgBasicDoneStatus, kMsgPressNextToContinue);
  AllOn();
}

// Runs nothing on the driver: it only asks for the platen to be set, and the calibration waits for
// the next press of Next.
void CDlgCalibBeg::PlatenInstructionBody() {
  AllOff();
  ShowLines(kMsgPlatenUses, kMsgPlatenSet, kMsgPlatenDuration, kMsgPlatenAction);
  m_step = kStepBasicWithPlaten;
  AllOn();
}

void CDlgCalibBeg::BasicWithPlatenBody() {
  AllOff();
  if (!m_driver.RunStep(kStepBasicWithPlaten)) {
    BasicFailed(false);
    return;
  }
  m_step = kStepLightProfile;
  ShowLines(kMsgPlatenDone, kMsgPlatenDoneInfo2, kMsgPlatenRemove, kMsgPlatenDoneAction);
  AllOn();
}

void CDlgCalibBeg::LightProfileBody() {
  // Unlike the other measuring steps, this one leaves Cancel enabled while it runs.
  EnableButtons(false, false, true);
  ShowLines(kMsgLightProfileInfo1, kMsgLightProfileInfo2, kMsgLightProfileRuns, kMsgPleaseWait);
  if (!m_driver.RunStep(kStepLightProfile)) {
    BasicFailed(false);
    return;
  }
  // Up to generation 4 the engine must have moved on to grey tone by itself. From generation 5
  // there is no grey tone step, so the state is set to colour, which ColourStartBody tests for;
  // FirstGreyToneBody passes straight through to it.
  if (m_driver.Generation() <= 4) {
    m_step = EngineStateIs(PX_CAL_STATE_GRAYTONE) ? kStepFirstGreyTone : kStepFailed;
  } else {
    m_driver.SetState(PX_CAL_STATE_COLOR);
    m_step = kStepColourStart;
  }
  FirstGreyToneBody();
}

void CDlgCalibBeg::FirstGreyToneBody() {
  m_generation = m_driver.Generation();
  if (m_generation >= 5) {
    GreyToneBody();
    return;
  }
  AllOff();
  if (!EngineStateIs(PX_CAL_STATE_GRAYTONE)) {
    EnableButtons(true, false, true);
    return;
  }
  m_step = kStepGreyTone;
  PromptCamera(kMsgGreyToneCameras, kMsgGreyToneArrows, 1);
}

void CDlgCalibBeg::GreyToneBody() {
  m_generation = m_driver.Generation();
  if (m_generation >= 5) {
    ColourStartBody();
    return;
  }
  AllOff();
  SetLineMsg(CalibLine::kAction, kMsgPleaseWait);
  if (!m_driver.RunStep(kStepGreyTone)) {
    // Next measures the same camera again.
    StayOnStep(kMsgGreyToneSheetNotFound);
    return;
  }
  SetLineMsg(CalibLine::kAction, kMsgPressNextToContinue);
  const std::int32_t state = m_driver.EngineState();
  // The engine stays in the grey tone state while cameras remain. With three cameras and flags 1
  // (camera 1 done), the lowest one not done is camera 2.
  if (state == PX_CAL_STATE_GRAYTONE) {
    m_step = kStepGreyTone;
    PromptCamera(kMsgGreyToneCameras, kMsgGreyToneArrows,
                 LowestCameraNotDone(m_driver.FlagsCopy(), m_driver.CameraCount()));
    return;
  }
  if (state == PX_CAL_STATE_COLOR) {
    m_step = kStepColourStart;
    AllOn();
  }
  ColourStartBody();
}

void CDlgCalibBeg::ColourStartBody() {
  AllOff();
  if (!EngineStateIs(PX_CAL_STATE_COLOR)) {
    EnableButtons(true, false, true);
    ColourBody();
    return;
  }
  m_step = kStepColour;
  // Colour starts at the far end: with three cameras and flags 0 the first prompt is for camera 3,
  // and once bit 2 is set (flags 4) it is for camera 2.
  PromptCamera(kMsgColourRuns, kMsgColourRunsInfo2, HighestCameraNotDone(m_driver.FlagsCopy(), m_driver.CameraCount()));
  // Up to generation 4 the first colour run follows at once; from generation 5 it waits for Next.
  if (m_driver.Generation() <= 4) ColourBody();
}

void CDlgCalibBeg::ColourBody() {
  AllOff();
  if (!m_driver.RunStep(kStepColour)) {
    // Next runs the step again: the same camera's chart, or after a failure
    // past the charts the last camera's step, which the status line names.
    if (const char* failed = m_driver.FailedOperation()) {
      SetLineText(CalibLine::kStatus, failed);
      SetLineMsg(CalibLine::kAction, kMsgPressNextToContinue);
      AllOn();
    } else {
      StayOnStep(kMsgColourSheetNotFound);
    }
    return;
  }
  SetLineMsg(CalibLine::kAction, kMsgPressNextToContinue);
  // Still in the colour state means that another camera is due, so the step repeats with a new
  // prompt; any other state leads to verification.
  if (EngineStateIs(PX_CAL_STATE_COLOR)) {
    m_step = kStepColour;
    PromptCamera(kMsgColourRuns, kMsgColourRunsInfo2,
                 HighestCameraNotDone(m_driver.FlagsCopy(), m_driver.CameraCount()));
    return;
  }
  m_step = kStepVerification;
  StayOnStep(kMsgColourComplete);
  VerificationBody();
}

void CDlgCalibBeg::VerificationBody() {
  AllOff();
  ShowLines(kMsgVerifyScans, kMsgVerifyScansInfo2, kMsgVerifyScansStatus, kMsgPleaseWait);
  // m_step is still kStepVerification here, so a failure needs no change to it.
  if (!m_driver.RunStep(kStepVerification)) {
    // Next verifies again.
    ShowLines(kMsgVerifyFailed, kMsgVerifySetAgain, kMsgVerifyFailedStatus, kMsgPressNextToContinue);
    AllOn();
    return;
  }
  m_step = kStepFinish;
  SetLineText(CalibLine::kInfo1, "");
  SetLineText(CalibLine::kInfo2, "");
  SetLineMsg(CalibLine::kStatus, kMsgCalibrationComplete);
  SetLineMsg(CalibLine::kAction, kMsgClickFinish);
  // Only the renamed Next is left. It keeps its id, so a click still arrives in OnCommand and runs
  // FinishBody through m_step.
  EnableButtons(false, true, false);
  ShowText(IDC_NEXT, "&Finish");
  FocusNext();
}

void CDlgCalibBeg::FinishBody() {
  EnableButtons(true, true, false);
  m_driver.RestoreScsiParameters();
  m_step = kStepVerification;
  EndDialog(1);
}

// Writes literal texts, so these lines do not depend on the string table. The open mark is cleared
// only if the driver's cancel step succeeds.
void CDlgCalibBeg::CancelBody() {
  EnableButtons(true, false, false);
  m_driver.RestoreScsiParameters();
  SetLineText(CalibLine::kInfo1, "Cancelling");
  SetLineText(CalibLine::kInfo2, " ");
  SetLineText(CalibLine::kStatus, "Cancelling...");
  SetLineText(CalibLine::kAction, "Please wait.");
  // Nothing of the SCSI transport was opened on this road: the mark is
  // only cleared.
  if (m_driver.RunStep(kStepCancel) && m_driver.ScannerOpenMark()) m_driver.ClearScannerOpenMark();
}

// Reached by Next after a failed BasicBody, the one caller that leaves Next enabled on failure.
// The dialog stays open with m_step unchanged, and Retry can start again from the scanner check.
void CDlgCalibBeg::FailedBody() {
  EnableButtons(true, false, false);
  m_driver.RestoreScsiParameters();
  ShowLines(kMsgCalibrationFailed, kMsgCalibrationFailedInfo2, kMsgCancelling, kMsgRetryOrCancel);
  m_driver.RunStep(kStepCancel);
}
