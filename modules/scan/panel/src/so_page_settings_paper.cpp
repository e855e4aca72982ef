// The settings page's paper: the paper method, the format and autosize
// lists, oversize, the typed width and its offset, the measuring unit, the
// record the page sends, and the page's stored values.
#include <cmath>
#include <cstdio>

#include "basekit_ini.h"
#include "pf/controls.h"
#include "plexor_interface.h"
#include "plexor_vocabulary.h"
#include "scan_panel_services.h"
#include "scan_settings.h"
#include "so_page_settings.h"

namespace {

// The position of the paper settings sub-menu in the paper menu.
constexpr int kPaperSettingsPosition = 4;
// Position 7 gives the key "Paper format 0007 in the list has ID". ReadPaperOrder and
// WritePaperOrder both build their keys from this text, so a change to it would orphan the orders
// already stored.
constexpr char kOrderCountKey[] = "Number of paper formats";
constexpr char kOrderKeyFormat[] = "Paper format %04d in the list has ID";

}  // namespace

// ---- Paper method -----------------------------------------------------------------

void CSOPageSettings::SelectPaperMethod(int method) {
  // Stores the method, then brings the menu, the list, the label and the visible controls in line
  // with it. No record is sent from here; callers that need one call SendScanSettings themselves.
  m_nPaperMethod = method;
  // The method may come straight from the stored values, so it is tested before it is turned into
  // a menu id. The radio items need consecutive ids in the order of the methods.
  if (method >= kPaperStandardFormat && method <= kPaperWidthGiven)
    m_PaperMenu.CheckRadio(ID_PAPER_STANDARD, ID_PAPER_WIDTH, ID_PAPER_STANDARD + static_cast<UINT>(method));
  if (HMENU settings = m_PaperMenu.GetPopupAt(kPaperSettingsPosition)) {
    const int offered = method == kPaperStandardFormat || method == kPaperAutomaticSize;
    m_PaperMenu.EnableAt(m_PaperMenu.GetPopup(), kPaperSettingsPosition, offered);
    if (offered) {
      // The sub-menu's first entry opens the Y offset for automatic size, except on an
      // aperture-card scanner. There the paper sizes stay reachable, because that dialog also
      // edits the Hollerith column.
      const UINT item = method == kPaperAutomaticSize && ScannerType() != kApertureCardScanner ? ID_PAPER_Y_OFFSET
                                                                                              : ID_PAPER_SIZES;
      CString text;
      text.LoadString(item);
      ::ModifyMenuA(settings, 0, MF_BYPOSITION | MF_STRING, item, text);
    }
  }
  CString label;
  if (method == kPaperStandardFormat) {
    label.LoadString(IDS_PAPER_LABEL_STANDARD);
    // Filling empties the combo and with it the selection, so the format has to be selected again
    // afterwards.
    FillPaperFormats(m_PaperFormats, m_PaperOrder, m_MaxWidth);
    SelectPaperFormat(m_nPaperFormatId);
  } else if (method == kPaperAutomaticSize) {
    label.LoadString(IDS_PAPER_LABEL_AUTOMATIC);
    FillAutosizeMethods();
  } else if (method == kPaperWidthGiven) {
    label.LoadString(IDS_PAPER_LABEL_WIDTH);
    InsertUnitName(label, m_nUnit);
    m_XOffset = CXValue();
  }
  // Either the paper list or the width edit with its spin is visible, never both. The X offset
  // controls are hidden for every method.
  const int width = method == kPaperWidthGiven;
  ShowControl(IDC_SETTINGS_PAPER, !width);
  ShowControl(IDC_SETTINGS_WIDTH, width);
  ShowControl(IDC_SETTINGS_WIDTH_SPIN, width);
  ShowControl(IDC_SETTINGS_X_OFFSET, 0);
  ShowControl(IDC_SETTINGS_X_OFFSET_SPIN, 0);
  if (HasControl(IDC_SETTINGS_PAPER_LABEL)) SetDlgItemText(IDC_SETTINGS_PAPER_LABEL, label);
}

