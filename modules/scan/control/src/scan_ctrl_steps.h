// What the control keeps while the pre-steps of an automatic scan run: the
// progress window of the running pre-step (its bar moved by the lines the
// read thread counts) and the black-and-white point dialog that the
// black-and-white point pre-step opens, with the scan's option-set values
// put aside while a measuring pass runs.
#pragma once

#include <memory>

#include "basekit_value.h"
#include "black_white_point_owner.h"
#include "scan_progress.h"

class CScanCtrl;
class CScanProgressDlg;
class CBlackWhitePointDlg;

class CScanCtrlSteps : private CScanProgressOwner, private IBlackWhitePointOwner {
 public:
  explicit CScanCtrlSteps(CScanCtrl& ctrl);
  ~CScanCtrlSteps() override;
  CScanCtrlSteps(const CScanCtrlSteps&) = delete;
  CScanCtrlSteps& operator=(const CScanCtrlSteps&) = delete;

  CScanProgress& Progress() { return m_progress; }
  CScanProgressDlg* GetProgressWindow() const { return m_pProgressDlg.get(); }

  // Opens the black-and-white point dialog over the preview with the
  // detector's histograms of 256 entries each (an open one is closed first).
  bool OpenBlackWhitePointDialog(const std::int64_t* red, const std::int64_t* green, const std::int64_t* blue);
  CBlackWhitePointDlg* GetBlackWhitePointDialog() const { return m_pBwDlg.get(); }
  // Destroys the dialog; the state of its scale check box is kept as the
  // preference "Logarithmic B/W point histogram" and returned (-1 without a
  // dialog).
  int DestroyBlackWhitePointDialog();

  // The scan's resolution and window length while the alignment pre-step
  // runs with its own.
  void KeepScanWindow(int resolution, const CXValue& length) {
    m_keptResolution = resolution;
    m_keptLength = length;
    m_kept = true;
  }
  bool TakeKeptScanWindow(int& resolution, CXValue& length);

 private:
  // CScanProgressOwner.
  bool CreateProgressWindow(int stringId, int range) override;
  void StepProgressWindow(int lines) override;
  void DestroyProgressWindow() override;
  void EnableControlWindow(bool enable) override;
  // IBlackWhitePointOwner.
  CWnd* OwnerWindow() override;
  int CurrentScannerAttribute(const CSNumericAttribute& attribute) override;
  CSRGBOptionSet* CurrentRgbOptionSet() override;
  void FinishBlackWhitePoint() override;

  CScanCtrl& m_ctrl;
  CScanProgress m_progress{*this};
  std::unique_ptr<CScanProgressDlg> m_pProgressDlg;
  std::unique_ptr<CBlackWhitePointDlg> m_pBwDlg;
  bool m_kept = false;
  int m_keptResolution = 0;
  CXValue m_keptLength;
};
