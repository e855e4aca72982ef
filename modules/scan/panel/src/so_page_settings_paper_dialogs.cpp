// The settings page's paper dialogs: the paper size dialog that edits the
// page's paper format list and order, and the Y offset dialog that edits the
// top offset of automatically sized paper.
#include "paper_size_dlg.h"
#include "plexor_vocabulary.h"
#include "so_page_settings.h"
#include "y_offset_dlg.h"

void CSOPageSettings::RunPaperSizeDialog() {
  const int scannerType = ScannerType();
  CPaperSizeDlg dialog(CPaperSizeDlg::TemplateFor(scannerType), scannerType, this);
  dialog.SetUnit(m_nUnit);
  dialog.SetInitialization(m_pStore);
  dialog.SetWidthRange(m_MinWidth, m_MaxWidth);
  dialog.SetPaperFormatList(&m_PaperFormats);
  dialog.SetPaperFormatOrder(&m_PaperOrder);
  dialog.SetHollerithStartColumn(m_nHollerithColumn);
  dialog.SetCodeHandling(m_nNoSizeHandling);
  dialog.SetDefaultSizeCode(m_strDefaultSizeCode);
  dialog.SetSelectedId(m_nPaperFormatId);
  // The dialog changes the list and the order only when it closes with OK.
  if (dialog.DoModal() != IDOK) return;
  m_nHollerithColumn = ClampHollerithColumn(dialog.GetHollerithStartColumn());
  m_nNoSizeHandling = dialog.GetCodeHandling();
  m_strDefaultSizeCode = dialog.GetDefaultSizeCode();
  FillPaperFormats(m_PaperFormats, m_PaperOrder, m_MaxWidth);
  if (dialog.GetSelectedId() != -1) m_nPaperFormatId = dialog.GetSelectedId();
  SelectPaperFormat(m_nPaperFormatId);
  RefreshWidthControls();
  SendScanSettings(0);
}

void CSOPageSettings::RunYOffsetDialog() {
  CYOffsetDlg dialog(this, m_nUnit);
  CXValue offset = m_YOffset;
  dialog.SetYOffsetValue(GetValue(offset, m_nUnit));
  if (dialog.DoModal() != IDOK) return;
  // The next record that carries the page's Y offset takes it.
  MakeValue(dialog.GetYOffsetValue(), m_YOffset, m_nUnit);
}
