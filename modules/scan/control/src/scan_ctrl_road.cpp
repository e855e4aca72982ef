#include "scan_ctrl_road.h"

#include "rastra_cfinputdevice.h"
#include "rastra_cfoutputdevice.h"
#include "scan_ctrl.h"
#include "scan_data_type.h"
#include "scan_input_device.h"
#include "scan_preview_palette.h"
#include "scan_state_groups.h"
#include "scan_state_queries.h"
#include "scan_view_set.h"
#include "so_scan_panel.h"

namespace {

// Paper format codes of the pre-step that measures the paper edges.
constexpr int kOutermostStep = kAutoStepPaperOutermost;
constexpr int kEdgesStep = kAutoStepPaperEdges;

}  // namespace

CScanCtrlRoad::CScanCtrlRoad(CScanCtrl& ctrl) : m_ctrl(ctrl), m_relay(*this), m_road(*this) {}

// The road's thread is joined by its own destructor, before the input
// wrapper and the relay go.
CScanCtrlRoad::~CScanCtrlRoad() {
  m_road.Thread().Stop();
  m_road.CloseReadPipe();
  ReleaseOutput();
}

void CScanCtrlRoad::SetWindow(HWND window) {
  m_road.Thread().SetWindow(window);
  m_relay.SetWindow(window);
}

int CScanCtrlRoad::DataType() const { return DataTypeOfScanMode(m_ctrl.GetSettingsRecord().GetScanMode()); }

bool CScanCtrlRoad::OpenPipe() {
  CScanInputDevice* device = m_ctrl.GetInputDevice();
  if (!device) return false;
  m_road.CloseReadPipe();
  m_input = std::make_unique<CFInputDevice>(static_cast<CIInputDevice*>(device), false);
  const int dataType = m_input->GetDataType();
  CIPalette* palette = dataType == kLineDataRgb ? nullptr : m_input->GetPalette();
  const CXStateWord state = m_ctrl.GetCurrentStateWord();
  const CXStringEnum& group = ::GetStateGroup(state);
  CScanViewSet* views = m_ctrl.GetViews();
  CSOScanPanel* panel = m_ctrl.GetScanPanel();
  const CSOScanSettings& record = m_ctrl.GetSettingsRecord();
  ReadPipeRequest q;
  q.beforeAutoScan = group == stGrBeforeAutoScan;
  q.scanGroup = ::IsScanPipeState(state) != FALSE;
  q.beforePrescan = group == stGrBeforePrescan;
  q.mirror = m_ctrl.GetMirror() != 0;
  q.mirrorInverted = m_ctrl.IsApertureCardScanner() && m_ctrl.Preferences().m_nApertureCardType == 0;
  q.rotation = m_ctrl.CScanMachine::GetRotation();
  if (views) views->GetCurrentPaperSize(&q.paperWidth, &q.paperLength);
  q.panelScanMode = m_ctrl.GetPanelScanMode();
  q.speckle = panel && panel->NeedsSpeckleFilter();
  q.scanWindow = m_ctrl.GetScanWindow() != 0;
  CFOutputDevice* output = m_ctrl.GetHolder().GetOutputDevice();
  q.printerOutput = output && m_ctrl.GetDestination() == kScanDestinationPrinter;
  if (q.printerOutput && q.scanGroup && !q.scanWindow) {
    int hDen = 0, hNum = 0;
    output->GetScaling(q.paperWidth, q.paperLength, &hDen, &hNum, &q.printerScaleDen, &q.printerScaleNum);
  }
  q.alignment = m_ctrl.IsAlignmentOn() != 0;
  q.alignmentAngle = m_ctrl.GetAlignmentAngle();
  q.resolution = record.GetResolution();
  q.cardReduction = m_ctrl.IsApertureCardScanner() ? record.GetReductionRatio() : 1.0;
  q.turbo = panel && panel->IsTurboDpiMode();
  if (!m_road.OpenReadPipe(*m_input, palette, dataType, q)) return false;
  m_previewDataType = m_road.Pipe().GetOutputDataType(dataType);
  // The views take the format of the coming lines and are told that data
  // comes: their pages are made anew for it.
  if (views) {
    views->SetFormatByDataType(m_previewDataType);
    if (auto shown = PreviewPaletteOf(m_previewDataType, palette)) {
      views->SetPaletteAll(shown->GetSize(), CIPalette::GetDistance(), &shown->R(), &shown->G(), &shown->B());
    }
    views->ResetAll(1);
  }
  ScanDetectorRequest d;
  d.skew = m_ctrl.IsAlignmentOn() && !m_ctrl.IsAlignmentMeasured();
  d.skewLines = SkewDetectorLineLimit(m_ctrl.Preferences().GetAlignmentPrescanLength(), m_ctrl.GetUnit(),
                                      m_ctrl.GetPrescanResolution());
  d.histogram = m_ctrl.IsBlackWhitePointMode() != 0;
  d.edge = m_steps.GetCurrent() == kEdgesStep || m_steps.GetCurrent() == kOutermostStep;
  m_road.Pipe().CreateDetectors(d, palette);
  // Scanning begins: the option page makes its prescan analyser, which the
  // index and histogram pre-steps feed and evaluate.
  if (panel) panel->CreatePrescanAnalyser();
  return true;
}

