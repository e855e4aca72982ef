// The scan control's own window: the child windows made on the first
// activation (the scan panel, the three preview windows and the two label
// statics), their layout, the paper and paper-guide panes and what the
// control does when the scan panel's settings change.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "length_units.h"
#include "pf/controls.h"
#include "pf/gdi.h"
#include "rastra_imagedata.h"
#include "scan_ctrl.h"
#include "scan_ctrl_resource.h"
#include "scan_ctrl_road.h"
#include "scan_data_type.h"
#include "scan_file_size.h"
#include "scan_preview_palette.h"
#include "scan_road_resource.h"
#include "scan_view.h"
#include "scan_view_set.h"
#include "scanner_list_entry.h"
#include "so_scan_panel.h"

namespace {

// Where the preview windows are made before the first layout.
constexpr RECT kSideWindowStart{0, 10, 50, 60};
constexpr RECT kScrollWindowStart{200, 0, 600, 550};
constexpr int kStartClientSize = 100;
// The labels' font and their margin around the text.
constexpr int kLabelFontHeight = 8;
constexpr int kLabelPadX = 6;
constexpr int kLabelPadY = 4;
// Scan modes whose labels show the colour LUT.
constexpr int kScanModeIndexed = 1008;
constexpr int kScanModeLut = 1009;
// The preset paper formats of automatic sizing.
enum PresetPaper : int {
  kA4Portrait = 0,
  kA4Landscape = 1,
  kLetterPortrait = 2,
  kLetterLandscape = 3,
  kA4PortraitPixels = 6,
};
constexpr double kMmPerInch = 25.4;

// Builds a pane text from a format string resource, or an empty text when the resource is missing.
// The flag must match the resource: a format with integer fields needs whole set, one with
// floating-point fields needs it clear, because Format does not check its arguments. Whole values
// are cut, not rounded, so 209.9 shows as 209.
std::string PaneText(UINT id, double a, double b, bool whole) {
  CString format;
  if (!format.LoadString(id)) return {};
  CString text;
  if (whole)
    text.Format(format, static_cast<int>(a), static_cast<int>(b));
  else
    text.Format(format, a, b);
  return static_cast<const char*>(text);
}

int Pixels(double inches, int resolution) { return static_cast<int>(std::lround(inches * resolution)); }

}  // namespace

// MFC derives the class name from the arguments, so repeated calls with the same ones give the
// same class and register it once.
LPCSTR CScanCtrl::ControlWindowClass() {
  return AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursorA(nullptr, IDC_ARROW));
}

// WS_CLIPCHILDREN keeps the control's own painting off its child windows. The road gets the handle
// here because the window now exists.
void CScanCtrl::OnActivated() {
  ::SetWindowLongA(m_hWnd, GWL_STYLE, ::GetWindowLongA(m_hWnd, GWL_STYLE) | static_cast<LONG>(WS_CLIPCHILDREN));
  if (m_pRoad) m_pRoad->SetWindow(m_hWnd);
}

