// The end of a colour test and the BMP of its scan data.
#include "colour_test.h"

#include <unistd.h>

#include <string>
#include <vector>

#include "colourtest/colour_test_camera.h"
#include "colourtest/scan_data_bmp.h"
#include "dynamic_data.h"
#include "files/path_helpers.h"
#include "pf/file_io.h"
#include "pf/handle.h"
#include "pf/system_info.h"

namespace {

constexpr DWORD kCopyChunkSize = 1 << 16;

// The calibration object's methods without further arguments ("StopCalibration").
using ScannerSystemCallFn = std::int32_t(PXHANDLE object);

// A file made with mkstemp in the temporary folder, deleted when it leaves
// its scope; its path is empty when it could not be made.
class TemporaryFile {
 public:
  TemporaryFile() {
    const DWORD needed = GetTempPathA(0, nullptr);
    if (needed == 0) return;
    std::string folder(needed, '\0');
    const DWORD length = GetTempPathA(needed, folder.data());
    if (length == 0 || length >= needed) return;
    folder.resize(length);
    std::string path = folder + "pxtscanXXXXXX";
    const int fd = ::mkstemp(path.data());
    if (fd < 0) return;
    ::close(fd);
    path_ = std::move(path);
  }
  ~TemporaryFile() {
    if (!path_.empty()) FileDelete(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Copies the scan data over the destination. The source is opened shared
// for writing too, since its record file keeps it open for appending.
bool CopyScanData(const char* source, const char* destination) {
  const HANDLE in = CreateFileA(source, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (in == INVALID_HANDLE_VALUE) return false;
  HANDLE out = INVALID_HANDLE_VALUE;
  bool copied = FileCreateWrite(&out, destination) != 0;
  std::vector<std::uint8_t> chunk(kCopyChunkSize);
  for (DWORD offset = 0; copied;) {
    DWORD got = 0, put = 0;
    copied = ReadFile(in, chunk.data(), kCopyChunkSize, &got, nullptr) != FALSE;
    if (!copied || got == 0) break;
    copied = FileWriteAt(chunk.data(), offset, got, &put, out) && put == got;
    offset += got;
  }
  CloseHandle(in);
  if (out != INVALID_HANDLE_VALUE) FileClose(out);
  return copied;
}

void DestroyRecordFile(PXHANDLE& file, bool close) {
  if (file == nullptr) return;
  if (close) ocMethodAs<PxRecordFileOpFn>(file, "Close")(file);
  ocDestroy(file);
  file = nullptr;
}

}  // namespace

extern "C" {

std::int32_t PxtDoQ7TestClose(PXHANDLE object, std::int32_t* status) {
  PxScannerSystemData* data = pxScannerDataOf(object);
  // Only a test object: its colour-test mark keeps the end of the
  // calibration off the scanner, and no other caller holds it.
  if (data == nullptr || data->colorTest == 0) return ColourTestAnswer(status, PX_COLOUR_TEST_NOT_A_TEST_OBJECT);
  ocMethodAs<ScannerSystemCallFn>(object, "StopCalibration")(object);
  DestroyRecordFile(data->scanData, false);
  DestroyRecordFile(data->calibrationLog, true);
  ocSetError(object, PX_SCANNER_ERR_COMMAND);
  ocDestroy(object);
  return ColourTestAnswer(status, PX_COLOUR_TEST_OK);
}

std::int32_t PxtDoQ7GetBmpFile(PXHANDLE object, const char* bitmapFile, std::int32_t* status) {
  const PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr) return ColourTestAnswer(status, PX_COLOUR_TEST_NO_DATA);
  if (bitmapFile == nullptr || *bitmapFile == '\0') return ColourTestAnswer(status, PX_COLOUR_TEST_NO_BITMAP_NAME);
  // The scan data is copied first, so that the conversion reads a file no
  // scan appends to.
  const char* scanData = ocMethodAs<PxRecordFileNameFn>(data->scanData, "GetFileName")(data->scanData);
  const TemporaryFile copy;
  if (scanData == nullptr || copy.Path().empty() || !CopyScanData(scanData, copy.Path().c_str()))
    return ColourTestAnswer(status, PX_COLOUR_TEST_COPY_FAILED);
  if (!ConvertScanDataFile(copy.Path().c_str(), bitmapFile)) return ColourTestAnswer(status, PX_COLOUR_TEST_BMP_FAILED);
  return ColourTestAnswer(status, PX_COLOUR_TEST_OK);
}

}  // extern "C"
