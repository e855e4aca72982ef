// The view of the Feature tab, which will host the LUT controls. It enters
// itself as the main frame's feature view while it exists; until the LUT
// controls are hosted here there is no LUT: nothing is modified, nothing
// can be opened or saved, and the edit mode stays 0.
#pragma once

#include "pf/afxframe.h"

class COcxHistogram : public CView {
 public:
  COcxHistogram();
  ~COcxHistogram() override;
  DECLARE_DYNCREATE(COcxHistogram)

  void OnDraw(CDC* dc) override;
  void OnDestroy() override;

  BOOL Activate(int option);
  BOOL Deactivate(int option);

  BOOL SetEditMode(int mode, BOOL propagate);
  BOOL SetColorSpace(int colorSpace);
  int IsLutModified(int which);
  BOOL IsAnyLutModified();
  // The save question for a modified LUT: IDYES, IDNO or IDCANCEL; IDNO
  // when nothing is modified.
  int QuerySaveLut(int mode);
  BOOL IsSavePromptArmed() const { return m_savePromptArmed; }
  // 1 when the LUT may go (unchanged, or the operator agreed).
  int CanCloseLut();
  BOOL ResetLut(int mode);
  BOOL CloseLut(int mode);
  BOOL TakeLutHandle(int handle, BOOL keepOld);
  BOOL CreateLut(int mode);
  BOOL OpenLut(int mode);
  BOOL SaveLut(int mode);
  BOOL ImportLutColor();
  BOOL TranslateLutMethod(LPCSTR name, int* id);
  BOOL IsLutMethodAvailable(int id);
  BOOL IsLutMethodActivated(int id);

  // The Feature tab's displays: the sub views 1 to 3 of the image, and the
  // histogram display.
  void ShowSubView(int number);
  void ShowHistogram();

  // The tab window's refusal of the disabled Feature tab.
  int ShowDisabledNotice(int reason);

  int m_histogramCreated = 0;
  int m_histogramHasLut = 0;
  int m_histogramActive = 0;
  int m_savePromptArmed = 1;
  int m_lutColorSpace = 0;
  int m_tabIndex = -1;
  int m_nControlId = 112;
  int m_displayKind = 0;
  int m_lutBlinking = 0;
  int m_editMode = 0;
};
