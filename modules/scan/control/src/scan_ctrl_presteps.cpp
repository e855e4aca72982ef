// The pre-steps of an automatic scan as the control runs them: which
// measuring passes come before the scan, the option set of each pass, its
// progress window and what its lines measured (the panel's prescan, the
// black-and-white point, the skew, the paper edges); the check of the
// extended-thickness paper guide; the scan window from the selection.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "pf/afxwin.h"
#include "plexor_interface.h"
#include "plexor_optionsets.h"
#include "plexor_vocabulary.h"
#include "rastra_cfedgedetector.h"
#include "rastra_cfhistogramdetector.h"
#include "rastra_cfskewdetector.h"
#include "scan_alignment_line.h"
#include "scan_auto_steps.h"
#include "scan_ctrl.h"
#include "scan_ctrl_road.h"
#include "scan_ctrl_steps.h"
#include "scan_events.h"
#include "scan_prescan_conditions.h"
#include "scan_road_resource.h"
#include "scan_view_set.h"
#include "scan_window_area.h"
#include "setupkit_units.h"
#include "so_page_basic.h"
#include "so_scan_panel.h"

namespace {

// Scanners above this generation report their paper guide's position.
constexpr int kGuideReportingGenerationAbove = 4;
// The resolution of the paper-size passes (dots per inch).
constexpr int kPaperSizePrescanDpi = 100;
// One inch is 25.4 mm, so 254 mm times this factor gives 10 inches.
constexpr double kInchPerMm = 0.03937007874015748;
// The length of each colour array that the histogram detector fills in EndBlackWhitePointPass.
constexpr int kDetectorLevels = 256;

// A stored length in the preferences' unit as a value.
CXValue PreferenceLength(int length, int unit, int resolution) {
  // Any unit other than millimetre is taken as inch.
  return CXValue(static_cast<double>(length), unit == kUnitMillimetre ? CXValue::Millimetre : CXValue::Inch,
                 resolution);
}

double PreferenceInches(int length, int unit) { return unit == kUnitMillimetre ? length * kInchPerMm : length; }

}  // namespace

// ---------------------------------------------------------------------------
// Which passes run

namespace {

// The scan panel's prescan as a pre-step.
AutoScanStep PanelPrescanStep(CSOScanPanel* panel) {
  // No panel, no request or a kind other than the two histograms all give kAutoStepNone. The
  // colour histogram becomes the index prescan, the grey one the histogram prescan.
  int kind = kPrescanNone;
  if (!panel || !panel->GetPrescanRequest(kind)) return kAutoStepNone;
  if (kind == kPrescanColourHistogram) return kAutoStepIndexPrescan;
  if (kind == kPrescanGreyHistogram) return kAutoStepHistogramPrescan;
  return kAutoStepNone;
}

}  // namespace

// Gathers the facts from the control, panel and scanner and leaves the decision to
// CheckPrescanConditions. The operator sees a message only for a refusal.
int CScanCtrl::CheckScanConditions(int prescan) {
  PrescanConditionInput in;
  in.prescanRequested = prescan != 0;
  // The same four sources feed NextAutoScanPass, so a new kind of pass has to be added in both
  // places.
  in.preStepNeeded = IsBlackWhitePointMode() || (IsAlignmentOn() && !IsAlignmentMeasured()) ||
                     PanelPrescanStep(m_pPanel.get()) != kAutoStepNone ||
                     m_record.GetPaperMethod() == kPaperAutomaticSize;
  // Without a panel its check counts as passed.
  in.panelCheck = m_pPanel ? m_pPanel->CanStartScan(prescan) : 1;
  if (CSScannerInterface* scanner = CurrentScannerInterface()) {
    in.generation = scanner->GetAttribute(naGeneration);
    if (in.generation > kGuideReportingGenerationAbove) {
      int extended = 0;
      // The library answers 0 when it could read the position, so 0 means success here, while
      // CreateOptionSet below answers nonzero for it.
      in.positionRead = scanner->IsPaperGuideInExtThicknessPosition(&extended) == 0;
      in.extendedThickness = extended != 0;
      int method = 0;
      scanner->GetPaperHandlingMethod(&method);
      in.paperHandlingMethod = method;
    }
  }
  const PrescanConditionResult result = CheckPrescanConditions(in);
  // The refusal's value is itself the string id of the message.
  if (result.refusal != kPrescanAllowed) AfxMessageBox(static_cast<UINT>(result.refusal), MB_OK | MB_ICONWARNING);
  return result.allowed;
}

