// The print format "BxlDF" and its output device.
#include "rastra_bxldfprintformat.h"

#include <new>

#include "rastra_bxldfformat.h"
#include "rastra_ci.h"
#include "rastra_deviceui.h"
#include "rastra_globalstorage.h"
#include "rastra_inistorage.h"
#include "rastra_persistentstorage.h"

namespace {

constexpr const char* kSubsection = "BxlDF";
constexpr const char* kPadPixelsKey = "PadPixels";

// Keeps the current section of the library's store across an access that
// selects a section of its own: the caller may be standing in that same
// store.
class SectionKeeper {
 public:
  explicit SectionKeeper(CIIniStorage* store)
      : m_ini(store ? store->GetIni() : nullptr), m_section(m_ini ? m_ini->GetSection() : CString()) {}
  SectionKeeper(const SectionKeeper&) = delete;
  SectionKeeper& operator=(const SectionKeeper&) = delete;
  ~SectionKeeper() {
    // The store's own text, set back as it stands (no escaping again).
    if (m_ini) m_ini->SetSection(m_section);
  }

 private:
  CXIni* m_ini;
  CString m_section;
};

// The dialog's part: starts from the stored "PadPixels" of "BxlDFOptions"
// (written back as read) and stores the choice there on OK. Returns the
// dialog's value: the choice, or the stored value after Cancel.
int RunPadPixelsDialog() {
  SectionKeeper keep(rastra_GetGlobalStorage());
  CIBxlDFPadPixels stored;
  int value = stored.Get();
  if (CIGetDeviceUi()->RunPrintOptionsDialog(CI_DLG_BXLDF_OPTIONS, &value, 1, nullptr)) stored = value;
  return stored.Get();
}

}  // namespace

CIBxlDFOutputDevice::CIBxlDFOutputDevice(int dataType, CXString name, int sinkKind, CIBxlDFOptions options)
    : CIStdOutputDevice(CI_TYPE_BXL_DEBUG, dataType, name, sinkKind), m_padPixels(options.padPixels) {
  SetCancelDialogResource(CI_CANCEL_PRINTING);
  SetDeviceCanScale(true);
}

CIBxlDFOutputDevice::~CIBxlDFOutputDevice() = default;

int CIBxlDFOutputDevice::SetOptions(int channel) {
  ci_ioctl_cmd block{};
  block.type = CI_TYPE_BXL_DEBUG;
  block.words[0] = m_padPixels;
  ci_ioctl(channel, CI_IOCTL_SET, &block);
  return 1;
}

CIBxlDFPrintFormat::CIBxlDFPrintFormat()
    : CIStdPrintFormat(CI_PRINT_DATA_TYPES, CI_HAS_OPTIONS_DIALOG, CI_OPTIONS_WITHOUT_RESOLUTION, CI_TYPE_BXL_DEBUG,
                       CI_SINK_QUEUE) {
  SetShortName("BxlDF");
}

CIBxlDFPrintFormat::~CIBxlDFPrintFormat() = default;

CIOutputDevice* CIBxlDFPrintFormat::CreateOutputDevice(int dataType, CXString name) {
  return new (std::nothrow) CIBxlDFOutputDevice(dataType, name, GetSink(), CIBxlDFOptions{m_padPixels});
}

void CIBxlDFPrintFormat::InvokeOptionsDialog(CIPersistentStorage* storage) {
  if (!storage) return;
  storage->ChangeSection(kSubsection);
  int value = 0;
  storage->ReadValue(kPadPixelsKey, 0, value);
  value = RunPadPixelsDialog();
  storage->WriteValue(kPadPixelsKey, value);
  storage->ChangeSection("..");
  m_padPixels = value;
}

void CIBxlDFPrintFormat::ReadOptions(CIPersistentStorage* storage) {
  if (!storage) return;
  storage->ChangeSection(kSubsection);
  int value = 0;
  storage->ReadValue(kPadPixelsKey, 0, value);
  storage->ChangeSection("..");
  m_padPixels = value;
}

int CIBxlDFPrintFormat::GetDefaultResolution() { return 300; }
