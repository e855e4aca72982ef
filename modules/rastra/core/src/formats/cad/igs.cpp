#include "formats/cad/igs.h"

#include <algorithm>
#include <cstring>

#include "codecs/grp4.h"
#include "formats/cad/imagesys_directory.h"
#include "rastra_im.h"

CI_MODULE_ID("igs 01.04");

namespace {

using imagesys::Entry;

// Directory entries: image data, description block, histogram, grey map.
constexpr uint16_t kImageType = 1;
constexpr uint16_t kImageCode = 262;
constexpr uint16_t kDescriptionType = 14;
constexpr uint16_t kHistogramType = 13;
constexpr uint16_t kMapType = 12;
constexpr int kUsedEntries = 4;
// Description block fields of this format.
constexpr uint16_t kDescriptionMark = 0x4D4D;
constexpr uint16_t kDescriptionSecond = 0;
constexpr int kScaleAt = 48;
constexpr int kPlanesAt = 58;
constexpr int kKindAt = 62;
// Grey levels, and the levels of bilevel pixels.
constexpr int kLevels = 256;
constexpr uint8_t kWhite = 255;
constexpr uint8_t kBlack = 0;
// A run pair repeats a level at most this often.
constexpr int kMostRepeat = 255;
// The most bytes a packet's 16-bit count states, even.
constexpr size_t kMostPacket = 0xFFFE;
constexpr int kCountBytes = 2;
// Bytes the close adds behind the image data.
constexpr int64_t kTrailer = igs_description_bytes + igs_histogram_bytes + igs_map_bytes + imagesys::kDirectory;

// Packets are written into a buffer sized for the line beforehand.
class Packets {
 public:
  explicit Packets(uint8_t* out) : out_(out) {}
  // Opens a packet: room for its count.
  void Open() {
    head_ = at_;
    at_ += kCountBytes;
  }
  // Closes the open packet with `count` (its bytes, or its levels for a
  // literal packet), evening its bytes with a 0.
  void Close(size_t count) {
    raster::put_be16(out_ + head_, uint32_t(count));
    if ((at_ - head_) % 2 != 0) out_[at_++] = 0;
    empties_ = count == 0 ? empties_ + 1 : 0;
  }
  void Byte(uint8_t b) { out_[at_++] = b; }
  size_t Here() const { return at_; }
  size_t Bytes() const { return at_ - head_ - kCountBytes; }
  // Empty packets up to two in a row: the end of the line.
  size_t End() {
    while (empties_ < 2) {
      Open();
      Close(0);
    }
    return at_;
  }

 private:
  uint8_t* out_;
  size_t at_ = 0;
  size_t head_ = 0;
  int empties_ = 0;
};

}  // namespace

size_t igs_grey_bound(int64_t width) { return size_t(width > 0 ? width : 0) * 4 + 16; }

size_t igs_bilevel_bound(int64_t width) { return size_t(width > 0 ? width : 0) * 3 + 16; }

size_t igs_grey_packets(const uint8_t* pixels, int64_t count, int64_t width, uint8_t* out, uint64_t histogram[256]) {
  // Pixel k counted from the right end; past the given ones, white.
  auto px = [&](int64_t k) {
    const int64_t x = width - 1 - k;
    return x < count ? pixels[x] : kWhite;
  };
  Packets p(out);
  int64_t k = 0;
  for (;;) {
    // Runs of two or more equal pixels.
    p.Open();
    while (k < width) {
      const uint8_t v = px(k);
      int64_t r = 1;
      while (k + r < width && px(k + r) == v) ++r;
      if (r < 2) break;
      histogram[v] += uint64_t(r);
      k += r;
      for (; r > 0; r -= kMostRepeat) {
        p.Byte(uint8_t(std::min<int64_t>(r, kMostRepeat)));
        p.Byte(v);
      }
    }
    p.Close(p.Bytes());
    if (k >= width) break;
    // Single pixels up to where two equal neighbours begin, stored in
    // (left, right) pairs of the leftward walk.
    p.Open();
    size_t n = 0;
    size_t left = 0;  // where the open pair's left pixel goes
    while (k < width && !(k + 1 < width && px(k) == px(k + 1))) {
      const uint8_t v = px(k);
      ++histogram[v];
      if (n % 2 == 0) {
        left = p.Here();
        p.Byte(0);  // the left pixel, 0 when none follows
        p.Byte(v);
      } else {
        out[left] = v;
      }
      ++n;
      ++k;
    }
    p.Close(n);
    if (k >= width) break;
  }
  return p.End();
}

