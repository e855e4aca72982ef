// The print format "CALS" and its plot output device.
#include "rastra_calsprintformat.h"

#include <climits>
#include <cstdint>
#include <new>

#include "rastra_ci.h"
#include "rastra_deviceui.h"
#include "rastra_persistentstorage.h"

namespace {

constexpr const char* kSubsection = "CALS";
constexpr const char* kOrientationKey = "Orientation";

// Option words of the CALS plot writer (type 62), by index.
enum : int { kPlotOrientation = 0, kPlotBytesPerLine, kPlotResolution };

// Adds the extra line the device writes; INT_MAX stays as it is, since adding 1 would overflow.
int OneMore(int height) { return height < INT_MAX ? height + 1 : INT_MAX; }

}  // namespace

CICALSOutputDevice::CICALSOutputDevice(int dataType, CXString name, int sinkKind, CICalsPlotOptions options)
    : CIStdOutputDevice(CI_TYPE_CALS_PLOT, dataType, name, sinkKind), m_orientation(options.orientation) {
  SetCancelDialogResource(CI_CANCEL_PRINTING);
  SetDeviceCanScale(true);
}

CICALSOutputDevice::~CICALSOutputDevice() = default;

// Passes the orientation, the line length in bytes and the resolution to the writer, at the word
// positions named by the enum above; the other words stay zero.
int CICALSOutputDevice::SetOptions(int channel) {
  ci_ioctl_cmd block{};
  block.type = CI_TYPE_CALS_PLOT;
  // The product is formed in 64 bits and then capped: a width of 1,000,000,000 at 3 bytes gives
  // 3,000,000,000, which would not fit the 32-bit word and becomes 2,147,483,647.
  const int64_t bytes = int64_t{GetWidth()} * GetBytesPerPixel();
  block.words[kPlotOrientation] = m_orientation;
  block.words[kPlotBytesPerLine] = bytes > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bytes);
  block.words[kPlotResolution] = GetResolution();
  ci_ioctl(channel, CI_IOCTL_SET, &block);
  return 1;
}

// Scaling must reckon with the same height that DevOpen announces, so an image of 100 lines is
// scaled as one of 101.
void CICALSOutputDevice::GetScaling(int width, int height, int* hDen, int* hNum, int* vDen, int* vNum) {
  CIStdOutputDevice::GetScaling(width, OneMore(height), hDen, hNum, vDen, vNum);
}

int CICALSOutputDevice::ImageHeightMustBeSpecified() { return 1; }

// Announces one line more than the image has and arms m_firstLine, so that DevWrite supplies that
// line. The two must be changed together.
int CICALSOutputDevice::DevOpen(int height) {
  m_firstLine = 1;
  return CIStdOutputDevice::DevOpen(OneMore(height));
}

// The first line after DevOpen is written twice, so 100 lines from the caller make the 101
// announced. If the first copy fails, its result is returned and the second is not tried.
int CICALSOutputDevice::DevWrite(CIImageData* line) {
  if (m_firstLine) {
    m_firstLine = 0;
    const int result = CIStdOutputDevice::DevWrite(line);
    if (!result) return result;
  }
  return CIStdOutputDevice::DevWrite(line);
}

CICalsPrintFormat::CICalsPrintFormat()
    : CIStdPrintFormat(CI_PRINT_DATA_TYPES, CI_HAS_OPTIONS_DIALOG, CI_OPTIONS_WITHOUT_RESOLUTION, CI_TYPE_CALS_PLOT,
                       CI_SINK_QUEUE) {
  SetShortName("CALS");
}

CICalsPrintFormat::~CICalsPrintFormat() = default;

// The device copies the orientation when it is created, so options read or chosen later affect
// only devices created after that. When memory runs out the result is null, not an exception.
CIOutputDevice* CICalsPrintFormat::CreateOutputDevice(int dataType, CXString name) {
  return new (std::nothrow) CICALSOutputDevice(dataType, name, GetSink(), CICalsPlotOptions{m_orientation});
}

// Works in the "CALS" section below the caller's current one and steps back with "..", so the
// caller finds the storage where it stood.
void CICalsPrintFormat::InvokeOptionsDialog(CIPersistentStorage* storage) {
  if (!storage) return;
  storage->ChangeSection(kSubsection);
  int value = 0;
  storage->ReadValue(kOrientationKey, 0, value);
  // Cancel leaves the value as read, and it is written back all the same.
  CIGetDeviceUi()->RunPrintOptionsDialog(CI_DLG_CALS_PRINT, &value, 1, nullptr);
  storage->WriteValue(kOrientationKey, value);
  storage->ChangeSection("..");
  m_orientation = value;
}

// Loads the orientation without a dialog; a missing key gives 0. Nothing is written back here,
// unlike in InvokeOptionsDialog.
void CICalsPrintFormat::ReadOptions(CIPersistentStorage* storage) {
  if (!storage) return;
  storage->ChangeSection(kSubsection);
  int value = 0;
  storage->ReadValue(kOrientationKey, 0, value);
  storage->ChangeSection("..");
  m_orientation = value;
}

int CICalsPrintFormat::GetDefaultResolution() { return 300; }