// An oversize of 3 gives "  + 3%"; an oversize of 0 gives an empty suffix, so the names stay as
// they are.
CString CSOPageSettings::OversizeSuffix() const {
  CString suffix;
  if (m_nOversize > 0) suffix.Format("  + %d%%", m_nOversize);
  return suffix;
}

// Position -1 appends. The id travels as item data, so later lookups depend neither on the text
// nor on the position. The result is negative when the control is missing or the insertion fails.
int CSOPageSettings::AddPaperFormatItem(int position, const CString& name, int id) {
  CComboBox* combo = Combo(IDC_SETTINGS_PAPER);
  if (!combo) return CB_ERR;
  const CString text = name + OversizeSuffix();
  const int index = combo->InsertString(position, text);
  if (index >= 0) combo->SetItemData(index, static_cast<DWORD_PTR>(id));
  return index;
}

// Works in two passes over the list, with one flag per format to keep the second pass from
// repeating the first. The order is also an output: ids listed by the second pass are appended, so
// the next fill finds them in the first pass and WritePaperOrder stores them.
void CSOPageSettings::FillPaperFormats(CPaperFormatList& list, std::vector<std::uint16_t>& order,
                                       const CXValue& maxWidth) {
  if (CComboBox* combo = Combo(IDC_SETTINGS_PAPER)) combo->ResetContent();
  const int count = list.GetFormatCount();
  if (count == 0) return;
  // The formats of the order come first, in its order; an id without a
  // format keeps its place in the order but takes none in the combo, so the
  // formats after it are listed all the same.
  std::vector<bool> shown(static_cast<size_t>(count), false);
  // With the order 3, 9, 1, 3 and no format 9, the combo gets 3 and 1: the unknown id has no index
  // and the second 3 is already flagged.
  for (std::uint16_t id : order) {
    const int index = list.FindIndexById(id);
    if (index < 0 || shown[static_cast<size_t>(index)]) continue;
    CString name;
    int user = 0;
    int portrait = 0;
    list.GetFormatInfo(index, name, user, portrait);
    AddPaperFormatItem(-1, name, id);
    shown[static_cast<size_t>(index)] = true;
  }
  // The formats the order lacks follow, at the end of the combo and of the
  // order; a format wider than the scanner takes is left out.
  const double maxMm = maxWidth.GetMM();
  for (int index = 0; index < count; ++index) {
    if (shown[static_cast<size_t>(index)]) continue;
    CXValue x, y, width, length;
    double reduction = 1.0;
    list.GetFormatAt(index, x, y, width, length, reduction);
    // The reduced width is what counts: 1000 mm at reduction 2 needs 500 mm and passes a maximum
    // of 900 mm. A reduction of 0 or less skips the test, which also keeps the division defined.
    // Formats already in the order are not tested for width.
    if (list.GetScannerType() != kApertureCardScanner && reduction > 0.0 && width.GetMM() / reduction > maxMm) continue;
    CString name;
    int user = 0;
    int portrait = 0;
    list.GetFormatInfo(index, name, user, portrait);
    const int id = list.GetIdAt(index);
    // An id enters the order only when the combo took its item, so without the control the order
    // does not grow.
    if (AddPaperFormatItem(-1, name, id) < 0) continue;
    order.push_back(static_cast<std::uint16_t>(id));
  }
}

// The id is an input and an output. If no item carries it, the first item is selected and its id
// is written back: with -1 passed in and 3 at the top, the caller's variable becomes 3. An empty
// or missing list returns 0 and leaves the id alone.
int CSOPageSettings::SelectPaperFormat(int& id) {
  CComboBox* combo = Combo(IDC_SETTINGS_PAPER);
  if (!combo || combo->GetCount() <= 0) return 0;
  for (int i = 0; i < combo->GetCount(); ++i) {
    if (static_cast<int>(combo->GetItemData(i)) == id) {
      // SetCurSel sends no selection-change notification, so selecting from code does not run
      // OnPaperPicked and sends no extra record.
      combo->SetCurSel(i);
      return 1;
    }
  }
  combo->SetCurSel(0);
  id = static_cast<int>(combo->GetItemData(0));
  return 1;
}

