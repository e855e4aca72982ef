#include "paper_offset_page.h"

#include <cmath>

#include "basekit_restricted.h"
#include "basekit_value.h"
#include "plexor_interface.h"
#include "scanner_opening.h"
#include "setupkit.h"
#include "setupkit_resource.h"

namespace {

// The offset limits: half an inch or 12.7 mm, a tenth of that on an
// aperture card scanner.
constexpr double kInchLimit = 0.5;
constexpr double kMillimetreLimit = 12.7;
constexpr double kCardShare = 0.1;
// The scanner keeps the correction factor in thousandths of a percent.
constexpr double kFactorScale = 1000.0;
constexpr int kScannerTypeApertureCard = 2;
// Offsets can be set on older scanners from this firmware revision on.
constexpr int kOffsetFirmware = 51;

// Shows a value with the edit's decimals and answers what the edit now
// holds: the value a later comparison reads back, so that an untouched
// field never counts as changed.
double Show(CXEditDouble& edit, double value) {
  edit.SetDouble(value);
  return edit.GetDouble();
}

}  // namespace

CScannerSetupPage1::CScannerSetupPage1() : CScannerSetupPageBase(IDD_PAPER_OFFSET_PAGE), m_nUnit(kUnitMillimetre) {}

void CScannerSetupPage1::DoDataExchange(CDataExchange* dx) {
  CScannerSetupPageBase::DoDataExchange(dx);
  DDX_Control(dx, IDC_CORRECTION_EDIT, m_factorEdit);
  DDX_Control(dx, IDC_CORRECTION_SPIN, m_factorSpin);
  DDX_Control(dx, IDC_TOP_EDIT, m_topEdit);
  DDX_Control(dx, IDC_TOP_SPIN, m_topSpin);
  DDX_Control(dx, IDC_BOTTOM_EDIT, m_bottomEdit);
  DDX_Control(dx, IDC_BOTTOM_SPIN, m_bottomSpin);
  DDX_Control(dx, IDC_LEFT_EDIT, m_leftEdit);
  DDX_Control(dx, IDC_LEFT_SPIN, m_leftSpin);
}

bool CScannerSetupPage1::InInches() const { return m_nUnit == kUnitInch; }

bool CScannerSetupPage1::IsApertureCardScanner() const {
  return m_pScanner && m_pScanner->GetAttribute(naType) == kScannerTypeApertureCard;
}

double CScannerSetupPage1::InPageUnit(double inches, double millimetres) const {
  return InInches() ? inches : millimetres;
}

void CScannerSetupPage1::UpdateControls() {
  if (!m_pScanner) return;
  const bool card = IsApertureCardScanner();
  m_bOffsets = card || m_pScanner->GetAttribute(naGeneration) > 4 ||
               (m_pScanner->GetFirmwareNumber() > kOffsetFirmware &&
                (m_pScanner->GetAttribute(naColorSupport) == 0 || m_pScanner->GetAttribute(naNewSCU) != 0));
  double limit = InInches() ? kInchLimit : kMillimetreLimit;
  if (card) limit *= kCardShare;
  CString group;
  group.LoadString(InInches() ? IDS_PAPER_OFFSET_INCH : IDS_PAPER_OFFSET_MM);
  SetDlgItemText(IDC_OFFSET_GROUP, group);
  for (int id : {IDC_CORRECTION_EDIT, IDC_TOP_EDIT, IDC_BOTTOM_EDIT, IDC_LEFT_EDIT}) SetDlgItemText(id, "0.0");

  const int factorDigits = card ? 2 : 3;
  m_factorSpin.SetStepFactor(card ? 0.01 : 0.001);
  m_factorSpin.SetNumberOfDigits(factorDigits);
  m_factorSpin.SetMinMax(-1.0, 1.0);
  m_factorEdit.SetNumberOfDigits(factorDigits);
  m_factorEdit.SetMinMax(-1.0, 1.0);
  m_factorEdit.GetAndSetValidDouble();

  EnableControls({IDC_OFFSET_GROUP, IDC_TOP_LABEL, IDC_LEFT_LABEL}, m_bOffsets);
  EnableControls({IDC_BOTTOM_LABEL}, m_bOffsets && !card);
  struct Offset {
    CXEditDouble& edit;
    CXSpinButtonCtrlDouble& spin;
    bool enabled;
    double lowest;
  };
  const Offset offsets[] = {{m_topEdit, m_topSpin, m_bOffsets, -limit},
                            {m_bottomEdit, m_bottomSpin, m_bOffsets && !card, -limit},
                            {m_leftEdit, m_leftSpin, m_bOffsets, card ? -limit : 0.0}};
  for (const Offset& offset : offsets) {
    offset.edit.EnableWindow(offset.enabled);
    offset.spin.EnableWindow(offset.enabled);
    if (!offset.enabled) continue;
    offset.spin.SetStepFactor(0.01);
    offset.spin.SetNumberOfDigits(2);
    offset.spin.SetMinMax(offset.lowest, limit);
    offset.edit.SetNumberOfDigits(2);
    offset.edit.SetMinMax(offset.lowest, limit);
    offset.edit.GetAndSetValidDouble();
  }
}