size_t igs_bilevel_packets(const uint8_t* line, int length, int64_t width, int32_t* runs, uint8_t* out,
                           uint64_t histogram[256]) {
  // The line's runs, one colour each (run bytes of one colour joined), cut
  // at the width and completed with white: length x 2, plus 1 for white.
  int n = 0;
  int64_t x = 0;
  auto add = [&](bool white, int64_t pixels) {
    pixels = std::min(pixels, width - x);
    if (pixels <= 0) return;
    x += pixels;
    if (n > 0 && ((runs[n - 1] & 1) != 0) == white)
      runs[n - 1] += int32_t(pixels * 2);
    else
      runs[n++] = int32_t(pixels * 2 + (white ? 1 : 0));
  };
  for (int i = 0; (length < 0 || i < length) && line[i] != 0 && x < width; ++i)
    add((line[i] & 0x80) != 0, line[i] & 0x7F);
  add(true, width - x);

  // One run packet from the right end, an empty literal packet between two
  // where one count would not hold them all.
  Packets p(out);
  p.Open();
  for (int i = n - 1; i >= 0; --i) {
    const bool white = (runs[i] & 1) != 0;
    const uint8_t level = white ? kWhite : kBlack;
    int64_t r = runs[i] >> 1;
    histogram[level] += uint64_t(r);
    for (; r > 0; r -= kMostRepeat) {
      if (p.Bytes() + 2 > kMostPacket) {
        p.Close(p.Bytes());
        p.Open();
        p.Close(0);
        p.Open();
      }
      p.Byte(uint8_t(std::min<int64_t>(r, kMostRepeat)));
      p.Byte(level);
    }
  }
  p.Close(p.Bytes());
  return p.End();
}