// The scanner category decides which methods are offered, and m_nAutosizeMethod is forced to one
// of them, so a method stored for another kind of scanner cannot survive the fill.
void CSOPageSettings::FillAutosizeMethods() {
  CComboBox* combo = Combo(IDC_SETTINGS_PAPER);
  if (combo) combo->ResetContent();
  const CString suffix = OversizeSuffix();
  const auto add = [&](int index, int method, UINT stringId) {
    if (!combo) return;
    CString text;
    text.LoadString(stringId);
    const int at = combo->InsertString(index, text + suffix);
    if (at >= 0) combo->SetItemData(at, static_cast<DWORD_PTR>(method));
  };
  const int category = ScannerCategory();
  if (category == scWideBW) {
    static constexpr UINT kTexts[5] = {IDS_AUTOSIZE_ISO_PORTRAIT, IDS_AUTOSIZE_ISO_LANDSCAPE, IDS_AUTOSIZE_US_PORTRAIT,
                                       IDS_AUTOSIZE_US_LANDSCAPE, IDS_AUTOSIZE_DETECTED_WIDTH};
    // The method serves as combo position, item data and index into kTexts at once. The five
    // constants must therefore run from 0 without gaps, in the order of the texts; the selection
    // by method value below relies on the same rule.
    for (int method = kAutosizeIsoPortrait; method <= kAutosizeDetectedWidth; ++method) add(method, method, kTexts[method]);
    if (m_nAutosizeMethod < kAutosizeIsoLandscape || m_nAutosizeMethod > kAutosizeDetectedWidth)
      m_nAutosizeMethod = kAutosizeIsoPortrait;
    if (combo) combo->SetCurSel(m_nAutosizeMethod);
  } else if (category == scApertureCard) {
    add(0, kAutosizeHollerith, IDS_AUTOSIZE_HOLLERITH);
    m_nAutosizeMethod = kAutosizeHollerith;
    if (combo) combo->SetCurSel(0);
  } else {
    add(0, kAutosizeDetection, IDS_AUTOSIZE_DETECTION);
    m_nAutosizeMethod = kAutosizeDetection;
    if (combo) combo->SetCurSel(0);
  }
}

// What the item data means depends on the paper method: FillAutosizeMethods stores autosize
// methods there, AddPaperFormatItem stores format ids. The record goes out even if nothing is
// selected, with the values held so far.
void CSOPageSettings::OnPaperPicked() {
  CComboBox* combo = Combo(IDC_SETTINGS_PAPER);
  if (!combo) return;
  const int index = combo->GetCurSel();
  if (index >= 0) {
    const int data = static_cast<int>(combo->GetItemData(index));
    if (m_nPaperMethod == kPaperAutomaticSize) {
      m_nAutosizeMethod = data;
    } else {
      m_nPaperFormatId = data;
    }
  }
  SendScanSettings(0);
}

void CSOPageSettings::OnOversize(int percent) {
  if (percent == m_nOversize) return;
  m_nOversize = percent;
  // The percentage is the offset from the first radio item, so 2 checks the item two ids after
  // ID_PAPER_OVERSIZE_0. The item ids have to follow the percentages.
  m_PaperMenu.CheckRadio(ID_PAPER_OVERSIZE_0, ID_PAPER_OVERSIZE_3, ID_PAPER_OVERSIZE_0 + static_cast<UINT>(percent));
  // The item texts end in the oversize suffix, so the list shown has to be rebuilt. A given width
  // has no such list and only needs the new record.
  if (m_nPaperMethod == kPaperStandardFormat) {
    FillPaperFormats(m_PaperFormats, m_PaperOrder, m_MaxWidth);
    SelectPaperFormat(m_nPaperFormatId);
  } else if (m_nPaperMethod == kPaperAutomaticSize) {
    FillAutosizeMethods();
  }
  SendScanSettings(0);
}

