// The scan data of a colour test as a BMP file.
#include "colourtest/scan_data_bmp.h"

#include <algorithm>

#include "dynamic_data.h"
#include "files/path_helpers.h"

namespace {

constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint16_t kBitsPerPixel = 24;
constexpr std::uint32_t kBytesPerPixel = 3;
// Largest file the conversion takes: sizes in the BMP header are 32-bit.
constexpr std::size_t kLargestScanData = 0x7FFFFFFF;

// Builds the value byte by byte, so neither the alignment of p nor the byte order of the machine
// matters. The bytes 01 02 00 00 give 0x0201 = 513.
std::uint32_t LittleEndian32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t value) {
  out[at] = static_cast<std::uint8_t>(value);
  out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A handle closed when it leaves its scope.
struct ClosingFileHandle {
  HANDLE handle = INVALID_HANDLE_VALUE;
  // INVALID_HANDLE_VALUE marks a handle that was not opened, so an early return before the open
  // closes nothing.
  ~ClosingFileHandle() {
    if (handle != INVALID_HANDLE_VALUE) FileClose(handle);
  }
};

}  // namespace

std::optional<std::vector<std::uint8_t>> ScanDataToBmp(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr || size < kScanDataMinimumSize || size > kLargestScanData) return std::nullopt;
  if (LittleEndian32(data) != PX_RECORD_MAGIC) return std::nullopt;
  // Only the first record's header is read. Its payload length is taken for all records, which
  // therefore have to be equally long.
  const std::size_t payload = LittleEndian32(data + 8);
  if (payload == 0 || payload % kBytesPerPixel != 0 || payload + PX_RECORD_HEADER_SIZE > size) return std::nullopt;
  const std::size_t recordSize = payload + PX_RECORD_HEADER_SIZE;
  // Whole records only: bytes left over after the last full record are ignored.
  const std::size_t records = size / recordSize;
  // BMP rows are padded to a multiple of 4 bytes: a payload of 9 (3 pixels) gives (9 + 3) & ~3 =
  // 12, a payload of 12 stays 12.
  const std::size_t stride = (payload + 3) & ~static_cast<std::size_t>(3);
  const std::size_t fileSize = kScanBmpPixelOffset + stride * (records + 1);

  // The zero fill supplies what is not written below: the row padding, the extra last row, and the
  // compression field, where 0 means uncompressed.
  std::vector<std::uint8_t> bmp(fileSize, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  Put32(bmp, 2, static_cast<std::uint32_t>(fileSize));
  Put32(bmp, 10, kScanBmpPixelOffset);
  Put32(bmp, 14, kInfoHeaderSize);
  Put32(bmp, 18, static_cast<std::uint32_t>(payload / kBytesPerPixel));
  // The height counts the records without the extra zero row. Being positive, it tells readers
  // that the rows run bottom-up.
  Put32(bmp, 22, static_cast<std::uint32_t>(records));
  Put16(bmp, 26, 1);
  Put16(bmp, 28, kBitsPerPixel);
  Put32(bmp, 38, kScanBmpResolution);
  Put32(bmp, 42, kScanBmpResolution);
  // Rows bottom-up: the last record is the first row of the file.
  for (std::size_t row = 0; row < records; ++row) {
    const std::uint8_t* line = data + (records - 1 - row) * recordSize + PX_RECORD_HEADER_SIZE;
    std::uint8_t* out = bmp.data() + kScanBmpPixelOffset + row * stride;
    for (std::size_t i = 0; i < payload; i += kBytesPerPixel) {
      out[i] = line[i + 2];
      out[i + 1] = line[i + 1];
      out[i + 2] = line[i];
    }
  }
  return bmp;
}

bool ConvertScanDataFile(const char* scanDataPath, const char* bitmapPath) {
  if (scanDataPath == nullptr || bitmapPath == nullptr) return false;
  ClosingFileHandle source;
  DWORD size = 0;
  if (!FileOpenRead(&source.handle, scanDataPath) || !FileGetSize(source.handle, &size)) return false;
  if (size < kScanDataMinimumSize) return false;
  std::vector<std::uint8_t> data(size);
  DWORD read = 0;
  // A short read counts as a failure, so zeros left in the buffer are not converted as scan data.
  if (!FileReadAt(data.data(), 0, size, &read, source.handle) || read != size) return false;
  const std::optional<std::vector<std::uint8_t>> bmp = ScanDataToBmp(data.data(), data.size());
  if (!bmp) return false;
  ClosingFileHandle target;
  DWORD written = 0;
  // The target is created only after the conversion has succeeded; unusable scan data leaves an
  // existing bitmap file as it was.
  if (!FileCreateWrite(&target.handle, bitmapPath)) return false;
  return FileWriteAt(bmp->data(), 0, static_cast<DWORD>(bmp->size()), &written, target.handle) &&
         written == bmp->size();
}
