// Batch scanning in the control: the batch's start and end, the prompt for
// the next sheet, each sheet's output file, and the batch log's columns at
// the start and the end of every sheet.
#include "scan_ctrl_batch.h"

#include <sys/stat.h>

#include <cstdio>
#include <utility>

#include "batch_scan_dlg.h"
#include "pf/afxwin.h"
#include "rastra_cfoutputdevice.h"
#include "rastra_facade.h"
#include "scan_batch_naming.h"
#include "scan_ctrl.h"
#include "scan_ctrl_resource.h"
#include "scan_ctrl_road.h"
#include "scan_data_type.h"
#include "scan_end_log.h"
#include "scan_file_size.h"
#include "setupkit_units.h"
#include "so_page_basic.h"
#include "so_scan_panel.h"

namespace {

// Turns a string resource id into text. The returned std::string is a copy, so it outlives the
// local CString. LogSheetEnd also passes this function to FillScanEndLog as its text source.
std::string Loaded(int id) {
  CString text;
  text.LoadString(static_cast<UINT>(id));
  return static_cast<const char*>(text);
}

}  // namespace

// ---------------------------------------------------------------------------
// CScanCtrlBatch

BatchFileSettings CScanCtrlBatch::Settings() const {
  // The preferences are read anew on each call, and OpenNextFile calls this for every sheet, so a
  // preference changed during a batch counts from the next file on.
  const CSOPreferences& p = m_ctrl.Preferences();
  BatchFileSettings s;
  s.cardNaming = p.m_nBatchFileNamingMethod != 0;
  // The stored template may name its folder; card characters fill every
  // part from the first one with a column on and stay inside that folder.
  const std::string cardTemplate = p.m_strAcsFileTemplate.IsEmpty() ? "Image.bmp" : static_cast<const char*>(p.m_strAcsFileTemplate);
  // An empty stored template has already become "Image.bmp" here, so the split always gets a name
  // to work on.
  CardTemplateParts parts = SplitCardTemplate(cardTemplate);
  s.cardFolder = std::move(parts.folder);
  s.cardTemplate = std::move(parts.nameTemplate);
  s.cardFormat = p.m_nAcsFileFormat;
  s.cardExtension = p.m_strAcsFileExtension.IsEmpty() ? "bmp" : static_cast<const char*>(p.m_strAcsFileExtension);
  s.baseName = static_cast<const char*>(p.m_strBatchFileName);
  s.batchFormat = p.m_nBatchFileImageFormat;
  s.overwrite = p.m_nOverwriteExistingFiles != 0;
  s.logToFile = IsLogging();
  s.logFileName = p.m_nLogFileName != 0;
  return s;
}

bool CScanCtrlBatch::IsLogging() const { return m_ctrl.Preferences().m_nLogToFile != 0; }

// The log gets its file name and form before it is cleared and its header written. The batch
// becomes active last; until then End and LogSheetEnd do nothing.
void CScanCtrlBatch::Start() {
  const CSOPreferences& p = m_ctrl.Preferences();
  m_counter = p.m_nBatchFileCountFrom;
  m_log.SetFileName(p.m_strLogFile.IsEmpty() ? "Batch.log" : static_cast<const char*>(p.m_strLogFile));
  m_log.SetFullForm(p.m_nLogFileFormat == kLogFull ? TRUE : FALSE);
  m_log.Clear();
  if (IsLogging()) m_log.WriteHeader();
  m_active = 1;
}

// Returns 1 only for the call that really ends a running batch. OnBatchScanEnded relies on this,
// as it can be reached again after an aborted sheet has already ended the batch.
int CScanCtrlBatch::End() {
  if (!m_active) return 0;
  m_active = 0;
  if (IsLogging()) m_log.WriteFooter();
  return 1;
}

int CScanCtrlBatch::OpenNextFile() {
  CBatchFileOpener opener(*this);
  return opener.Open(Settings(), m_counter);
}

bool CScanCtrlBatch::ReadHollerith(std::string& text) { return m_ctrl.ReadHollerith(text); }

// The string resource must hold exactly one %s, because one text is passed to Format. When the
// resource cannot be loaded, the argument alone is returned, so the operator still sees the name
// concerned.
std::string CScanCtrlBatch::FormatText(int stringId, const std::string& argument) {
  CString format, text;
  if (!format.LoadString(static_cast<UINT>(stringId))) return argument;
  text.Format(format, argument.c_str());
  return static_cast<const char*>(text);
}

// Only OK counts as consent; any other way of leaving the box gives false.
bool CScanCtrlBatch::AskWarning(const std::string& text) {
  return AfxMessageBox(text.c_str(), MB_OKCANCEL | MB_ICONWARNING) == IDOK;
}