// ---- Width, offset and unit --------------------------------------------------------

double CSOPageSettings::ClampOffset(double offset, double width, double minWidth, double maxWidth) {
  // With a maximum of 36 and a minimum of 5, offset 10 and width 30 reach 40, so the offset
  // becomes 6. Width 40 would need -4, and width 2 at offset 35 would need 34, which is above 36 -
  // 5; both fall back to 0.
  if (offset + width <= maxWidth) return offset;
  const double fitted = maxWidth - width;
  return fitted >= 0.0 && fitted <= maxWidth - minWidth ? fitted : 0.0;
}

void CSOPageSettings::OnWidthChanged() {
  // m_nSuspended is set while RefreshWidthControls fills the edits, m_nWidthGuard while this
  // handler writes the offset back. Changes reported during either are the page's own and must not
  // be taken as typing.
  if (m_nSuspended || m_nWidthGuard) return;
  m_dWidthShown = m_WidthEdit.GetSafeHwnd() ? m_WidthEdit.GetValidDouble() : m_dWidthShown;
  if (m_XOffsetEdit.GetSafeHwnd()) m_dXOffsetShown = m_XOffsetEdit.GetDouble();
  m_nWidthGuard = 1;
  CXValue minWidth = m_MinWidth;
  CXValue maxWidth = m_MaxWidth;
  const double min = GetValue(minWidth, m_nUnit);
  const double max = GetValue(maxWidth, m_nUnit);
  const double offset = ClampOffset(m_dXOffsetShown, m_dWidthShown, min, max);
  if (offset != m_dXOffsetShown) {
    m_dXOffsetShown = offset;
    if (m_XOffsetEdit.GetSafeHwnd()) m_XOffsetEdit.SetDouble(offset);
  }
  m_nWidthGuard = 0;
  // The shown numbers are in the current unit and become lengths again here. MakeValue is not
  // given a resolution, so it is set on both lengths afterwards, before the record copies them.
  MakeValue(m_dWidthShown, m_Width, m_nUnit);
  MakeValue(m_dXOffsetShown, m_XOffset, m_nUnit);
  m_Width.SetResolution(m_nResolution);
  m_XOffset.SetResolution(m_nResolution);
  SendScanSettings(0);
}

void CSOPageSettings::RefreshWidthControls() {
  if (!m_pScannerEntry) return;
  // The earlier state is kept and put back at the end instead of 0, so a refresh inside a
  // suspended stretch does not end the suspension too early.
  const int suspended = m_nSuspended;
  m_nSuspended = 1;
  m_dWidthShown = GetValue(m_Width, m_nUnit);
  m_dXOffsetShown = GetValue(m_XOffset, m_nUnit);
  CXValue minWidth = m_MinWidth;
  CXValue maxWidth = m_MaxWidth;
  const double min = GetValue(minWidth, m_nUnit);
  const double max = GetValue(maxWidth, m_nUnit);
  const int decimals = GetDecimals(m_nUnit);
  // Only the shown numbers are limited here; m_Width and m_XOffset keep their values. The offset
  // may run from 0 to the maximum less the minimum width, so the narrowest width still fits at the
  // largest offset.
  if (m_dWidthShown < min) m_dWidthShown = min;
  if (m_dWidthShown > max) m_dWidthShown = max;
  if (m_dXOffsetShown < 0.0) m_dXOffsetShown = 0.0;
  if (m_dXOffsetShown > max - min) m_dXOffsetShown = max - min;
  if (m_WidthEdit.GetSafeHwnd()) {
    m_WidthEdit.SetNumberOfDigits(decimals);
    m_WidthEdit.SetMinMax(min, max);
    m_WidthEdit.SetDouble(m_dWidthShown);
  }
  if (m_XOffsetEdit.GetSafeHwnd()) {
    m_XOffsetEdit.SetNumberOfDigits(decimals);
    m_XOffsetEdit.SetMinMax(0.0, max - min);
    m_XOffsetEdit.SetDouble(m_dXOffsetShown);
  }
  ValidateInput();
  if (m_WidthSpin.GetSafeHwnd()) {
    m_WidthSpin.SetStepFactor(GetStep(m_nUnit));
    m_WidthSpin.SetNumberOfDigits(decimals);
    m_WidthSpin.SetMinMax(min, max);
  }
  m_nSuspended = suspended;
  // Selecting the method again renews what depends on unit and range: the width label contains the
  // unit name, and the format list leaves out formats by the maximum width.
  SelectPaperMethod(m_nPaperMethod);
}

