// Multiple PCX writer: a wide bilevel image cut into fax-sized PCX pages.
// Every line is widened with white to whole columns of 216 bytes (1728
// pixels); column k of every run of 2150 lines goes to a file of its own.
// Files are named from the channel's path, the counter counting every file
// opened for the image, column by column and page by page: with two
// columns, page 1 is ".p00" and ".p01", page 2 ".p02" and ".p03".
//
// The counter has two digits: a page that would need file 100 is refused
// (error 7) before any name repeats. Any number of columns is taken. A last
// page shorter than 350 lines is filled with white lines up to 350.
#include "formats/desktop/pcxmu.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "channel/ci_dispatch.h"
#include "formats/desktop/pcx.h"
#include "channel/raster_bytes.h"

CI_MODULE_ID("pcxmu.cpp 1.0");

namespace {

constexpr int kHeader = 128;
constexpr int kColumnBytes = 216;  // 1728 pixels
constexpr int kPageLines = 2150;
constexpr int kShortestPage = 350;
constexpr int kMaxFiles = 100;     // ".p00" to ".p99"
constexpr uint8_t kPalette[48] = {0,   0,   0,   255, 255, 255, 0,  170, 0,   0,   170, 170, 170, 0,   0,   170,
                                  0,   170, 170, 170, 0,   170, 170, 170, 85,  85,  85,  85,  85,  255, 85,  255,
                                  85,  85,  255, 255, 255, 85,  85,  255, 85,  255, 255, 255, 85,  255, 255, 255};

struct Writer {
  std::vector<std::FILE*> files;  // the current page's columns
  int columns = 0;
  int counter = 0;                // files opened for the image
  int page_lines = 0;             // lines in the current page
  int resolution = 0;
};

Writer g_writer;

// The header of a page of `lines` lines.
void Header(uint8_t* h, int resolution, int lines) {
  std::memset(h, 0, kHeader);
  h[0] = 10;  // manufacturer
  h[1] = 5;   // version
  h[2] = 1;   // run-length coded
  h[3] = 1;   // bits a pixel
  raster::put_le16(h + 8, kColumnBytes * 8 - 1);
  raster::put_le16(h + 10, static_cast<uint32_t>(lines - 1));
  const uint32_t dpi = static_cast<uint32_t>(std::clamp(resolution, 0, 65535));
  raster::put_le16(h + 12, dpi);
  raster::put_le16(h + 14, dpi);
  std::memcpy(h + 16, kPalette, sizeof kPalette);
  h[65] = 1;  // planes
  raster::put_le16(h + 66, kColumnBytes);
  h[74] = 9;
  raster::put_le16(h + 76, static_cast<uint32_t>(lines));
}

// Closes the page's files; false when one of them could not be written.
bool ClosePage(Writer& w) {
  bool ok = true;
  for (std::FILE* f : w.files) ok = std::fclose(f) == 0 && ok;
  w.files.clear();
  return ok;
}

// Opens the next page's files and writes their headers.
int OpenPage(Writer& w, const std::string& path) {
  if (w.counter + w.columns > kMaxFiles) return ci_err(CI_E_MAX_LINES);
  uint8_t header[kHeader];
  Header(header, w.resolution, kPageLines);
  for (int c = 0; c < w.columns; ++c) {
    const std::string name = pcxmu_name(path, w.counter);
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) {
      const int error = errno != 0 ? errno : EIO;
      ClosePage(w);
      return -error;
    }
    w.counter += 1;
    w.files.push_back(f);
    if (!raster::write_exact(f, header, sizeof header)) {
      ClosePage(w);
      return ci_err(CI_E_DISK_FULL);
    }
  }
  w.page_lines = 0;
  return 0;
}