namespace {

struct Writer {
  int64_t start = 0;    // the head's offset in the stream
  int64_t written = 0;  // bytes from the head on
  int32_t width = 0;
  int32_t resolution = 0;
  uint64_t histogram[kLevels] = {};
  bool started = false;
  ci_buf packets;  // one line's packets
  ci_buf runs;     // a bilevel line's runs
  ci_buf grey;     // a line converted to plain grey
};
Writer g_writer;

void Release(Writer& w) {
  ci_buf_free(w.packets);
  ci_buf_free(w.runs);
  ci_buf_free(w.grey);
  w.started = false;
}

// Writes bytes of the image: 0, core error 19 when the file would pass what
// its 32-bit offsets reach, or core error 23.
int Put(Writer& w, std::FILE* f, const void* data, size_t n) {
  if (w.written + int64_t(n) + kTrailer > int64_t{UINT32_MAX}) return ci_err(CI_E_COMPLEX);
  const int r = g4_write_all(f, data, n);
  if (r == 0) w.written += int64_t(n);
  return r;
}

bool IsRuns(const ci_pixdesc& d) { return d.kind == CI_KIND_BILEVEL && d.form == CI_FORM_RUNS; }
bool IsPlainGrey(const ci_pixdesc& d) { return d.kind == CI_KIND_GREY && d.palkind == CI_PAL_NONE; }

int Begin(Writer& w, const ci_io* io) {
  const ci_line* line = io->line;
  Release(w);
  std::memset(w.histogram, 0, sizeof w.histogram);
  const int64_t pixels = IsPlainGrey(line->pixdesc) ? line->length : im_width_line(line);
  const int64_t width = ci_image_width(io, pixels);
  if (width > imagesys::kMost16) return ci_err(CI_E_COMPLEX);
  w.width = int32_t(width > 0 ? width : 0);
  w.resolution = line->resolution;
  w.start = g4_image_start(io->chan->stream);
  w.written = 0;
  if (!ci_buf_reserve(w.packets, std::max(igs_grey_bound(w.width), igs_bilevel_bound(w.width))) ||
      !ci_buf_reserve(w.runs, (size_t(w.width) + 1) * sizeof(int32_t)))
    return ci_err(CI_E_MEMORY);
  uint8_t head[imagesys::kHead];
  imagesys::PutHead(head, 0, uint32_t(w.width));
  const int r = Put(w, io->chan->stream, head, sizeof head);
  if (r != 0) return r;
  w.started = true;
  return 0;
}

// The packets of a line: their byte count, or an error.
int64_t Code(Writer& w, const ci_line& line) {
  if (IsRuns(line.pixdesc))
    return int64_t(igs_bilevel_packets(line.buffer, line.length, w.width, reinterpret_cast<int32_t*>(w.runs.data),
                                       w.packets.data, w.histogram));
  const uint8_t* pixels = line.buffer;
  int64_t count = line.length;
  if (!IsPlainGrey(line.pixdesc)) {
    // Grey through a value table, colour or packed bilevel: plain grey
    // first.
    ci_pixdesc target{};
    target.kind = CI_KIND_GREY;
    const int need = im_convert_size(&target, line.buffer, line.length, &line.pixdesc);
    if (need < 0) return need;
    if (!ci_buf_reserve(w.grey, size_t(need > 0 ? need : 1))) return ci_err(CI_E_MEMORY);
    const int n = im_convert(w.grey.data, need, &target, line.buffer, line.length, &line.pixdesc);
    if (n < 0) return n;
    if (n == 0) return ci_err(CI_E_FORMAT);
    pixels = w.grey.data;
    count = n;
  }
  return int64_t(igs_grey_packets(pixels, count, w.width, w.packets.data, w.histogram));
}

// The close: description block, histogram, grey map and directory behind
// the data, then the line count into the head.
int Finish(Writer& w, std::FILE* f, int32_t lines) {
  const uint32_t descriptionAt = uint32_t(w.written);
  const uint32_t histogramAt = descriptionAt + igs_description_bytes;
  const uint32_t mapAt = histogramAt + igs_histogram_bytes;

  uint8_t description[igs_description_bytes] = {};
  imagesys::PutDescription(description, kDescriptionMark, kDescriptionSecond, uint32_t(lines), uint32_t(w.width),
                           w.resolution);
  imagesys::PutDouble(description + kScaleAt, 1.0);
  raster::put_le16(description + kPlanesAt, 1);
  raster::put_le16(description + kKindAt, 1);

  uint8_t histogram[igs_histogram_bytes] = {};
  raster::put_le16(histogram, kLevels);
  for (int i = 0; i < kLevels; ++i)
    raster::put_le32(histogram + 4 + 4 * i, uint32_t(std::min<uint64_t>(w.histogram[i], UINT32_MAX)));

  uint8_t map[igs_map_bytes] = {};
  raster::put_le16(map, kLevels);
  for (int i = 0; i < kLevels; ++i) map[2 + i] = uint8_t(i);

  const Entry entries[kUsedEntries] = {
      {kImageType, kImageCode, imagesys::kEntryCount, 0, 0, descriptionAt},
      {kDescriptionType, 0, imagesys::kEntryCount, 1, descriptionAt, igs_description_bytes},
      {kHistogramType, 0, imagesys::kEntryCount, 0, histogramAt, igs_histogram_bytes},
      {kMapType, 0, imagesys::kEntryCount, 0, mapAt, igs_map_bytes},
  };
  return imagesys::WriteTrailer(f,
                                {{description, sizeof description}, {histogram, sizeof histogram}, {map, sizeof map}},
                                entries, kUsedEntries, w.start, uint32_t(lines), uint32_t(w.width));
}

}  // namespace

int igs_write(ci_io* io) {
  ci_chan* chan = io->chan;
  const ci_line* line = io->line;
  std::FILE* f = chan->stream;
  Writer& w = g_writer;
  const int32_t lines = chan->lines_done;

  if (line->length <= 0 || !line->buffer) {
    if (!w.started) return 0;
    const int r = Finish(w, f, lines);
    Release(w);
    return r;
  }
  if (lines >= imagesys::kMostLines) return ci_err(CI_E_MAX_LINES);
  if (lines <= 0 || !w.started) {
    const int r = Begin(w, io);
    if (r != 0) {
      Release(w);
      return r;
    }
  }
  const int64_t n = Code(w, *line);
  if (n < 0) return int(n);
  const int r = Put(w, f, w.packets.data, size_t(n));
  return r != 0 ? r : line->length;
}