void CSOPageSettings::ValidateInput() {
  if (m_WidthEdit.GetSafeHwnd()) m_WidthEdit.GetAndSetValidDouble();
  if (m_XOffsetEdit.GetSafeHwnd()) m_XOffsetEdit.GetAndSetValidDouble();
}

// Only millimetre and inch are remembered as the chosen unit. While scanner units are in use,
// passing inch changes m_nChosenUnit but m_nUnit stays at scanner units; switching them off then
// brings inch back.
int CSOPageSettings::SetUnit(int unit) {
  if (unit == kUnitMillimetre || unit == kUnitInch) m_nChosenUnit = unit;
  m_nUnit = m_nUseScannerUnits ? kUnitScannerUnits : unit;
  RefreshWidthControls();
  return 1;
}

void CSOPageSettings::OnScannerUnits() {
  // The flag has to be set before SetUnit runs, because SetUnit reads it to decide which unit
  // takes effect.
  m_nUseScannerUnits = m_PaperMenu.Toggle(ID_PAPER_SCANNER_UNITS);
  SetUnit(m_nUseScannerUnits ? kUnitScannerUnits : m_nChosenUnit);
  if (m_pListener) m_pListener->SetScannerUnits(m_nUseScannerUnits);
}

// ---- The record -------------------------------------------------------------------

void CSOPageSettings::ScaleLength(CXValue& length, double factor) {
  // Unit and resolution are read first because the length is replaced as a whole. The two
  // whole-number units are cut toward zero: 5088 Inch1200 units times 1.01 are 5138.88 and become
  // 5138. The others keep their fraction, and an unknown unit leaves the length as it was.
  const int unit = length.GetUnit();
  const int resolution = length.GetResolution();
  switch (unit) {
    case CXValue::Inch: length = CXValue(length.GetInch() * factor, unit, resolution); break;
    case CXValue::Millimetre: length = CXValue(length.GetMM() * factor, unit, resolution); break;
    case CXValue::ScaleUnit: length = CXValue(length.GetSU() * factor, unit, resolution); break;
    case CXValue::Inch1200:
      length = CXValue(std::trunc(static_cast<double>(length.To1200()) * factor), unit, resolution);
      break;
    case CXValue::Pixel:
      length = CXValue(std::trunc(static_cast<double>(length.GetPixels(0)) * factor), unit, resolution);
      break;
    default: break;
  }
}