// Codes one line (whole columns) into the page's files.
int PutLine(Writer& w, const uint8_t* bytes, uint8_t* coded) {
  for (int c = 0; c < w.columns; ++c) {
    const int n = pcx_encode(bytes + int64_t{c} * kColumnBytes, kColumnBytes, 1, coded);
    if (!raster::write_exact(w.files[static_cast<size_t>(c)], coded, static_cast<size_t>(n)))
      return ci_err(CI_E_DISK_FULL);
  }
  w.page_lines += 1;
  return 0;
}

int Complete(ci_io* io) {
  Writer& w = g_writer;
  if (w.files.empty()) return 0;
  int result = 0;
  if (w.page_lines < kShortestPage) {
    // A short last page is filled up with white lines, counted as written.
    ci_buf& buf = io->chan->slot_b.buf;
    const int64_t stride = int64_t{w.columns} * kColumnBytes;
    if (!ci_buf_reserve(buf, static_cast<size_t>(stride + 2 * kColumnBytes))) result = ci_err(CI_E_MEMORY);
    if (result == 0) std::memset(buf.data, 0xFF, static_cast<size_t>(stride));
    while (result == 0 && w.page_lines < kShortestPage) {
      result = PutLine(w, buf.data, buf.data + stride);
      if (result == 0) io->chan->lines_done += 1;
    }
  }
  if (result == 0 && w.page_lines < kPageLines) {
    uint8_t header[kHeader];
    Header(header, w.resolution, w.page_lines);
    for (std::FILE* f : w.files) {
      if (fseeko(f, 0, SEEK_SET) != 0 || !raster::write_exact(f, header, sizeof header)) {
        result = ci_err(CI_E_DISK_FULL);
        break;
      }
    }
  }
  if (!ClosePage(w) && result == 0) result = ci_err(CI_E_DISK_FULL);
  return result;
}

}  // namespace

std::string pcxmu_name(const std::string& path, int counter) {
  const size_t slash = path.find_last_of('/');
  const size_t element = slash == std::string::npos ? 0 : slash + 1;
  char extension[8];
  std::snprintf(extension, sizeof extension, "p%02d", counter % kMaxFiles);
  std::string name = path;
  const size_t dot = name.find('.', element);
  if (dot == std::string::npos) return name + "." + extension;
  // The three characters after the first '.' of the last element.
  name.replace(dot + 1, std::min<size_t>(3, name.size() - dot - 1), extension);
  return name;
}

int pcxmu_write(ci_io* io) {
  Writer& w = g_writer;
  ci_chan* chan = io->chan;
  const ci_line& line = *io->line;
  if (line.length <= 0) return Complete(io);

  ci_buf& buf = chan->slot_b.buf;
  if (chan->lines_done <= 0) {
    ClosePage(w);
    w.columns = (line.length + kColumnBytes - 1) / kColumnBytes;
    w.counter = 0;
    w.resolution = line.resolution;
    const int opened = OpenPage(w, chan->path);
    if (opened < 0) return opened;
  } else if (w.files.empty()) {
    return ci_err(CI_E_FORMAT);
  } else if (w.page_lines >= kPageLines) {
    // The full page's headers already say 2150 lines.
    const bool closed = ClosePage(w);
    if (!closed) return ci_err(CI_E_DISK_FULL);
    const int opened = OpenPage(w, chan->path);
    if (opened < 0) return opened;
  }
  // The line widened to whole columns, and behind it one column's code
  // (at most two bytes a byte).
  const int64_t stride = int64_t{w.columns} * kColumnBytes;
  if (!ci_buf_reserve(buf, static_cast<size_t>(stride + 2 * kColumnBytes))) return ci_err(CI_E_MEMORY);
  const int n = static_cast<int>(std::min<int64_t>(line.length, stride));
  std::memcpy(buf.data, line.buffer, static_cast<size_t>(n));
  std::memset(buf.data + n, 0xFF, static_cast<size_t>(stride - n));
  const int put = PutLine(w, buf.data, buf.data + stride);
  if (put < 0) return put;
  return line.length;
}
