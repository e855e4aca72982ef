/*
 * Makes the colour map for indexed scanning in one of two ways. The linear method builds it as
 * soon as the dialog is confirmed; other methods need a prescan, in which BeginPrescan creates a
 * histogram, PrescanLine fills it and EndPrescan builds the map from it. ApplyToScanner sends the
 * finished map with its palette and then deletes it from the option set.
 */
#include "so_page_rgb_indexed.h"

#include <memory>

#include "batch_scan_log.h"
#include "index_color_dlg.h"
#include "index_color_map.h"
#include "plexor_interface.h"
#include "plexor_optionsets.h"
#include "rastra_imagedata.h"
#include "scan_input_palette.h"
#include "so_page_rgb_indexed_resource.h"
#include "so_page_uibc_resource.h"

CSOPageRGBIndexed::CSOPageRGBIndexed() : CSOPageRGBIndexedSet(IDD_PAGE_RGB, kScanModeIndexedColour) {}

CSOPageRGBIndexed::~CSOPageRGBIndexed() { DestroyHistogram(); }

// Clearing the pointer makes repeated calls harmless; BeginPrescan, EndPrescan and the destructor
// all rely on that.
void CSOPageRGBIndexed::DestroyHistogram() {
  if (m_pHistogram) ColorHistDestroy(m_pHistogram);
  m_pHistogram = nullptr;
}

void CSOPageRGBIndexed::DoSpecifyIniValues(int writing) {
  const BOOL entered = IniFileSectionCD(kSection);
  CSOPageRGBIndexedSet::DoSpecifyIniValues(writing);
  IniValue("LUT generation method", 0, &m_nMethod);
  IniValue("Number of colors in LUT", kDefaultColors, &m_nColors);
  if (entered) IniFileSectionCD("..");
}

CString CSOPageRGBIndexed::MethodName() const {
  CString name;
  const UINT ids[] = {IDS_INDEX_METHOD_LINEAR, IDS_INDEX_METHOD_PHOTOGRAPHS, IDS_INDEX_METHOD_MAPS};
  // The method can come from the ini file unchecked, so the index is tested first; other numbers
  // give an empty name.
  if (m_nMethod >= 0 && m_nMethod < 3) name.LoadString(ids[m_nMethod]);
  return name;
}

// ---- The index colour dialog ---------------------------------------------------

void CSOPageRGBIndexed::EditModeDetails() {
  CSOIndexColorDlg dialog(nullptr);
  dialog.SetValues(m_nMethod, m_nColors);
  if (RunToneDialog(dialog) != IDOK) return;
  // Only the linear map can be built without image data. For the other methods the map waits for
  // EndPrescan.
  if (dialog.GetMethod() == kIndexLinear) {
    CSRGBIndexedOptionSet* set = GetIndexedSet();
    if (set && BuildLinearIndexColorMap(dialog.GetColors(), m_Palette, *set)) m_nLutGenerated = 1;
  }
  m_nMethod = dialog.GetMethod();
  m_nColors = dialog.GetColors();
  // Records that a method and colour count were chosen, which is all IsReadyToScan asks for.
  // m_nLutGenerated, by contrast, is set only when a map has been built.
  m_nLutDefined = 1;
  CString scanner;
  GetScannerName(scanner);
  WriteToIniFile(scanner);

  CString pattern;
  pattern.LoadString(IDS_INDEX_LUT_INFO);
  CString count;
  count.Format("%d", m_nColors);
  const CString method = MethodName();
  const LPCSTR parts[] = {count, method};
  CString info;
  AfxFormatStrings(info, pattern, parts, 2);
  SetInfoText(info);
}

int CSOPageRGBIndexed::IsReadyToScan(int /*starting*/) {
  if (m_nLutDefined) return 1;
  ShowFileWarning(IDS_INDEX_LUT_NOT_CREATED);
  return 0;
}

// ---- The index prescan ------------------------------------------------------------

int CSOPageRGBIndexed::NeedsPrescan(int& kind) {
  // The kind is filled in even when the result says that no prescan is needed.
  kind = kPrescanColourHistogram;
  return m_nMethod != kIndexLinear;
}

void CSOPageRGBIndexed::ApplyPrescanOptions(int resolution) {
  CSRGBIndexedOptionSet* indexed = GetIndexedSet();
  CSScannerInterface* scanner = GetScanner();
  if (!indexed || !scanner) return;
  CSRGBOptionSet* made = nullptr;
  if (!scanner->CreateOptionSet(&made) || !made) return;
  // The new option set is owned here and freed on return, after the scanner has applied it.
  std::unique_ptr<CSRGBOptionSet> prescan(made);
  prescan->SetSaturation(1.0);
  prescan->CopyRGBOptions(*indexed);
  // Set after the copy, so that no copied option can replace the requested prescan resolution.
  prescan->SetXResolution(resolution);
  prescan->SetYResolution(resolution);
  scanner->ApplyOptionSet(prescan.get());
}

void CSOPageRGBIndexed::BeginPrescan() {
  DestroyHistogram();
  m_pHistogram = ColorHistCreate();
}

void CSOPageRGBIndexed::PrescanLine(CIImageData* line) {
  // A line without pixels or buffer is skipped, because the channel references taken below need
  // real data.
  if (!m_pHistogram || !line || line->GetWidth() <= 0 || !line->GetBuffer()) return;
  ColorHistIncCountEx(m_pHistogram, &line->R(), &line->G(), &line->B(), line->GetWidth(), line->GetDistance());
}

// Frees the histogram on each path, whether aborted, failed or built, and returns 1 only when a
// new map exists.
int CSOPageRGBIndexed::EndPrescan(int aborted) {
  if (aborted || !m_pHistogram) {
    DestroyHistogram();
    return 0;
  }
  CSRGBIndexedOptionSet* set = GetIndexedSet();
  const int built = set && BuildAdaptiveIndexColorMap(m_pHistogram, m_nMethod, m_nColors, m_Palette, *set);
  DestroyHistogram();
  if (!built) return 0;
  m_nLutGenerated = 1;
  return 1;
}

// ---- Scanner and log ---------------------------------------------------------------

void CSOPageRGBIndexed::ApplyToScanner() {
  CSRGBIndexedOptionSet* set = GetIndexedSet();
  CSScannerInterface* scanner = GetScanner();
  if (!set || !scanner) return;
  scanner->ApplyOptionSet(set);
  SetScanInputPalette(GetInputDevice(), m_Palette);
  // The map travels once; the next prescan or dialog makes a new one.
  set->DeleteLUT();
}

void CSOPageRGBIndexed::AddLogItems(CBatchScanLog* log) {
  if (!log) return;
  CSOPageRGBIndexedSet::AddLogItems(log);
  log->SetEntry(kLogLutMethod, MethodName());
  log->SetEntryNumber(kLogLutColors, m_nColors);
}