void CSOPageSettings::SendScanSettings(int sizeDetermined) {
  // Without a format id or a resolution nothing is sent, whichever paper method is set.
  // SelectPaperFormat replaces an id of -1 as soon as the list has an item.
  if (m_nPaperFormatId == -1 || m_nResolution == 0) return;
  CSOScanSettings settings;
  settings.SetResolution(m_nResolution);
  settings.SetTurbo(m_nDpiMethod == kDpiMethodTurbo ? 1 : 0);
  settings.SetScanMode(m_nScanMode);
  settings.SetPaperMethod(m_nPaperMethod);
  settings.SetSizeDetermined(sizeDetermined);
  const int card = ScannerType() == kApertureCardScanner;
  if (m_nPaperMethod == kPaperWidthGiven) {
    settings.SetWidth(m_Width);
    settings.SetXOffset(m_XOffset);
  } else if (m_nPaperMethod == kPaperAutomaticSize) {
    settings.SetAutosizeMethod(m_nAutosizeMethod);
    if (!card) {
      settings.SetWidth(m_Width);
      settings.SetXOffset(m_XOffset);
      settings.SetYOffset(m_YOffset);
    } else {
      // A card has a fixed width, no X offset and a fixed reduction, so the page's own lengths
      // stay out of the record. The caller's sizeDetermined is overridden with 0.
      settings.SetWidth(CXValue(kCardWidthMm, CXValue::Millimetre, m_nResolution));
      settings.SetXOffset(CXValue(0.0, CXValue::Millimetre, m_nResolution));
      settings.SetReduction(kCardReduction);
      settings.SetSizeDetermined(0);
    }
  } else if (m_nPaperMethod == kPaperStandardFormat) {
    SetPaperFormat(m_nPaperFormatId, card ? kWithReduction : kWithoutReduction, settings);
  }
  // The record is a local variable, so the listener may use the pointer only during the call.
  if (m_pListener) m_pListener->ApplySettings(&settings);
}

void CSOPageSettings::SetPaperFormat(int id, FormatReduction withReduction, CSOScanSettings& settings) const {
  CXValue x, y, width, length;
  double reduction = 1.0;
  m_PaperFormats.GetFormatById(id, x, y, width, length, reduction);
  // The resolution goes on before the scaling, because ScaleLength carries it over into the new
  // length. The oversize then enlarges width and length; the offsets stay.
  for (CXValue* value : {&x, &y, &width, &length}) value->SetResolution(m_nResolution);
  if (m_nOversize > 0) {
    ScaleLength(width, OversizeFactor());
    ScaleLength(length, OversizeFactor());
  }
  CString name;
  int user = 0;
  int portrait = 0;
  m_PaperFormats.GetFormatInfo(m_PaperFormats.FindIndexById(id), name, user, portrait);
  settings.SetPaperName(name);
  settings.SetLength(length);
  settings.SetWidth(width);
  settings.SetXOffset(x);
  settings.SetYOffset(y);
  if (withReduction == kWithoutReduction) return;
  // A user format may have an odd reduction. If the standard for 15 is 16, the record gets
  // reduction 16 and ratio 16/15, and dividing the two gives 15 back. A reduction of 0 takes ratio
  // 1 instead of dividing by zero.
  if (user) {
    const double standard = CPaperFormatList::StandardReduction(reduction);
    settings.SetReduction(standard);
    settings.SetReductionRatio(reduction != 0.0 ? standard / reduction : 1.0);
  } else {
    settings.SetReduction(reduction);
  }
}

// ---- Stored values ----------------------------------------------------------------

void CSOPageSettings::ReadPaperOrder() {
  // A missing count reads as 0 and leaves the order empty; FillPaperFormats then appends the
  // formats in list order. A missing id falls back to its own position.
  int count = 0;
  IniValue(kOrderCountKey, 0, &count);
  m_PaperOrder.clear();
  for (int i = 0; i < count; ++i) {
    char key[64];
    std::snprintf(key, sizeof key, kOrderKeyFormat, i);
    int id = i;
    IniValue(key, i, &id);
    m_PaperOrder.push_back(static_cast<std::uint16_t>(id));
  }
}

