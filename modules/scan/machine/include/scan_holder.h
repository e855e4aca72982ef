// Everything the scan machine's actions share for one scanner and one job:
// the current scanner, the control's views and option page, the output, the
// job's resolution and scale, and the small pieces of state that one action
// leaves for the next (follow-up event, error state, forward flag, age of the
// last adjustment warning). The control fills it; it also shows and hides the
// wait window that some actions put up.
//
// Everything is set and read on the control's window thread, where events
// are processed; only the output device is read by the read thread too, so
// it is kept in an atomic pointer.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "basekit_objects.h"
#include "basekit_value.h"
#include "pf/afxwin.h"
#include "pf/cstring.h"
#include "scan_seam_error_box.h"
#include "scan_seam_option_page.h"
#include "scan_seam_view_set.h"
#include "scan_seam_wait_window.h"
#include "x_action.h"

class CFOutputDevice;
class CScannerEntry;
class CSScannerInterface;

class CScanHolder : public CXActionEnvironment {
 public:
  // The defaults: resolution 100 dpi, reduction factor 1.0, scroll window id
  // -1, follow-up event "[Nil]" (-1); the real wait window and error box.
  CScanHolder();
  // Closes a wait window that is still open; deletes nothing else.
  ~CScanHolder() override;

  void SetShortAppName(const CString& name) { m_shortAppName = name; }
  const CString& GetShortAppName() const { return m_shortAppName; }
  void SetLongAppName(const CString& name) { m_longAppName = name; }
  const CString& GetLongAppName() const { return m_longAppName; }

  void SetScrollWindowId(int id) { m_scrollWindowId = id; }
  int GetScrollWindowId() const { return m_scrollWindowId; }
  void SetSecondSideWindowId(int id) { m_secondSideWindowId = id; }
  int GetSecondSideWindowId() const { return m_secondSideWindowId; }

  // The current option page of the scan panel; not owned.
  void SetOptionSetHolder(CScanOptionPageSeam* page) { m_pOptionSetHolder = page; }
  CScanOptionPageSeam* GetOptionSetHolder() const { return m_pOptionSetHolder; }

  // The parent of the wait window; not owned.
  void SetControl(CWnd* control) { m_pControl = control; }

  void SetScanResolution(int dpi) { m_scanResolution = dpi; }
  int GetScanResolution() const { return m_scanResolution; }

  void SetCurrentItem(CScannerEntry* item) { m_pCurrentItem = item; }
  CScannerEntry* GetCurrentItem() const { return m_pCurrentItem; }
  // The current item's scanner; null without a current item.
  CSScannerInterface* GetCurrentInterface() const;

  // The control's views; not owned.
  void SetPreviewGlue(CScanViewSetSeam* views) { m_pPreviewGlue = views; }
  CScanViewSetSeam* GetPreviewGlue() const { return m_pPreviewGlue; }

  // Where scanned lines go; read by the read thread too. Returns `device`.
  CFOutputDevice* SetOutputDevice(CFOutputDevice* device);
  CFOutputDevice* GetOutputDevice() const { return m_pOutputDevice.load(); }

  // The event an action sends when the current step ends.
  void SetFollowUpEvent(const CXStringEnum& event) { m_followUpEvent = event; }
  CXStringEnum GetFollowUpEvent() const { return m_followUpEvent; }

  // The state in which the last scanner error came.
  void SetErrorState(const CXStringEnumData& state) { m_errorState = state; }
  CXStringEnumData GetErrorState() const { return m_errorState; }

  void SetMeasure(const CXValue& measure) { m_measure = measure; }
  // The member itself: a change through it is seen by the next reader.
  CXValue& GetMeasure() { return m_measure; }

  // 1 while the actions that would continue the prescan go forward instead.
  void SetForwardFlag(int flag) { m_forwardFlag = flag; }
  int GetForwardFlag() const { return m_forwardFlag; }

  // Aperture-card scanners: preview lines times this are scanner lines.
  void SetReductionFactor(double factor) { m_reductionFactor = factor; }
  double GetReductionFactor() const { return m_reductionFactor; }

  // The scanner's seconds since its last adjustment when the adjustment
  // warning was last shown; 0 while the adjustment is recent.
  void SetAdjustmentWarningAge(std::uint32_t seconds) { m_adjustmentWarningAge = seconds; }
  std::uint32_t GetAdjustmentWarningAge() const { return m_adjustmentWarningAge; }

  // Closes an open wait window, then opens one over the control with the
  // text and the clip; without a window that can be made, none stays.
  void ShowWaitWindow(UINT textId, UINT clipId);
  // Closes the wait window when one is open.
  void HideWaitWindow();
  BOOL HasWaitWindow() const { return m_pWaitWindow != nullptr; }

  // How wait windows and error boxes are made (tests give recording ones).
  void SetWaitWindowFactory(ScanWaitWindowFactory factory) { m_makeWaitWindow = std::move(factory); }
  void SetErrorBoxFactory(ScanErrorBoxFactory factory) { m_makeErrorBox = std::move(factory); }
  // A new error box without a parent, or null.
  std::unique_ptr<CScanErrorBoxSeam> MakeErrorBox() const;

 private:
  CString m_shortAppName;
  CString m_longAppName;
  int m_scrollWindowId = -1;
  int m_secondSideWindowId = -1;
  CScanOptionPageSeam* m_pOptionSetHolder = nullptr;
  CWnd* m_pControl = nullptr;
  int m_scanResolution = 100;
  CScannerEntry* m_pCurrentItem = nullptr;
  CScanViewSetSeam* m_pPreviewGlue = nullptr;
  std::atomic<CFOutputDevice*> m_pOutputDevice{nullptr};
  std::unique_ptr<CScanWaitWindowSeam> m_pWaitWindow;
  CXStringEnum m_followUpEvent;
  CXStringEnumData m_errorState;
  CXValue m_measure;
  int m_forwardFlag = 0;
  double m_reductionFactor = 1.0;
  std::uint32_t m_adjustmentWarningAge = 0;
  ScanWaitWindowFactory m_makeWaitWindow;
  ScanErrorBoxFactory m_makeErrorBox;
};

// The scan actions' environment is the holder.
using CScanActionEnvironment = CScanHolder;
