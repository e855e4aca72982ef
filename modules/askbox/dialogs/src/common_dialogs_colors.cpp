// BxlCommonDialogs::DoDecreaseColor8Bit: the colours of the viewer's LUT
// reduced to an adaptive palette or to one read from a file.
#include "askbox_viewer.h"
#include "bxl_common_dialogs.h"
#include "decrease_color_dlg.h"
#include "decrease_color_settings.h"
#include "huekit_colorhist.h"
#include "module_file_title.h"

int BxlCommonDialogs::DoDecreaseColor8Bit(CWnd* viewer) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CBxlViewer control(viewer);
  // The viewer hands its LUT out as an id: one that names no live LUT ends
  // the command with nothing read, shown or changed.
  const DWORD lutId = static_cast<DWORD>(control.GetLutHandle());
  ColorHist* lut = ColorHistFromId(lutId);
  if (lutId != 0 && !lut) return 0;

  const CDecreaseColorSettings settings(GetModuleFileTitle());
  ColorHist* copy = lut ? ColorHistCopyHandle(lut) : nullptr;
  CDecreaseColorDlg dialog(copy);
  settings.Read(dialog.m_nColors, dialog.m_nRadio);
  if (dialog.DoModal() == IDOK) {
    settings.Write(dialog.m_nColors, dialog.m_nRadio);
    if (dialog.m_nRadio == kCustomPalette) {
      if (copy) {
        // Every cell whose entry is not locked goes to its nearest entry of
        // the new palette; entries left without pixels are removed.
        ColorHistRemapColors(copy, 0, 2, 1);
        control.SetLutHandle(static_cast<LONG>(ColorHistGetId(copy)), TRUE);
        control.EnableLut(TRUE);
      }
    } else if (dialog.m_nRadio == kAdaptivePalette && lut) {
      const BOOL spotTool = control.IsMethodActivated(control.TranslateMethod("Tools spot"));
      control.ApplySpots(spotTool ? TRUE : FALSE);
      ColorHistQuantisize(lut, 0, 0, dialog.m_nColors);
      control.EnableLut(TRUE);
    }
  }
  if (copy) ColorHistDestroy(copy);
  return 1;
}
