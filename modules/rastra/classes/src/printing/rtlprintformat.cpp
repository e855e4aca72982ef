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
    case 1:
    case 2: m_options.Quality = 0; return 1;
    case 3: m_options.Quality = 1; return 1;
    case 4: m_options.Quality = 2; return 1;
    case 5: m_options.Quality = 3; return 1;
    default: return 0;
  }
}

int CIRTLOutputDevice::GetQuality() {
  switch (m_options.Quality) {
    case 0: return 1;
    case 1: return 3;
    case 2: return 4;
    case 3: return 5;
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
  int values[4] = {*resolution, minimum, maximum, quality};
  int result = 0;
  if (CIGetDeviceUi()->RunPrintOptionsDialog(CI_DLG_RTL_QUALITY, values, 4, parent) == 1) {
    storage->WriteValue(kQualityKey, values[3]);
    *resolution = values[0];
    m_options.Quality = values[3];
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

CIRTLPrintFormat::CIRTLPrintFormat() : CIStdPrintFormat(CI_PRINT_DATA_TYPES, 1, 0, CI_TYPE_RTL, CI_SINK_QUEUE) {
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
  int values[2] = {stored.RenderType, stored.Compression};
  // Cancel leaves the values as read, and they are written back all the same.
  CIGetDeviceUi()->RunPrintOptionsDialog(CI_DLG_RTL_OPTIONS, values, 2, nullptr);
  storage->WriteValue(kRenderTypeKey, values[0]);
  storage->WriteValue(kCompressionKey, values[1]);
  storage->WriteValue(kQualityKey, stored.Quality);
  storage->ChangeSection("..");
  m_options.RenderType = values[0];
  m_options.Compression = values[1];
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
