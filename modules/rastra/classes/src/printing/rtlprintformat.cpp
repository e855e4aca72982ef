// The print format "RTL" and its output device.
#include "rastra_rtlprintformat.h"

#include <new>

#include "rastra_app.h"
#include "rastra_ci.h"
#include "rastra_ctrlchannel.h"
#include "rastra_deviceui.h"
#include "rastra_globalstorage.h"
#include "rastra_persistentstorage.h"
#include "rastra_printerprofile.h"
#include "rastra_printerprofilemanager.h"

namespace {

constexpr const char* kSubsection = "RTL";
constexpr const char* kRenderTypeKey = "RenderType";
constexpr const char* kCompressionKey = "Compression";
constexpr const char* kQualityKey = "Quality";
constexpr const char* kPrintOptions = "PrintOptions";
constexpr const char* kPrinters = "Printers";
constexpr const char* kProfiles = "PrinterProfiles";
constexpr const char* kProfileKey = "Profile";

// Option words of the RTL writer (type 59), by index.
enum : int { kRtlBytesPerLine = 0, kRtlResolution, kRtlCompression, kRtlRenderType, kRtlQuality };

// The RTL writer's quality word ("Quality").
enum : int { kRtlQualityManual = 0, kRtlQualityFast, kRtlQualityNormal, kRtlQualityBest };

// The values of the quality dialog and of the options dialog, in their order.
enum : int { kQualityDlgResolution, kQualityDlgMinimum, kQualityDlgMaximum, kQualityDlgQuality, kQualityDlgCount };
enum : int { kOptionsDlgRenderType, kOptionsDlgCompression, kOptionsDlgCount };

// The render type that renders at the printing area's resolution.
constexpr int kRenderAtAreaResolution = -1;
// The printable-area choice of the control languages: the inked area.
constexpr int kInkedArea = 1;

}  // namespace

CIRTLOutputDevice::CIRTLOutputDevice(int dataType, CXString name, int sinkKind, CIRTLOptions options)
    : CIStdOutputDevice(CI_TYPE_RTL, dataType, name, sinkKind), m_options(options) {
  SetCancelDialogResource(CI_CANCEL_PRINTING);
  SetDeviceCanScale(true);
}

CIRTLOutputDevice::~CIRTLOutputDevice() = default;

int CIRTLOutputDevice::SetOptions(int channel) {
  ci_ioctl_cmd block{};
  block.type = CI_TYPE_RTL;
  const int64_t bytes = int64_t{GetWidth()} * GetBytesPerPixel();
  block.words[kRtlBytesPerLine] = bytes > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bytes);
  block.words[kRtlResolution] =
      m_options.RenderType == kRenderAtAreaResolution ? m_areaResolution : GetResolution();
  block.words[kRtlCompression] = m_options.Compression;
  block.words[kRtlRenderType] = m_options.RenderType;
  block.words[kRtlQuality] = m_options.Quality;
  ci_ioctl(channel, CI_IOCTL_SET, &block);
  return 1;
}

void CIRTLOutputDevice::SetPrintingArea(const CIPrintingArea& area) {
  m_areaResolution = area.GetResolution();
  CIStdOutputDevice::SetPrintingArea(area);
}

int CIRTLOutputDevice::SetQuality(int quality) {
  switch (quality) {
    case CI_QUALITY_MANUAL:
    case CI_QUALITY_HIGH: m_options.Quality = kRtlQualityManual; return 1;
    case CI_QUALITY_FAST: m_options.Quality = kRtlQualityFast; return 1;
    case CI_QUALITY_NORMAL: m_options.Quality = kRtlQualityNormal; return 1;
    case CI_QUALITY_BEST: m_options.Quality = kRtlQualityBest; return 1;
    default: return 0;
  }
}

int CIRTLOutputDevice::GetQuality() {
  switch (m_options.Quality) {
    case kRtlQualityManual: return CI_QUALITY_MANUAL;
    case kRtlQualityFast: return CI_QUALITY_FAST;
    case kRtlQualityNormal: return CI_QUALITY_NORMAL;
    case kRtlQualityBest: return CI_QUALITY_BEST;
    default: return 0;
  }
}