// The request is built anew from the current state on each call, so finished work is no longer
// asked for: ShowMeasuredSkew marks the alignment as measured, and EndBlackWhitePointPass clears
// its mode. The step chosen here is what GetCurrent gives the methods below. The argument is not
// used.
int CScanCtrl::NextAutoScanPass(int) {
  AutoScanRequest request;
  request.blackWhitePointMode = IsBlackWhitePointMode() != 0;
  request.alignmentToMeasure = IsAlignmentOn() && !IsAlignmentMeasured();
  request.panelPrescan = PanelPrescanStep(m_pPanel.get());
  request.paperFromEdges = m_record.GetPaperMethod() == kPaperAutomaticSize;
  request.paperFormatCode = m_record.GetAutosizeMethod();
  return m_pRoad->Steps().Next(request);
}

// Looks at the record's paper method alone, the same test that asks for the paper-size passes
// above.
int CScanCtrl::IsPaperSizeFromCard() { return m_record.GetPaperMethod() == kPaperAutomaticSize ? 1 : 0; }

// ---------------------------------------------------------------------------
// The option set of a pass

namespace {

// The paper-size passes scan the scanner's whole width at 100 dpi with a
// set of their own: RGB, or grey tone when the scanner has no RGB set.
void ApplyPaperSizeOptions(CSScannerInterface* scanner, const CXValue& length) {
  if (!scanner) return;
  // The library answers nonzero when it made the set.
  CSBasicOptionSet* set = nullptr;
  CSRGBOptionSet* rgb = nullptr;
  if (scanner->CreateOptionSet(&rgb) != 0 && rgb) {
    set = rgb;
  } else {
    // A failed call may still have left an object behind; it is freed before the grey set is
    // tried. Deleting null does nothing.
    delete rgb;
    CSGraytoneOptionSet* grey = nullptr;
    if (scanner->CreateOptionSet(&grey) != 0 && grey) {
      set = grey;
    } else {
      delete grey;
    }
  }
  if (!set) return;
  set->SetResolution(kPaperSizePrescanDpi);
  set->SetX(CXValue(0));
  set->SetY(CXValue(0));
  set->SetWidth(CXValue::From1200(scanner->GetAttribute(naMaxScanWidth)));
  set->SetLength(length);
  set->Apply(scanner);
  // The set is made for this one pass and belongs to this function, so it is freed once applied.
  delete set;
}

// The histogram prescan of the black-and-white point pass sees the whole
// range: the RGB option set's points are switched on at black 0 and white
// 255 while the set is applied, and the operator's points come back after.
class NeutralBlackWhitePoints {
 public:
  // The cast gives null for a null set or one that is not RGB; constructor and destructor then
  // both leave everything alone.
  explicit NeutralBlackWhitePoints(CSBasicOptionSet* set) : m_set(dynamic_cast<CSRGBOptionSet*>(set)) {
    if (!m_set) return;
    m_changed = m_set->BWPointChanged;
    std::copy(std::begin(m_set->BlackPoint), std::end(m_set->BlackPoint), m_black);
    std::copy(std::begin(m_set->WhitePoint), std::end(m_set->WhitePoint), m_white);
    m_set->BWPointChanged = 1;
    std::fill(std::begin(m_set->BlackPoint), std::end(m_set->BlackPoint), kNeutralBlack);
    std::fill(std::begin(m_set->WhitePoint), std::end(m_set->WhitePoint), kNeutralWhite);
  }
  // Puts back the flag and both points, so the option set must outlive this object.
  ~NeutralBlackWhitePoints() {
    if (!m_set) return;
    m_set->BWPointChanged = m_changed;
    std::copy(std::begin(m_black), std::end(m_black), m_set->BlackPoint);
    std::copy(std::begin(m_white), std::end(m_white), m_set->WhitePoint);
  }
  // A copy would write the saved points back a second time, perhaps over newer ones.
  NeutralBlackWhitePoints(const NeutralBlackWhitePoints&) = delete;
  NeutralBlackWhitePoints& operator=(const NeutralBlackWhitePoints&) = delete;

