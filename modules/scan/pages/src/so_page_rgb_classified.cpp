/*
 * Lets the user choose a LUT file and loads its colour map into the indexed option set; a scan is
 * refused until a load has succeeded. LoadLutFile also sets blur, brightness and contrast from the
 * file and saves the page's values. ApplyToScanner later sends the map and then deletes it from
 * the option set.
 */
#include "so_page_rgb_classified.h"

#include "lut_page_file.h"
#include "pf/commdlg.h"
#include "plexor_interface.h"
#include "plexor_optionsets.h"
#include "scan_input_palette.h"
#include "so_page_rgb_indexed_resource.h"
#include "so_page_uibc_resource.h"

namespace {

constexpr const char* kLutFilter = "LUT files (*.lut) | *.lut ||";

}  // namespace

CSOPageRGBClassified::CSOPageRGBClassified() : CSOPageRGBIndexedSet(IDD_PAGE_RGB, kScanModeLutColour) {
  m_strLutFile.LoadString(IDS_LUT_FILE_PATTERN);
}

CSOPageRGBClassified::~CSOPageRGBClassified() = default;

void CSOPageRGBClassified::DoSpecifyIniValues(int writing) {
  const BOOL entered = IniFileSectionCD(kSection);
  CSOPageRGBIndexedSet::DoSpecifyIniValues(writing);
  IniValue("LUT file", IDS_LUT_FILE_PATTERN, &m_strLutFile);
  if (entered) IniFileSectionCD("..");
}

void CSOPageRGBClassified::ApplyToScanner() {
  CSRGBIndexedOptionSet* set = GetIndexedSet();
  CSScannerInterface* scanner = GetScanner();
  if (!set || !scanner) return;
  scanner->ApplyOptionSet(set);
  // The table travels once; later applications leave the scanner's copy.
  set->DeleteLUT();
}

int CSOPageRGBClassified::IsReadyToScan(int /*starting*/) {
  // The flag stays set after ApplyToScanner has deleted the map, so further scans do not ask for
  // the file again.
  if (m_nLutLoaded) return 1;
  ShowFileWarning(IDS_LUT_FILE_NOT_LOADED);
  return 0;
}

void CSOPageRGBClassified::EditModeDetails() {
  CString path;
  if (ChooseLutFile(path)) LoadLutFile(path);
}

int CSOPageRGBClassified::ChooseLutFile(CString& path) {
  CFileDialog chooser(TRUE, nullptr, "*.lut", OFN_HIDEREADONLY, kLutFilter, this);
  // The stored path only preselects its folder (either separator ends it).
  const std::string stored(static_cast<const char*>(m_strLutFile));
  // A stored C:\luts\a.lut gives the folder C:\luts. A bare name or pattern has no separator and
  // sets no initial folder.
  const size_t slash = stored.find_last_of("\\/");
  const std::string folder = slash == std::string::npos ? std::string() : stored.substr(0, slash);
  // lpstrInitialDir only points into this string, so folder has to live until the dialog has
  // closed.
  if (!folder.empty()) chooser.m_ofn.lpstrInitialDir = folder.c_str();
  if (RunToneDialog(chooser) != IDOK) return 0;
  path = chooser.GetPathName();
  return 1;
}

// The page's path, flag and filters change only after the file has been read and SetLUT has
// accepted the map. A failure before that shows a warning and returns 0.
int CSOPageRGBClassified::LoadLutFile(const CString& path) {
  LutPageFile file;
  CSRGBIndexedOptionSet* set = GetIndexedSet();
  if (!ReadLutPageFile(path, file)) {
    ShowFileWarning(IDS_LUT_FILE_UNREADABLE);
    return 0;
  }
  if (!set || !set->SetLUT(file.colorMap.data(), static_cast<int>(file.colorMap.size()), file.PaletteCount())) {
    ShowFileWarning(IDS_LUT_FILE_UNREADABLE);
    return 0;
  }
  SetScanInputPalette(GetInputDevice(), file.Palette());
  m_nLutLoaded = 1;
  m_strLutFile = path;

  // A file without a blur record turns the filter off but keeps its size.
  if (file.blur == kLutRecordAbsent)
    SetBlurFilter(0, GetBlurSize());
  else
    SetBlurFilter(1, file.blur);
  // Brightness and contrast count only as a pair: if either is absent, both become 0.
  if (file.brightness != kLutRecordAbsent && file.contrast != kLutRecordAbsent)
    SetBrightnessContrast(file.brightness, file.contrast);
  else
    SetBrightnessContrast(0, 0);
  SetAdjustmentMethod(kColourBrightnessContrast);
  CString scanner;
  GetScannerName(scanner);
  WriteToIniFile(scanner);

  CString pattern;
  pattern.LoadString(IDS_LUT_FILE_INFO);
  CString count;
  count.Format("%d", file.UsedColors());
  const LPCSTR parts[] = {count, path};
  CString info;
  AfxFormatStrings(info, pattern, parts, 2);
  SetInfoText(info);
  return 1;
}