int CIRTLOutputDevice::InvokeQualityDialog(int* resolution, int minimum, int maximum, CWnd* parent) {
  if (GetPrintBySCSI()) return CIStdOutputDevice::InvokeQualityDialog(resolution, minimum, maximum, parent);
  if (!resolution) return 0;
  CIPersistentStorage* storage = rastra_GetGlobalStorage();
  CRastraApp* app = rastra_GetApp();
  CIPrinterProfileManager* profiles = app ? app->GetPrinterProfileManager() : nullptr;
  if (!storage || !profiles) return 0;
  storage->SetSection(kPrintOptions);
  storage->ChangeSection(kPrinters);
  storage->ChangeSection(GetDeviceName());
  CXString title;
  storage->ReadValue(kProfileKey, CXString(""), title);
  storage->SetSection(kPrintOptions);
  const CIPrinterProfile* profile = profiles->Find(title);
  if (!profile) return 0;

  storage->ChangeSection(kProfiles);
  storage->ChangeSection(profile->GetId());
  storage->ChangeSection(kSubsection);
  int quality = 0;
  storage->ReadValue(kQualityKey, 0, quality);
  int values[kQualityDlgCount] = {*resolution, minimum, maximum, quality};
  int result = 0;
  if (CIGetDeviceUi()->RunPrintOptionsDialog(CI_DLG_RTL_QUALITY, values, kQualityDlgCount, parent) == 1) {
    storage->WriteValue(kQualityKey, values[kQualityDlgQuality]);
    *resolution = values[kQualityDlgResolution];
    m_options.Quality = values[kQualityDlgQuality];
    result = 1;
  }
  // Later users of the store set their own section; it is left where every
  // reader of the print options starts.
  storage->SetSection(kPrintOptions);
  return result;
}

int CIRTLOutputDevice::HundredMetreLines(int resolution) {
  const double lines = static_cast<double>(resolution) * 100.0 * 39.37007874015748;
  if (!(lines > 0)) return 0;
  if (lines >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  return static_cast<int>(lines);
}

bool CIRTLOutputDevice::FirstChannelCanUseArea() const {
  CICtrlChannel* first = GetFirstChannel();
  return first && first->CanUseArea();
}

void CIRTLOutputDevice::GetScaling(int width, int height, int* hDen, int* hNum, int* vDen, int* vNum) {
  CIStdOutputDevice::GetScaling(width, height, hDen, hNum, vDen, vNum);
  if (GetLineCount() == 0 && FirstChannelCanUseArea()) SetLineCount(HundredMetreLines(GetResolution()));
}

int CIRTLOutputDevice::DevOpen(int lines) {
  if (lines == 0 && FirstChannelCanUseArea()) {
    // A roll plotter told no length plots the inked area only, up to 100 m.
    GetFirstChannel()->SetArea(kInkedArea);
    if (CICtrlChannel* second = GetSecondChannel()) second->SetArea(kInkedArea);
    lines = HundredMetreLines(GetResolution());
  }
  return CIStdOutputDevice::DevOpen(lines);
}

CIRTLPrintFormat::CIRTLPrintFormat()
    : CIStdPrintFormat(CI_PRINT_DATA_TYPES, CI_HAS_OPTIONS_DIALOG, CI_OPTIONS_WITHOUT_RESOLUTION, CI_TYPE_RTL,
                       CI_SINK_QUEUE) {
  SetShortName("RTL");
}

CIRTLPrintFormat::~CIRTLPrintFormat() = default;

CIOutputDevice* CIRTLPrintFormat::CreateOutputDevice(int dataType, CXString name) {
  return new (std::nothrow) CIRTLOutputDevice(dataType, name, GetSink(), m_options);
}

void CIRTLPrintFormat::InvokeOptionsDialog(CIPersistentStorage* storage) {
  if (!storage) return;
  storage->ChangeSection(kSubsection);
  CIRTLOptions stored;
  storage->ReadValue(kRenderTypeKey, stored.RenderType, stored.RenderType);
  storage->ReadValue(kCompressionKey, stored.Compression, stored.Compression);
  storage->ReadValue(kQualityKey, stored.Quality, stored.Quality);
  int values[kOptionsDlgCount] = {stored.RenderType, stored.Compression};
  // Cancel leaves the values as read, and they are written back all the same.
  CIGetDeviceUi()->RunPrintOptionsDialog(CI_DLG_RTL_OPTIONS, values, kOptionsDlgCount, nullptr);
  storage->WriteValue(kRenderTypeKey, values[kOptionsDlgRenderType]);
  storage->WriteValue(kCompressionKey, values[kOptionsDlgCompression]);
  storage->WriteValue(kQualityKey, stored.Quality);
  storage->ChangeSection("..");
  m_options.RenderType = values[kOptionsDlgRenderType];
  m_options.Compression = values[kOptionsDlgCompression];
  m_options.Quality = stored.Quality;
}

void CIRTLPrintFormat::ReadOptions(CIPersistentStorage* storage) {
  if (!storage) return;
  storage->ChangeSection(kSubsection);
  CIRTLOptions read;
  storage->ReadValue(kRenderTypeKey, read.RenderType, read.RenderType);
  storage->ReadValue(kCompressionKey, read.Compression, read.Compression);
  storage->ReadValue(kQualityKey, read.Quality, read.Quality);
  storage->ChangeSection("..");
  m_options = read;
}

int CIRTLPrintFormat::GetDefaultResolution() { return 300; }