// Returns 1 only when the three previews and both labels were made. A panel that can't be created
// is tolerated: its stored width and height then keep their earlier values and the other windows
// are still made.
int CScanCtrl::CreateChildWindows() {
  if (!GetSafeHwnd()) return 0;
  LPCSTR className = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursorA(nullptr, IDC_ARROW));
  if (m_pPanel && m_pPanel->Create(this, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT)) {
    CRect panel;
    m_pPanel->GetWindowRect(&panel);
    // The panel sits 2 pixels from the left and top, so the stored sizes are its right and bottom
    // edges: a panel 200 wide is kept as 202.
    m_panelWidth = panel.Width() + 2;
    m_panelHeight = panel.Height() + 2;
    m_pPanel->SetWindowPos(nullptr, 2, 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  const RECT& s = kSideWindowStart;
  const RECT& w = kScrollWindowStart;
  m_previewIds[kFirstSide] = m_pViews->CreatePaperPreview(this, className, s.left, s.top, s.right - s.left,
                                                          s.bottom - s.top);
  m_previewIds[kSecondSide] = m_pViews->CreatePlainPreview(this, className, s.left, s.top, s.right - s.left,
                                                           s.bottom - s.top);
  m_previewIds[kScrollWindow] = m_pViews->CreateLiveScanView(this, className, w.left, w.top, w.right - w.left,
                                                             w.bottom - w.top);
  // A negative id is a failed preview. Returning here leaves m_childrenCreated unset, so
  // LayoutWindows goes on doing nothing.
  for (int id : m_previewIds)
    if (id < 0) return 0;
  UseSideWindow(kFirstSide);
  GetHolder().SetScrollWindowId(m_previewIds[kScrollWindow]);
  GetHolder().SetSecondSideWindowId(m_previewIds[kSecondSide]);
  // This has to be set before the call below, which returns at once without it. The labels don't
  // exist yet, so this first layout places the previews only.
  m_childrenCreated = 1;
  LayoutWindows(kStartClientSize, kStartClientSize);

  CString label;
  label.LoadString(IDS_LABEL_HOLLERITH);
  m_pLabelFont = std::make_unique<CFont>();
  // The negative height asks GDI for the character height without the internal leading. The font
  // is a member because a window given a font does not own it: it must live as long as the labels
  // use it.
  m_pLabelFont->Attach(::CreateFontA(-kLabelFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                                     "MS Sans Serif"));
  SIZE text{0, 0};
  if (HDC dc = ::GetDC(m_hWnd)) {
    // The text is measured with the label font selected, otherwise the extent would be that of the
    // device context's default font. The old font goes back in before the context is released.
    HGDIOBJ old = ::SelectObject(dc, static_cast<HFONT>(*m_pLabelFont));
    ::GetTextExtentPoint32A(dc, label, label.GetLength(), &text);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
  }
  const RECT labelRect{0, 0, text.cx + kLabelPadX, text.cy + kLabelPadY};
  // WS_VISIBLE is left out, so the labels start hidden and take no room until ShowLabels shows
  // them.
  const DWORD style = WS_CHILD | SS_CENTERIMAGE | SS_LEFTNOWORDWRAP;
  if (!m_label.Create(label, style, labelRect, this, IDC_SCAN_LABEL) ||
      !m_value.Create("", style | SS_SUNKEN, labelRect, this, IDC_SCAN_VALUE))
    return 0;
  m_label.SetFont(m_pLabelFont.get());
  m_value.SetFont(m_pLabelFont.get());
  return 1;
}

// Places the side windows under the panel and gives the scroll window the rest, less a row for
// visible labels. With a client area of 1000 by 700, panel sizes of 202 and 402 and labels 17
// high, the side windows take 2,404 to 202,700, the label row is 21 high, the scroll window takes
// 204,0 to 1000,679 and the labels start at y 682.
void CScanCtrl::LayoutWindows(int width, int height) {
  if (width == 0 && height == 0) return;
  if (!m_childrenCreated) return;
  int labelBlock = 0;
  if (m_label.GetSafeHwnd() && m_label.IsWindowVisible()) {
    CRect label;
    m_label.GetWindowRect(&label);
    const int labelHeight = label.Height();
    labelBlock = labelHeight + kLabelPadY;
    const int y = height - labelBlock + 3;
    m_label.SetWindowPos(nullptr, m_panelWidth + 2, y, label.Width(), labelHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    const int valueLeft = m_panelWidth + 2 + label.Width();
    m_value.SetWindowPos(nullptr, valueLeft, y, std::max(0, width - 2 - valueLeft), labelHeight,
                         SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Each view moves itself: the paper preview moves its background and fits
  // the page into it, and every view gives its engine the new window size,
  // without which the engine draws nothing (or one line) of the page.
  const RECT side{2, m_panelHeight + 2, std::max(m_panelWidth, 2), std::max(height, m_panelHeight + 2)};
  for (ScanPreviewRole role : {kFirstSide, kSecondSide}) {
    if (CScanView* view = m_pViews->View(m_previewIds[role])) view->MoveTo(side);
  }
  if (CScanView* view = m_pViews->View(m_previewIds[kScrollWindow])) {
    // The limits keep the rectangle from turning inside out: a control narrower than the panel
    // gives a scroll window of width 0, not a negative one.
    view->MoveTo(RECT{m_panelWidth + 2, 0, std::max(m_panelWidth + 2, width), std::max(0, height - labelBlock)});
  }
}

// The view set works on its current view, so each preview is made current in turn and the earlier
// one is restored at the end. The flags are for the side window in use and the scroll window, in
// that order.
void CScanCtrl::SetPreviewDisplayFlags(int overview, int detail) {
  if (!m_pViews || !m_childrenCreated) return;
  const int current = m_pViews->CurrentIndex();
  if (m_pViews->SetCurrent(m_previewIds[kScrollWindow])) m_pViews->SetCurrentActive(detail ? 1 : 0);
  // The side window not in use stays hidden and inactive.
  if (m_pViews->SetCurrent(m_previewIds[m_lengthUnknown ? kSecondSide : kFirstSide]))
    m_pViews->SetCurrentActive(overview ? 1 : 0);
  m_pViews->SetCurrent(current);
}

void CScanCtrl::TellPreviewLineKind(int scanMode) {
  // Whether the lines are bilevel (the black-and-white modes) or not (grey,
  // RGB, indexed): the previews take the engine format of the mode's lines
  // at their next reset, bilevel lines black (0) and white (1). The read
  // pipe tells them the exact format and palette when it opens.
  const int dataType = DataTypeOfScanMode(scanMode);
  // A scan mode without a line data type leaves the previews' format as it is.
  if (!m_pViews || dataType == 0) return;
  m_pViews->SetFormatByDataType(dataType);
  if (dataType == kLineDataBilevel) {
    if (const auto blackWhite = PreviewPaletteOf(CI_DT_PACKED, nullptr)) {
      m_pViews->SetPaletteAll(blackWhite->GetSize(), CIPalette::GetDistance(), &blackWhite->R(), &blackWhite->G(),
                              &blackWhite->B());
    }
  }
}

void CScanCtrl::UseSideWindow(ScanPreviewRole role) {
  const ScanPreviewRole other = role == kFirstSide ? kSecondSide : kFirstSide;
  // Both side windows lie over the same area: the one not used is hidden and
  // takes no lines; the one used is shown, takes the lines and is current.
  if (m_pViews->SetCurrent(m_previewIds[other])) m_pViews->HideCurrent();
  // This comes last because the window selected last stays current for the callers that follow.
  if (m_pViews->SetCurrent(m_previewIds[role])) m_pViews->ShowCurrent();
}

bool CScanCtrl::LabelsShouldShow() const {
  const int mode = m_record.GetScanMode();
  return m_apertureCard || mode == kScanModeIndexed || mode == kScanModeLut;
}

void CScanCtrl::ShowLabels(bool show) {
  if (!m_label.GetSafeHwnd()) return;
  // The old visibility is read before ShowWindow changes it. The label row takes its height from
  // the scroll window, so a change of visibility needs a new layout.
  const bool shown = m_label.IsWindowVisible() != FALSE;
  m_label.ShowWindow(show ? SW_SHOW : SW_HIDE);
  m_value.ShowWindow(show ? SW_SHOW : SW_HIDE);
  if (shown != show && GetSafeHwnd()) {
    CRect client;
    GetClientRect(&client);
    LayoutWindows(client.Width(), client.Height());
  }
}

void CScanCtrl::SetValueLabel(const char* text) {
  if (!m_value.GetSafeHwnd()) return;
  m_value.SetWindowText(text ? text : "");
  m_value.Invalidate();
}

// ---------------------------------------------------------------------------
// Panes 1 and 3

void CScanCtrl::UpdatePaperGuideStatus() {
  // Without a current scanner this stays 0 and the pane is emptied.
  int extended = 0;
  if (CSScannerInterface* scanner = CurrentScannerInterface()) scanner->IsPaperGuideInExtThicknessPosition(&extended);
  CString text;
  if (extended) text.LoadString(IDS_PANE_EXTENDED_THICKNESS);
  SetPane(kPanePaperGuide, static_cast<const char*>(text));
}

// The pane shows a fixed text while an automatic size is still undetermined, offset and width when
// the width is given or the automatic size is known, and otherwise width and length.
void CScanCtrl::UpdatePaperText() {
  CSOScanSettings& r = m_record;
  const int method = r.GetPaperMethod();
  const int unit = GetUnit();
  const bool scannerUnits = m_pPanel && m_pPanel->GetScannerUnits();
  std::string text;
  // Scanner units win over the control's own unit, and inches serve for a unit that is not
  // millimetres. The id choices below follow the same order, so a number and its format stay in
  // the same unit.
  const auto measure = [&](CXValue& v) {
    if (scannerUnits) return v.GetSU();
    if (unit == kUnitMillimetre) return v.GetMM();
    return v.GetInch();
  };
  if (method == kPaperAutomaticSize && !r.GetSizeDetermined()) {
    CString unknown;
    unknown.LoadString(IDS_PANE_SIZE_UNKNOWN);
    text = static_cast<const char*>(unknown);
  } else if (method == kPaperWidthGiven || method == kPaperAutomaticSize) {
    const UINT id = scannerUnits ? IDS_PANE_WIDTH_SCANNER_UNITS
                    : unit == kUnitMillimetre ? IDS_PANE_WIDTH_MM
                                              : IDS_PANE_WIDTH_INCH;
    // Only the millimetre format takes whole numbers; the scanner unit and inch formats receive
    // doubles.
    text = PaneText(id, measure(r.GetXOffset()), measure(r.GetWidth()), id == IDS_PANE_WIDTH_MM);
  } else {
    const UINT id = scannerUnits ? IDS_PANE_SIZE_SCANNER_UNITS
                    : unit == kUnitMillimetre ? IDS_PANE_SIZE_MM
                                              : IDS_PANE_SIZE_INCH;
    text = PaneText(id, measure(r.GetWidth()), measure(r.GetLength()), id == IDS_PANE_SIZE_MM);
    // The ratio is a divisor below, so a ratio of 0 shows no reduction.
    if (m_apertureCard && r.GetReductionRatio() != 0) {
      CString format, reduction;
      format.LoadString(IDS_PANE_REDUCTION);
      reduction.Format(format, r.GetReduction() / r.GetReductionRatio());
      text += "   ";
      text += static_cast<const char*>(reduction);
    }
  }
  SetPane(kPanePaper, text);
}

// ---------------------------------------------------------------------------
// The panel's settings

void CScanCtrl::ApplyPanelSettings(const CSOScanSettings& settings) {
  // The steps below read this copy. r refers to it, so the paper method set near the end changes
  // the control's record and not the caller's settings.
  m_record = settings;
  CSOScanSettings& r = m_record;
  const int resolution = r.GetResolution();
  GetHolder().SetScanResolution(resolution);
  GetHolder().SetMeasure(r.GetYOffset());
  GetHolder().SetReductionFactor(r.GetReduction());
  if (m_pPanel) m_pPanel->SetOptionInverse(GetInvert());
  m_pViews->ResetAll(0);
  // Cleared first, so that only the branch for an unknown length sets it. SetPreviewDisplayFlags
  // reads it at the end to pick the side window.
  m_lengthUnknown = 0;
  std::int64_t estimate = 0;
  if (r.GetPaperMethod() == kPaperAutomaticSize) {
    GiveAutomaticPaperCentring();
    int width = 0, length = 0;
    // The presets give the paper size directly, for example 1654 by 2339 pixels for A4 portrait at
    // resolution 200. Other formats take the size in the record.
    switch (r.GetAutosizeMethod()) {
      case kA4Portrait:
        width = Pixels(210 / kMmPerInch, resolution), length = Pixels(297 / kMmPerInch, resolution);
        break;
      case kA4Landscape:
        width = Pixels(297 / kMmPerInch, resolution), length = Pixels(210 / kMmPerInch, resolution);
        break;
      case kLetterPortrait:
        width = Pixels(8.5, resolution), length = Pixels(11, resolution);
        break;
      case kLetterLandscape:
        width = Pixels(11, resolution), length = Pixels(8.5, resolution);
        break;
      case kA4PortraitPixels:
        // The factors are 210 mm and 297 mm in inches, so this gives the same size as kA4Portrait.
        width = static_cast<int>(std::lround(resolution * 8.26771653543307));
        length = static_cast<int>(std::lround(resolution * 11.692913385826772));
        break;
      default:
        width = r.GetWidth().GetPixels(resolution), length = r.GetLength().GetPixels(resolution);
        break;
    }
    m_pViews->SetPaperSizeAll(width, length);
    UseSideWindow(kFirstSide);
  } else {
    const int width = r.GetWidth().GetPixels(resolution);
    const int length = r.GetLength().GetPixels(resolution);
    m_pViews->SetPaperSizeAll(width, length);
    GivePaperCentring(PaperCentring());
    // A length of 0 pixels counts as unknown whatever the paper method says. The estimate then
    // stays 0 and the file size pane is emptied.
    if (r.GetPaperMethod() == kPaperWidthGiven || length == 0) {
      CScanMachine::SetRotation(0);
      m_lengthUnknown = 1;
      UseSideWindow(kSecondSide);
    } else {
      UseSideWindow(kFirstSide);
      // Starts from one byte per pixel; the modes below make that one bit or three bytes. A page
      // of 1654 by 2339 pixels gives 3868706 bytes, 483588 after the division by 8 or 11606118
      // after the tripling. The cast comes before the product because a large page at a high
      // resolution can exceed an int.
      estimate = static_cast<std::int64_t>(width) * length;
      const int mode = r.GetScanMode();
      if (mode >= 1000 && mode <= 1005)
        estimate /= 8;
      else if (mode == 1007)
        estimate *= 3;
    }
  }
  TellPreviewLineKind(r.GetScanMode());
  // With an aperture card the label's text and visibility are left alone here.
  if (!m_apertureCard) {
    if (LabelsShouldShow() && m_label.GetSafeHwnd()) {
      CString lut;
      lut.LoadString(IDS_LABEL_COLOUR_LUT);
      m_label.SetWindowText(lut);
    }
    ShowLabels(LabelsShouldShow());
  }
  SetValueLabel("");
  UpdatePaperText();
  // This must follow UpdatePaperText: with the automatic method already set, the pane would show
  // offset and width instead of width and length. Autosize formats 4 and 5 keep the centring given
  // further up.
  if (r.GetSizeDetermined()) {
    r.SetPaperMethod(kPaperAutomaticSize);
    const int format = r.GetAutosizeMethod();
    if (format != 4 && format != 5) GivePaperCentring(PaperCentring());
  }
  std::string size;
  if (estimate > 0) {
    CString format;
    format.LoadString(IDS_ROAD_FILE_SIZE);
    CString text;
    text.Format(format, KilobyteText(estimate).c_str());
    size = static_cast<const char*>(text);
  }
  // An empty text is set too, so that the estimate of earlier settings does not stay in the pane.
  SetPane(kPaneFileSize, size);
  SetPreviewDisplayFlags(1, 1);
}

int CScanCtrl::OnSettingsChanged(CSOScanSettings* settings) {
  if (!settings) return 0;
  ApplyPanelSettings(*settings);
  return 1;
}

// Only the way the sizes are shown changes; the record and the previews stay as they are.
int CScanCtrl::OnScannerUnitsChanged(int) {
  UpdatePaperText();
  return 1;
}

int CScanCtrl::ShowInfoText(const CString& text) {
  SetValueLabel(text);
  return 1;
}

// ---------------------------------------------------------------------------
// The panel while scanning

void CScanCtrl::EnableSettings(int settingsPage, int optionPage) {
  if (!m_pPanel) return;
  if (!settingsPage) {
    // The lock is asked for only when the page is not locked yet, so repeated calls don't lock it
    // again. The option page is switched separately from it.
    if (!m_pPanel->IsSettingsPageLocked()) m_pPanel->LockSettingsPage();
  } else {
    m_pPanel->UnlockSettingsPage();
  }
  m_pPanel->EnableOptionPage(optionPage);
}
