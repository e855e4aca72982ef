// The scanner calibration wizard: a modal dialog of four text lines and the
// buttons Retry, Next and Cancel that walks the operator through the
// calibration of a multi-camera scanner, one step body per press of Next,
// through its calibration driver.
#pragma once

#include <memory>
#include <string>

#include "calib_driver.h"
#include "calib_msg.h"
#include "calib_wizard_view.h"
#include "pf/afxwin.h"

// The wizard's steps: the body that the next press of Next runs.
enum CalibWizardStep : int {
  kStepStart = 1,
  kStepIntroduction = 2,
  kStepBasic = 3,
  kStepPlatenInstruction = 4,
  kStepBasicWithPlaten = 5,
  kStepLightProfile = 6,
  kStepFirstGreyTone = 8,
  kStepGreyTone = 9,
  kStepColourStart = 10,
  kStepColour = 11,
  kStepVerification = 12,
  kStepFinish = 15,
  kStepScannerInit = 16,
  kStepCancel = 17,
  kStepFailed = 19,
};

class CDlgCalibBeg : public CDialog, public CalibWizardView {
 public:
  // The wizard over `engine`, with its texts read through `lookup` (tuner's
  // string table when empty). The initial texts are read here, before the
  // dialog opens.
  explicit CDlgCalibBeg(std::unique_ptr<CalibEngine> engine, CCalibMsg::Lookup lookup = {});

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;

  // Runs the body of `step` (and those it continues with).
  void DoStep(int step);

  // CalibWizardView.
  void SetLineMsg(CalibLine line, int code) override;
  void SetLineText(CalibLine line, const char* text) override;
  void EnableButtons(bool retry, bool next, bool cancel) override;
  HWND OwnerWindow() override { return m_hWnd; }

  int CurrentStep() const { return m_step; }
  CalibDriver& Driver() { return m_driver; }
  const CString& LineText(CalibLine line) const { return m_lines[static_cast<int>(line)]; }

 private:
  void AllOff() { EnableButtons(false, false, false); }
  void AllOn();
  void FocusNext();
  // The four lines from message codes.
  void ShowLines(int info1, int info2, int status, int action);
  // A failed basic calibration: step 19, Retry and Cancel (and Next when
  // `next`).
  void BasicFailed(bool next);
  // A failed camera step that Next repeats.
  void StayOnStep(int status);
  // The prompt to lay the chart for `camera`.
  void PromptCamera(int info1, int info2, int camera);
  void ShowText(int id, const CString& text);
  bool EngineStateIs(std::int32_t state) { return m_driver.EngineState() == state; }

  void StartBody();
  void ScannerInitBody();
  void IntroductionBody();
  void BasicBody();
  void PlatenInstructionBody();
  void BasicWithPlatenBody();
  void LightProfileBody();
  void FirstGreyToneBody();
  void GreyToneBody();
  void ColourStartBody();
  void ColourBody();
  void VerificationBody();
  void FinishBody();
  void CancelBody();
  void FailedBody();

  CCalibMsg m_messages;
  CalibDriver m_driver;
  int m_step = kStepStart;
  int m_cameraCount = 2;
  int m_camera = 1;
  int m_generation = 0;
  CString m_title;
  CString m_lines[4];
};