void CSOPageSettings::WritePaperOrder() {
  // Entries left from a longer order are not removed here. They do no harm, because reading stops
  // at the count.
  for (size_t i = 0; i < m_PaperOrder.size(); ++i) {
    char key[64];
    std::snprintf(key, sizeof key, kOrderKeyFormat, static_cast<int>(i));
    int id = m_PaperOrder[i];
    IniValue(key, id, &id);
  }
  int count = static_cast<int>(m_PaperOrder.size());
  IniValue(kOrderCountKey, count, &count);
}

void CSOPageSettings::DoSpecifyIniValues(int writing) {
  // One list of calls serves both directions, with writing telling them apart where the steps
  // differ. Without a scanner entry nothing is read or written.
  if (!m_pScannerEntry) return;
  IniFileSectionCD(kSection);
  IniValue("Mode", kScanModeBwThreshold, &m_nScanMode);
  IniValue("Dpi", 0, &m_nResolution);
  IniValue("Use scanner units", 0, &m_nUseScannerUnits);
  IniValue("Hide standard presets", 0, &m_nHideStandardPresets);
  IniValue("Oversize percent", 0, &m_nOversize);
  IniValue("Hollerith autosize column", 1, &m_nHollerithColumn);
  // A stored column outside the card's columns would read before the code.
  m_nHollerithColumn = ClampHollerithColumn(m_nHollerithColumn);
  IniValue("No size info method", 0, &m_nNoSizeHandling);
  IniValue("Default size code", CString(), &m_strDefaultSizeCode);
  IniValue("Media method", kPaperStandardFormat, &m_nPaperMethod);
  IniValue("Paper autosize method", kAutosizeDetectedWidth, &m_nAutosizeMethod);
  IniValue("DPI method", kDpiMethodNormal, &m_nDpiMethod);
  struct StoredLength {
    const char* key;
    CXValue* length;
    double fallback;
  };
  for (const StoredLength& stored : {StoredLength{"Width", &m_Width, 5088.0}, StoredLength{"X Offset", &m_XOffset, 0.0},
                                     StoredLength{"Y Offset", &m_YOffset, 0.0}}) {
    double number = 0.0;
    if (writing) {
      // Lengths are stored as whole Inch1200 units whatever unit the page uses. The page's own
      // length is replaced by the stored number too, so page and file agree after writing.
      number = static_cast<double>(stored.length->To1200());
      *stored.length = CXValue(number, CXValue::Inch1200, stored.length->GetResolution());
    }
    IniValue(stored.key, stored.fallback, &number);
    if (!writing) *stored.length = CXValue(number, CXValue::Inch1200, 1);
  }
  // The fallback -1 stands for no format and is the value SendScanSettings refuses to send.
  IniValue("ID of last selected paper format", -1, &m_nPaperFormatId);
  IniFileSectionCD(kOrderSection);
  if (writing) {
    WritePaperOrder();
  } else {
    ReadPaperOrder();
  }
  // Leaves the order's section, which lies inside the page's, so formats and presets are handled
  // in the page's section. The last step up returns to the section that was current at the start;
  // each descent needs its way back.
  IniFileSectionCD("..");
  if (writing) {
    m_PaperFormats.WriteToIniFile("");
    m_Presets.Save();
  } else {
    // The stored presets are loaded before the predefined ones for this scanner category are
    // added.
    m_PaperFormats.Initialize("");
    if (m_Presets.GetIni()) m_Presets.Load();
    m_Presets.AddPredefined(ScannerCategory());
  }
  IniFileSectionCD("..");
}

void CSOPageSettings::IniFileChangedNotifier(CXIni* store) {
  // The pointer is kept for the paper size dialog, which gets it each time it opens. The formats
  // are told of a null store as well, while the presets keep the one they have.
  m_pStore = store;
  m_PaperFormats.SetInitialization(store);
  if (store) m_Presets.SetIni(store);
}

int CSOPageSettings::ClampHollerithColumn(int column) {
  if (column < kFirstHollerithColumn) return kFirstHollerithColumn;
  if (column > kLastHollerithColumn) return kLastHollerithColumn;
  return column;
}