void CScannerSetupPage1::ReadFromScanner() {
  if (!m_pScanner) return;
  // What the controls show stands as read until the scanner answers: a
  // read that fails leaves nothing of another scanner to compare with, so
  // only what the operator changes is written.
  m_factor = m_factorEdit.GetDouble();
  m_top = m_topEdit.GetDouble();
  m_bottom = m_bottomEdit.GetDouble();
  m_left = m_leftEdit.GetDouble();
  m_factorKnown = false;
  m_offsetsKnown = false;
  const ScannerOpening opening(m_pScanner);
  if (!opening) return;
  CXRestricted<LONG> adjustment(false, false);
  if (m_pScanner->GetVerticalAdjustment(&adjustment) == 0) {
    m_factor = Show(m_factorEdit, adjustment.GetValue() / kFactorScale);
    m_factorKnown = true;
  }
  if (!m_bOffsets) return;
  auto length = [this](const CXRestricted<CXValue>& value) {
    return InPageUnit(value.GetValue().GetInch(), value.GetValue().GetMM());
  };
  if (IsApertureCardScanner()) {
    CXRestricted<CXValue> x(false, false), y(false, false);
    if (m_pScanner->GetAcsXYOffsets(&x, &y) != 0) return;
    m_top = Show(m_topEdit, length(x));
    m_left = Show(m_leftEdit, length(y));
    m_bottom = 0.0;
    m_offsetsKnown = true;
  } else {
    CXRestricted<CXValue> first(false, false), second(false, false), third(false, false), fourth(false, false);
    if (m_pScanner->GetPaperEdgeAdjustments(&first, &second, &third, &fourth) != 0) return;
    m_top = Show(m_topEdit, length(first));
    m_bottom = Show(m_bottomEdit, length(second));
    m_left = Show(m_leftEdit, length(third));
    m_offsetsKnown = true;
  }
}

void CScannerSetupPage1::WriteToScanner() {
  if (!m_hWnd || !m_pScanner) return;
  const double factor = m_factorEdit.GetDouble();
  const bool factorChanged = factor != m_factor;
  if (factorChanged) m_factor = factor;
  bool offsetsChanged = false;
  const double top = m_topEdit.GetDouble();
  const double bottom = m_bottomEdit.GetDouble();
  const double left = m_leftEdit.GetDouble();
  if (m_bOffsets) {
    offsetsChanged = top != m_top || left != m_left || (!IsApertureCardScanner() && bottom != m_bottom);
    if (offsetsChanged) {
      m_top = top;
      m_bottom = bottom;
      m_left = left;
    }
  }
  if (!factorChanged && !offsetsChanged) return;
  // The factor and the offsets travel together when the scanner told both;
  // a value the scanner refused to tell is sent only when the operator
  // changed it, so the "0.0" shown in its place never overwrites the
  // scanner's own value.
  const bool writeFactor = factorChanged || m_factorKnown;
  const bool writeOffsets = m_bOffsets && (offsetsChanged || m_offsetsKnown);
  const ScannerOpening opening(m_pScanner);
  if (!opening) return;
  // The edit shows thousandths; rounding keeps a value such as 0.291 from
  // becoming 290 through its binary form.
  if (writeFactor) {
    m_pScanner->SetVerticalAdjustment(static_cast<LONG>(std::lround(m_factor * kFactorScale)));
    m_factorKnown = true;
  }
  if (!writeOffsets) return;
  m_offsetsKnown = true;
  const int unit = InInches() ? CXValue::Inch : CXValue::Millimetre;
  CXValue topLength(m_top, unit, 0), leftLength(m_left, unit, 0);
  if (IsApertureCardScanner()) {
    m_pScanner->SetAcsXYOffsets(&topLength, &leftLength);
  } else {
    // The scanner does not use the fourth adjustment: it is always 0.
    CXValue bottomLength(m_bottom, unit, 0), fourthLength(0.0, unit, 0);
    m_pScanner->SetPaperEdgeAdjustments(&topLength, &bottomLength, &leftLength, &fourthLength);
  }
}