 private:
  static constexpr int kNeutralBlack = 0;
  static constexpr int kNeutralWhite = 255;
  CSRGBOptionSet* m_set;
  int m_changed = 0;
  int m_black[3] = {};
  int m_white[3] = {};
};

}  // namespace

// Sets only the options for the pass that NextAutoScanPass chose; OnAutoScanStarting opens the
// progress window and the pipe and lets the read thread run. What is changed here for the
// black-and-white point and alignment passes is put back when the pass ends, or by
// FinishBlackWhitePoint.
void CScanCtrl::StartAutoScanPass() {
  const CSOPreferences& p = m_preferences;
  CSOPageBasic* page = m_pPanel ? m_pPanel->GetCurrentOptionPage() : nullptr;
  const double firstReduction = m_apertureCard ? m_record.GetReduction() : 1.0;
  switch (m_pRoad->Steps().GetCurrent()) {
    case kAutoStepIndexPrescan:
      if (m_pPanel) m_pPanel->ApplyResolution(p.m_nIndexPrescanResolution);
      break;
    case kAutoStepHistogramPrescan:
      if (m_pPanel) {
        // On a card the picture is reduced, so the resolution grows by the same factor: 10 dpi at
        // a reduction of 24.5 gives 245 dpi. For paper the factor is 1.0.
        m_pPanel->ApplyResolution(static_cast<int>(std::lround(p.m_nHistogramPrescanResolution * firstReduction)));
      }
      break;
    case kAutoStepBlackWhitePoint: {
      // The views are set up for the prescan's resolution; the record
      // itself keeps the scan's.
      const CSOScanSettings kept = m_record;
      CSOScanSettings prescan = m_record;
      prescan.SetResolution(p.m_nHistogramPrescanResolution);
      ApplyPanelSettings(prescan);
      // Must follow ApplyPanelSettings. OnAutoScanStarting and the end of the pass read the
      // resolution from m_record and need that of the scan.
      m_record = kept;
      if (page) {
        page->SetResolution(p.m_nHistogramPrescanResolution, 0);
        // Lives to the end of this block, so ApplyToScanner sends the neutral points and the
        // operator's return right after. It has to be declared before that call.
        const NeutralBlackWhitePoints neutral(page->GetOptionSet());
        page->ApplyToScanner();
      }
      break;
    }
    case kAutoStepAlignment: {
      if (!page) break;
      CXValue x, y, width, length;
      page->GetWindow(&x, &y, &width, &length);
      // Kept before the page's length and resolution are overwritten below; EndAlignmentPass takes
      // both back.
      m_pSteps->KeepScanWindow(m_record.GetResolution(), length);
      int dpi = m_prescanDpi;
      CXValue prescanLength = PreferenceLength(p.GetAlignmentPrescanLength(), GetUnit(), dpi);
      if (m_apertureCard && firstReduction > 0) {
        // Resolution goes up and length goes down by the same factor, so the number of lines stays
        // equal. With 50 dpi, 8 inches and a reduction of 16, the pass runs at 800 dpi over 0.5
        // inch: 400 lines either way. The test for a positive reduction keeps the division
        // defined.
        dpi = static_cast<int>(std::lround(dpi * firstReduction));
        prescanLength = CXValue(prescanLength.GetInch() / firstReduction, CXValue::Inch, dpi);
      }
      page->SetWindow(x, y, width, prescanLength, 0);
      page->SetResolution(dpi, 0);
      page->ApplyToScanner();
      break;
    }
    case kAutoStepPaperEdges:
      ApplyPaperSizeOptions(CurrentScannerInterface(),
                            PreferenceLength(p.GetPaperSizePrescanLength(), GetUnit(), kPaperSizePrescanDpi));
      break;
    case kAutoStepPaperOutermost:
      // This pass gets length 0 instead of the preference that the edges pass uses.
      ApplyPaperSizeOptions(CurrentScannerInterface(), CXValue(0));
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// Start and end of a pass

void CScanCtrl::OnAutoScanStarting() {
  // Everything is prepared before ResumeReadThread: the progress window with its line limit, the
  // locked settings and the pipe that the lines go through. The host hears of the start last.
  const AutoScanStep step = m_pRoad->Steps().GetCurrent();
  const CSOPreferences& p = m_preferences;
  AutoStepLimitInput in;
  // An unknown length counts as 0, and a negative one is raised to 0, so the line limit is not
  // worked out from a negative length.
  in.paperLengthInches = m_lengthUnknown ? 0 : std::max(0.0, m_record.GetLength().GetInch());
  in.indexPrescanDpi = p.m_nIndexPrescanResolution;
  in.histogramPrescanDpi = p.m_nHistogramPrescanResolution;
  in.recordDpi = m_record.GetResolution();
  // The limits are worked out in inches, so a preference kept in millimetres is converted: 300 mm
  // become about 11.8 inches.
  in.alignmentLengthInches = PreferenceInches(p.GetAlignmentPrescanLength(), GetUnit());
  in.prescanDpi = m_prescanDpi;
  in.paperSizeLengthInches = PreferenceInches(p.GetPaperSizePrescanLength(), GetUnit());
  in.cardReduction = m_apertureCard ? m_record.GetReduction() : 1.0;
  m_pSteps->Progress().SetWindow(GetSafeHwnd());
  m_pSteps->Progress().Open(AutoStepTextId(step), AutoStepLineLimit(step, in));
  EnableSettings(0, 0);
  m_pRoad->OpenPipe();
  // Only this pass goes on into a preview, so the views are told of it and the follow-up event is
  // set before the first line can arrive.
  if (step == kAutoStepBlackWhitePoint) {
    GetHolder().SetFollowUpEvent(evHaltAfterAutoScan);
    if (m_pViews) m_pViews->OnScanStartedAll();
  }
  ResumeReadThread();
  FireStateChanged(kScanningStarted);
}

void CScanCtrl::CountPreStepLine() {
  if (m_pSteps) m_pSteps->Progress().CountLine();
}

namespace {

// The option set gets the scan's resolution back (Y halved with turbo
// resolution) and goes to the scanner.
void RestoreScanResolution(CSOPageBasic* page, int resolution, int turbo) {
  // Without a page there is no option set to restore, and the scanner is left as it is.
  if (!page) return;
  page->SetResolution(resolution, turbo);
  page->ApplyToScanner();
}

}  // namespace

// The read thread is paused first, so that the detectors can be read and deleted while it rests.
// The method for the current step then takes the result and restores the options, also after an
// abort.
void CScanCtrl::OnAutoScanEnded(int aborted) {
  m_pRoad->Pause();
  // The window goes also when the operator cancelled the pass from it:
  // nothing would close it afterwards.
  m_pSteps->Progress().Close();
  CSOPageBasic* page = m_pPanel ? m_pPanel->GetCurrentOptionPage() : nullptr;
  const int turbo = m_pPanel ? m_pPanel->IsTurboDpiMode() : 0;
  // The black-and-white point pass lets the thread run on with the preview.
  bool resumed = false;
  switch (m_pRoad->Steps().GetCurrent()) {
    case kAutoStepIndexPrescan:
    case kAutoStepHistogramPrescan: EndPrescanPass(aborted); break;
    case kAutoStepBlackWhitePoint: resumed = EndBlackWhitePointPass(aborted, page, turbo); break;
    case kAutoStepAlignment: EndAlignmentPass(aborted, page, turbo); break;
    case kAutoStepPaperEdges: EndPaperSizePass(aborted, kPaperEdgesMeasured); break;
    case kAutoStepPaperOutermost: EndPaperSizePass(aborted, kPaperOutermostMeasured); break;
    default: break;
  }
  // When the black-and-white point pass has resumed the thread, it deleted the detectors itself
  // beforehand; touching the pipe here would collide with the running thread.
  if (!resumed) m_pRoad->Road().Pipe().DeleteDetectors();
  if (aborted) {
    FireStateChanged(kScanningStopped);
    // After an abort the next scan begins again with its first pass.
    m_pRoad->Steps().Reset();
  } else if (m_apertureCard) {
    if (CSScannerInterface* scanner = CurrentScannerInterface()) scanner->Load();
  }
}

void CScanCtrl::EndPrescanPass(int aborted) {
  // The panel evaluates the prescan even after an abort. Without a panel, or when it answers
  // false, the follow-up event stops the sequence.
  if (!m_pPanel || !m_pPanel->EvaluatePrescan(aborted)) {
    GetHolder().SetFollowUpEvent(evUIStop);
    // For an abort OnAutoScanEnded reports the stop itself; firing here as well would tell the
    // host twice.
    if (!aborted) FireStateChanged(kScanningStopped);
  }
  m_pRoad->ClosePipe();
}

// Answers true when the read thread runs on with the preview and the dialog is open; the scan's
// settings then come back only in FinishBlackWhitePoint. Otherwise they are restored at once and
// the answer is false.
bool CScanCtrl::EndBlackWhitePointPass(int aborted, CSOPageBasic* page, int turbo) {
  CScanReadPipe& pipe = m_pRoad->Road().Pipe();
  // Cleared on every outcome, or the next scan would ask for this pass again.
  SetBlackWhitePointMode(0);
  CFHistogramDetector* histogram = pipe.GetHistogramDetector();
  // Detection is ended before the counts are fetched with GetRGB.
  if (histogram) histogram->StopDetection(1);
  if (aborted || !histogram) {
    if (m_pViews) m_pViews->ResetAll(1);
    ApplyPanelSettings(m_record);
    RestoreScanResolution(page, m_record.GetResolution(), turbo);
    return false;
  }
  std::array<std::int64_t, kDetectorLevels> red{}, green{}, blue{};
  histogram->GetRGB(red.data(), green.data(), blue.data());
  // The detectors go before the thread runs on with the preview.
  pipe.DeleteDetectors();
  m_pSteps->OpenBlackWhitePointDialog(red.data(), green.data(), blue.data());
  ResumeReadThread();
  return true;
}

void CScanCtrl::EndAlignmentPass(int aborted, CSOPageBasic* page, int turbo) {
  // The record's resolution serves when nothing was kept; otherwise TakeKeptScanWindow replaces it
  // with the one saved before the pass.
  int resolution = m_record.GetResolution();
  CXValue length;
  if (page && m_pSteps->TakeKeptScanWindow(resolution, length)) {
    CXValue x, y, width;
    page->GetWindow(&x, &y, &width, nullptr);
    // Only the length was changed for the pass, so x, y and width are read from the page and
    // written back as they are.
    page->SetWindow(x, y, width, length, 0);
  }
  RestoreScanResolution(page, resolution, turbo);
  CFSkewDetector* skew = m_pRoad->Road().Pipe().GetSkewDetector();
  if (!aborted && skew) ShowMeasuredSkew(*skew, resolution);
  m_pRoad->ClosePipe();
}

void CScanCtrl::ShowMeasuredSkew(CFSkewDetector& skew, int resolution) {
  // Set even when no skew is found. NextAutoScanPass then does not ask for the same measurement
  // again, and the angle stays 0.
  SetAlignmentMeasured(1);
  int paperWidth = 0, paperLength = 0;
  if (m_pViews) m_pViews->GetCurrentPaperSize(&paperWidth, &paperLength);
  SkewMeasure measure;
  measure.found = skew.GetSkew(&measure.angle) != 0;
  if (measure.found) skew.GetSkewLine(&measure.x1, &measure.y1, &measure.x2, &measure.y2);
  const AlignmentLine line = AlignmentLineFromSkew(measure, resolution, m_prescanDpi, paperWidth);
  if (measure.found) {
    // Stores the angle negated and shows it in the pane: 1500 thousandths are stored as -1500, and
    // the pane's format gets 1500 / 1000, which is 1 in whole numbers.
    OnAlignmentAngle(line.angle);
  } else {
    AfxMessageBox(IDS_ROAD_NO_SKEW, MB_OK | MB_ICONWARNING);
    SetAlignmentAngle(0);
  }
  // A line is created without a skew too, from what AlignmentLineFromSkew gives for that case.
  if (m_pViews) m_pViews->CreateAlignmentLineAll(line.x1, line.y1, line.x2, line.y2);
}

void CScanCtrl::EndPaperSizePass(int aborted, PaperEdgesMeasure measure) {
  CFEdgeDetector* edges = m_pRoad->Road().Pipe().GetEdgeDetector();
  if (!aborted && edges) {
    int left = 0, right = 0;
    // The edges pass asks for the left and right edge, the other for the outermost detections. If
    // the first question fails the second is not asked, and found is false.
    const bool found = measure == kPaperEdgesMeasured
                           ? edges->GetLeftEdge(&left) != 0 && edges->GetRightEdge(&right) != 0
                           : edges->GetLeftmostDetection(&left) != 0 && edges->GetRightmostDetection(&right) != 0;
    const CXValue x(static_cast<double>(left), CXValue::Pixel, kPaperSizePrescanDpi);
    // The pixels count at the resolution of these passes: left 50 and right 900 at 100 dpi give x
    // 0.5 inch and a width of 8.5 inches.
    const CXValue width(static_cast<double>(right - left), CXValue::Pixel, kPaperSizePrescanDpi);
    if (!found || right <= left || !m_pPanel || !m_pPanel->SetDetectedPaperSize(x, width)) {
      AfxMessageBox(IDS_ROAD_SIZE_UNDETERMINED, MB_OK | MB_ICONWARNING);
      // Without a usable size the follow-up event stops the sequence. An aborted pass skips this
      // block, message included.
      GetHolder().SetFollowUpEvent(evUIStop);
    }
  }
  m_pRoad->ClosePipe();
}

// ---------------------------------------------------------------------------
// The black-and-white point dialog

void CScanCtrl::CloseBlackWhitePointDialog() {
  if (!m_pSteps || !m_pSteps->GetBlackWhitePointDialog()) return;
  // The thread was resumed when the dialog opened, so it is paused before the dialog goes.
  m_pRoad->Pause();
  m_pSteps->DestroyBlackWhitePointDialog();
}

// Ends what EndBlackWhitePointPass left open: dialog, views, panel settings and resolution, in
// that order, and then stops the scan. The stop command calls CloseBlackWhitePointDialog once
// more, which returns at once because the dialog is gone.
void CScanCtrl::FinishBlackWhitePoint() {
  CloseBlackWhitePointDialog();
  if (m_pViews) m_pViews->ResetAll(1);
  ApplyPanelSettings(m_record);
  RestoreScanResolution(m_pPanel ? m_pPanel->GetCurrentOptionPage() : nullptr, m_record.GetResolution(),
                        m_pPanel ? m_pPanel->IsTurboDpiMode() : 0);
  DoScan(kScanMethodStop);
}

// ---------------------------------------------------------------------------
// The scan window

void CScanCtrl::ApplyScanWindow() {
  RECT selection{};
  // Without a selection, or below without a page, the option set's window is neither saved nor
  // changed.
  if (!m_pViews || !m_pViews->GetCurrentTrackerRect(&selection)) return;
  CSOPageBasic* page = m_pPanel ? m_pPanel->GetCurrentOptionPage() : nullptr;
  if (!page) return;
  const double dpi = ScanWindowResolution(m_record.GetResolution(), m_apertureCard != 0, m_record.GetReduction(),
                                          m_record.GetReductionRatio());
  // One whole-number resolution serves the scan width and all four window values, so that they
  // count in the same pixels.
  const int b = static_cast<int>(std::lround(dpi));
  CXValue scanWidth;
  page->GetWindow(nullptr, nullptr, &scanWidth, nullptr);
  ScanWindowInput in;
  in.selection = selection;
  in.scanWidthPixels = scanWidth.GetPixels(b);
  const bool mirrorInverted = m_apertureCard && m_preferences.m_nApertureCardType == 0;
  // A card of type 0 reverses the meaning of the mirror switch: with the mirror off the selection
  // is flipped, with it on it is not. In the other cases flip follows the switch.
  in.flip = (GetMirror() != 0) != mirrorInverted;
  // The selection is placed on the glass by the flag the scanner centres
  // its window by.
  const CSScannerInterface* scanner = CurrentScannerInterface();
  // A card counts as centred whatever the scanner says, even without a scanner.
  in.centred = m_apertureCard || (scanner && scanner->IsPaperLoadCentered());
  const ScanWindowPixels px = ScanWindowFromSelection(in);
  // The option set's own window comes back when the scan ends.
  page->SaveWindow();
  // Must come after SaveWindow, which would otherwise keep the selection instead of the option
  // set's own window.
  page->SetWindow(CXValue(px.x, CXValue::Pixel, b), CXValue(px.y, CXValue::Pixel, b),
                  CXValue(px.width, CXValue::Pixel, b), CXValue(px.length, CXValue::Pixel, b), 0);
}