void CScanCtrlRoad::ClosePipe() {
  m_road.CloseReadPipe();
  m_road.Pipe().DeleteDetectors();
  m_input.reset();
}

int CScanCtrlRoad::SelectDestination() {
  CScanDestinationSelector selector(*this);
  return selector.Select(m_ctrl.GetDestination(), DataType());
}

void CScanCtrlRoad::PrepareOutput() {
  m_outputWaiting = true;
  m_scanGotLine = false;
}

void CScanCtrlRoad::OpenOutputForFirstLine() {
  if (!m_outputWaiting) return;
  m_outputWaiting = false;
  m_scanGotLine = true;
  // An output that does not open fails the line's write, which stops the
  // scan with its message.
  OpenOutput();
}

bool CScanCtrlRoad::OpenOutput() {
  CFOutputDevice* output = m_ctrl.GetHolder().GetOutputDevice();
  if (!output) return false;
  output->EnableCancel(0);
  if (m_input) output->SetPalette(m_input->GetPalette());
  return output->Open(m_ctrl.GetSettingsRecord().GetResolution(), 0) != 0;
}

bool CScanCtrlRoad::CloseOutput(bool cancel) {
  m_outputWaiting = false;
  CFOutputDevice* output = m_ctrl.GetHolder().GetOutputDevice();
  if (!output) return false;
  if (cancel) output->Cancel();
  output->Close();
  return true;
}

void CScanCtrlRoad::ReleaseOutput() {
  if (CFOutputDevice* output = m_ctrl.GetHolder().GetOutputDevice()) ReleaseOutputDevice(output);
}

// ---------------------------------------------------------------------------
// Read thread

CXStateWord CScanCtrlRoad::GetScanState() const { return m_ctrl.GetCurrentStateWord(); }

WPARAM CScanCtrlRoad::GetLineEventWidth(const CIImageData& line) {
  return m_ctrl.GetScanWindow() ? 0 : static_cast<WPARAM>(line.GetWidth());
}

void CScanCtrlRoad::FeedAutoStep(CIImageData& line) {
  m_ctrl.CountPreStepLine();
  const AutoScanStep step = m_steps.GetCurrent();
  if (step == kAutoStepIndexPrescan || step == kAutoStepHistogramPrescan) {
    if (CSOScanPanel* panel = m_ctrl.GetScanPanel()) panel->FeedPrescanLine(&line);
  } else if (step == kAutoStepBlackWhitePoint) {
    InsertIntoPreview(line);
  }
}

void CScanCtrlRoad::InsertIntoPreview(CIImageData& line) {
  CScanViewSet* views = m_ctrl.GetViews();
  // The views were given the format of the pipe's lines; a line of another
  // type would be read past its end.
  if (!views || line.GetWidth() <= 0 || line.GetDataType() != m_previewDataType) return;
  views->SetDirectionAll(line.GetDirection() == CI_DIR_BACKWARD ? 1 : 0);
  views->InsertLine(line.GetWidth(), line.GetDistance(), &line.R(), &line.G(), &line.B());
}

int CScanCtrlRoad::PreviewDataEnded() {
  // The spy filter has shown the previews every line of the scan as it came;
  // what the read pipe gives out after the end is the rotated copy for the
  // output, which the previews do not take. The end of the scan gives them
  // their display flags back.
  CScanViewSet* views = m_ctrl.GetViews();
  return views ? views->SetAllActive(0) : 0;
}

bool CScanCtrlRoad::WriteLine(CIImageData& line) {
  CFOutputDevice* output = m_ctrl.GetHolder().GetOutputDevice();
  return output && output->Write(&line) != 0;
}

// ---------------------------------------------------------------------------
// Destination

HWND CScanCtrlRoad::GetDialogParent() { return m_ctrl.GetSafeHwnd(); }

std::string CScanCtrlRoad::GetProposedScanFile() {
  const CSOPreferences& p = m_ctrl.Preferences();
  if (!p.m_nDefaultScanFile) return {};
  return static_cast<const char*>(p.m_strLastScanFile);
}

void CScanCtrlRoad::SetLastScanFile(const std::string& name) {
  m_ctrl.Preferences().m_strLastScanFile = name.c_str();
  m_ctrl.Preferences().Write();
}

std::string CScanCtrlRoad::FormatText(int stringId, const std::string& argument) {
  CString format, text;
  if (!format.LoadString(static_cast<UINT>(stringId))) return argument;
  text.Format(format, argument.c_str());
  return static_cast<const char*>(text);
}

void CScanCtrlRoad::ShowWarning(const std::string& text) { AfxMessageBox(text.c_str(), MB_OKCANCEL | MB_ICONWARNING); }

void CScanCtrlRoad::TakeOutputDevice(CFOutputDevice* device, const std::string& name) {
  ReleaseOutput();
  m_ctrl.GetHolder().SetOutputDevice(device);
  m_relay.Watch(device);
  m_ctrl.SetOutputFile(name);
}

void CScanCtrlRoad::FireFilenameChanged() { m_ctrl.FireFilenameChanged(); }

void CScanCtrlRoad::ReleaseOutputDevice(CFOutputDevice* device) {
  if (!device || m_ctrl.GetHolder().GetOutputDevice() != device) return;
  m_relay.Forget(device);
  m_ctrl.GetHolder().SetOutputDevice(nullptr);
  delete device;
  m_ctrl.MarkFilenameValid();
}