// A file counts as existing when it can be opened for reading. Mode "rb" neither creates nor
// changes it.
bool CScanCtrlBatch::FileExists(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

bool CScanCtrlBatch::CreateOutputFile(const std::string& path, int format) {
  // The library takes a writable char pointer, so it gets a copy and the caller's path stays as it
  // is.
  std::string name = path;
  const int dataType = DataTypeOfScanMode(m_ctrl.GetSettingsRecord().GetScanMode());
  CFOutputDevice* device = rastra::CreateOutputFile(name.data(), format, dataType);
  if (!device) return false;
  // The road receives the device together with its path before the host hears of the new name.
  // Without a device neither step happens, and the road keeps what it had.
  m_ctrl.GetRoad()->TakeOutput(device, path);
  m_ctrl.FireFilenameChanged();
  return true;
}

void CScanCtrlBatch::LogColumn(int column, const std::string& text) { m_log.SetEntry(column, text.c_str()); }

// ---------------------------------------------------------------------------
// The control's batch hooks

// Before a batch the operator confirms its settings; the chosen format must
// store the lines of the current scan mode, as the file destination's does.
int CScanCtrl::ConfirmBatchSettings() {
  CBatchScanDlg dialog(&m_preferences, CurrentScannerInterface(), DataTypeOfScanMode(m_record.GetScanMode()), this);
  // The answer is kept apart from the preferences: the paper position below is taken even when the
  // batch itself is cancelled, since the preferences sheet was stored on its own.
  const int confirmed = dialog.DoModal() == IDOK ? 1 : 0;
  // Its log options open the preferences sheet: a confirmed sheet places
  // the paper as the control's own does.
  if (dialog.PreferencesStored() && !m_apertureCard) TakePreferredPaperPosition();
  return confirmed;
}

int CScanCtrl::PrepareBatchFile() { return m_pBatch->OpenNextFile(); }

void CScanCtrl::OnBatchScanStarting() { m_pBatch->Start(); }

void CScanCtrl::OnBatchScanEnded() {
  // Without a running batch the host's batch flag and the pane stay untouched.
  if (!m_pBatch->End()) return;
  SetBatchScanFlag(0);
  SetPane(kPaneBatch, "");
}

void CScanCtrl::OnWaitingForNextMedia() {
  CString text;
  text.LoadString(IDS_PANE_NEXT_SHEET);
  SetPane(kPaneBatch, static_cast<const char*>(text));
}

namespace {

// A paper measure in the unit the paper pane uses.
std::string PaperMeasure(const CXValue& value, bool scannerUnits, int unit) {
  char text[64];
  // Scanner units take precedence over the unit; every unit other than millimetres is written as
  // inches.
  if (scannerUnits) {
    std::snprintf(text, sizeof text, "%.2f", value.GetSU());
  } else if (unit == kUnitMillimetre) {
    // The cast drops the fraction instead of rounding: 296.9 mm is logged as 296.
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value.GetMM()));
  } else {
    std::snprintf(text, sizeof text, "%.2f", value.GetInch());
  }
  return text;
}

}  // namespace

void CScanCtrl::LogSheetStart() {
  // Both are needed: the batch flag is the host's switch, while IsActive tells that Start has run
  // and End has not.
  if (!GetBatchScan() || !m_pBatch->IsActive()) return;
  CBatchScanLog& log = m_pBatch->Log();
  if (m_pBatch->IsLogging() && m_preferences.m_nLogPaperSize) {
    CSOScanSettings& r = m_record;
    CString name;
    r.GetPaperName(name);
    if (!name.IsEmpty()) log.SetEntry(kLogPaperName, name);
    // Without a panel the control's unit decides.
    const bool scannerUnits = m_pPanel && m_pPanel->GetScannerUnits();
    log.SetEntry(kLogPaperWidth, PaperMeasure(r.GetWidth(), scannerUnits, GetUnit()).c_str());
    log.SetEntry(kLogPaperLength, PaperMeasure(r.GetLength(), scannerUnits, GetUnit()).c_str());
    if (m_apertureCard) {
      char reduction[32];
      std::snprintf(reduction, sizeof reduction, "%.1f", r.GetReduction());
      log.SetEntry(kLogReductionFactor, reduction);
    }
  }
  // The pane changes for every sheet, logged or not, and replaces the prompt of
  // OnWaitingForNextMedia.
  CString text;
  text.LoadString(IDS_PANE_BATCH_RUNNING);
  SetPane(kPaneBatch, static_cast<const char*>(text));
}

void CScanCtrl::LogSheetEnd(int aborted, bool noImage) {
  if (!m_pBatch->IsActive()) return;
  if (m_pBatch->IsLogging()) {
    const CSOPreferences& p = m_preferences;
    ScanEndLogInput in;
    in.aborted = aborted != 0;
    in.noImage = noImage;
    in.toFile = !m_outputFileName.empty();
    const std::int64_t size = m_outputFileName.empty() ? 0 : ScannedFileSize(m_outputFileName);
    // A size of zero or below is logged as 0.
    in.fileSize = size > 0 ? size : 0;
    in.logFileSize = p.m_nLogFileSize != 0;
    in.logImageFormat = p.m_nLogImageFormat != 0;
    // The naming method selects the format, because card naming and plain batch naming each keep
    // their own in the preferences.
    const int format = p.m_nBatchFileNamingMethod ? p.m_nAcsFileFormat : p.m_nBatchFileImageFormat;
    // A format without a description leaves the text empty; a null pointer must not be assigned to
    // a std::string.
    if (const char* description = rastra::GetImageFormatDescription(format)) in.imageFormat = description;
    in.logScanMode = p.m_nLogScanMode != 0;
    // The scan mode id serves directly as the id of its string resource.
    in.scanMode = Loaded(m_record.GetScanMode());
    in.logDpi = p.m_nLogDpi != 0;
    in.resolution = m_record.GetResolution();
    in.logAdjustments = p.m_nLogScanAdjustments != 0;
    in.invert = GetInvert() != 0;
    in.mirror = GetMirror() != 0;
    // Thousandths of a degree, so 90000 stands for 90 degrees.
    in.rotation = CScanMachine::GetRotation();
    CBatchScanLog& log = m_pBatch->Log();
    FillScanEndLog(in, Loaded, [&log](int column, const std::string& text) { log.SetEntry(column, text.c_str()); });
    // The option page adds its items after the common columns and before WriteRecord, so they
    // belong to the same record.
    if (in.logAdjustments && m_pPanel) {
      if (CSOPageBasic* page = m_pPanel->GetCurrentOptionPage()) page->AddLogItems(&log);
    }
    log.WriteRecord();
  }
  // Ending the batch writes the log's footer, so this must follow the record of the aborted sheet.
  if (aborted) OnBatchScanEnded();
  m_pBatch->CountSheet();
}
