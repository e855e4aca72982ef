/*
 * Parses netpbm bytes into 8-bit samples. ParseNetpbm reads the header through a Reader that walks
 * the caller's buffer, checks the dimensions and the remaining length before it allocates, then
 * decodes along one of four paths: raw bitmap, plain bitmap, raw samples or plain samples.
 * LoadNetpbm reads a whole file into memory and hands it to the same parser.
 */
#include "netpbm.h"

#include <fstream>
#include <iterator>

namespace pf::aspi {

BYTE PageImage::GreyAt(int x, int y) const {
  const BYTE* p = PixelAt(x, y);
  if (kind != Kind::Colour) return p[0];
  // The weights add up to 1000 and the 500 rounds to nearest: pure red gives (76245 + 500) / 1000
  // = 76, and white stays 255.
  return static_cast<BYTE>((p[0] * 299 + p[1] * 587 + p[2] * 114 + 500) / 1000);
}

namespace {

// Borrows the buffer, which must outlive the reader. A failed read can still have moved the
// position past whitespace and digits, so parsing cannot resume from where it began.
class Reader {
 public:
  Reader(const BYTE* data, std::size_t size) : data_(data), size_(size) {}

  // Skips whitespace and comments (from '#' to the end of the line).
  void SkipSpace() {
    while (pos_ < size_) {
      if (data_[pos_] == '#') {
        while (pos_ < size_ && data_[pos_] != '\n' && data_[pos_] != '\r') ++pos_;
      } else if (data_[pos_] == ' ' || data_[pos_] == '\t' || data_[pos_] == '\n' || data_[pos_] == '\r' ||
                 data_[pos_] == '\v' || data_[pos_] == '\f') {
        ++pos_;
      } else {
        return;
      }
    }
  }

  // A decimal number of at most `max`.
  bool Number(long long max, long long& value) {
    SkipSpace();
    if (pos_ >= size_ || data_[pos_] < '0' || data_[pos_] > '9') return false;
    value = 0;
    while (pos_ < size_ && data_[pos_] >= '0' && data_[pos_] <= '9') {
      value = value * 10 + (data_[pos_] - '0');
      // Testing after each digit stops a long run of digits before it can overflow. The limit
      // itself is accepted, and value is already changed when this fails.
      if (value > max) return false;
      ++pos_;
    }
    return true;
  }

  // One plain-PBM digit ('0' or '1'), which need not be separated.
  bool Bit(int& bit) {
    SkipSpace();
    if (pos_ >= size_ || (data_[pos_] != '0' && data_[pos_] != '1')) return false;
    bit = data_[pos_++] - '0';
    return true;
  }

  // The single whitespace byte after the header of a raw image.
  bool OneSpace() {
    // Takes exactly one byte, unlike SkipSpace: the next byte is pixel data and may itself equal a
    // space or '#'.
    if (pos_ >= size_) return false;
    const BYTE c = data_[pos_];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') return false;
    ++pos_;
    return true;
  }

  std::size_t Left() const { return size_ - pos_; }
  const BYTE* Here() const { return data_ + pos_; }
  std::size_t Pos() const { return pos_; }
  // Does no bounds check; n must not exceed Left(), whose unsigned subtraction would otherwise
  // wrap.
  void Skip(std::size_t n) { pos_ += n; }

 private:
  const BYTE* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// Rounds to nearest: sample 1 of maxval 4 gives (255 + 2) / 4 = 64. Callers ensure that maxval is
// nonzero and sample does not exceed it, so the result fits a byte.
BYTE Scale(long long sample, long long maxval) {
  return static_cast<BYTE>((sample * 255 + maxval / 2) / maxval);
}

}  // namespace

bool ParseNetpbm(const BYTE* data, std::size_t size, PageImage& image, std::string& error) {
  // Earlier contents are dropped even if parsing fails, and a late failure leaves the size and
  // some samples set, so the image is meaningful only after true.
  image = PageImage();
  if (size < 2 || data[0] != 'P' || data[1] < '1' || data[1] > '6') {
    error = "not a PBM, PGM or PPM file";
    return false;
  }
  const int format = data[1] - '0';
  const bool raw = format >= 4;
  // Raw formats 4 to 6 fold onto 1 to 3: P5 gives 5 - 3 = 2, a PGM.
  const int type = raw ? format - 3 : format;  // 1 PBM, 2 PGM, 3 PPM
  Reader in(data, size);
  in.Skip(2);

  long long width = 0, height = 0, maxval = 1;
  if (!in.Number(kMaxImageSide, width) || !in.Number(kMaxImageSide, height) || width == 0 || height == 0) {
    error = "bad image size";
    return false;
  }
  if (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > kMaxImagePixels) {
    error = "image too large";
    return false;
  }
  // A bitmap header has no maximum value, so reading one here would consume pixel data.
  if (type != 1 && (!in.Number(65535, maxval) || maxval == 0)) {
    error = "bad maximum sample value";
    return false;
  }
  if (raw && !in.OneSpace()) {
    error = "no whitespace after the header";
    return false;
  }

  image.kind = type == 1 ? PageImage::Kind::Bitmap : type == 2 ? PageImage::Kind::Grey : PageImage::Kind::Colour;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  const int channels = image.Channels();
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * channels;

  if (type == 1 && raw) {
    // Each row is padded to a whole byte: 10 pixels take (10 + 7) / 8 = 2 bytes.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
    if (in.Left() < rowBytes * static_cast<std::size_t>(height)) {
      error = "image data is truncated";
      return false;
    }
    image.samples.resize(count);
    const BYTE* bits = in.Here();
    for (long long y = 0; y < height; ++y)
      for (long long x = 0; x < width; ++x) {
        const BYTE byte = bits[y * rowBytes + x / 8];
        // The highest bit is the leftmost pixel and a set bit is black. For x = 9 the mask is 0x80
        // >> 1 = 0x40 in the row's second byte.
        image.samples[y * width + x] = (byte & (0x80 >> (x % 8))) ? 0 : 255;
      }
    return true;
  }
  // A plain image needs at least one byte per bit and two per sample (a
  // digit and a separator), so a short file is refused before allocating.
  if (type == 1) {
    if (in.Left() < count) {
      error = "image data is truncated";
      return false;
    }
    image.samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      int bit = 0;
      if (!in.Bit(bit)) {
        error = "image data is truncated or malformed";
        return false;
      }
      image.samples[i] = bit ? 0 : 255;
    }
    return true;
  }
  if (raw) {
    const std::size_t bytesPerSample = maxval > 255 ? 2 : 1;
    // Dividing what is left avoids multiplying count; bytes after the last sample are ignored.
    if (in.Left() / bytesPerSample < count) {
      error = "image data is truncated";
      return false;
    }
    image.samples.resize(count);
    const BYTE* p = in.Here();
    for (std::size_t i = 0; i < count; ++i) {
      // Two-byte samples come high byte first: 01 02 is 258.
      const long long sample = bytesPerSample == 2 ? (p[2 * i] << 8) | p[2 * i + 1] : p[i];
      if (sample > maxval) {
        error = "sample above the maximum value";
        return false;
      }
      image.samples[i] = Scale(sample, maxval);
    }
    return true;
  }
  // The last sample needs no separator, hence the minus one. count is at least 1 here because zero
  // sides were refused, so the subtraction cannot wrap.
  if (in.Left() < 2 * count - 1) {
    error = "image data is truncated";
    return false;
  }
  image.samples.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    long long sample = 0;
    // Passing maxval as the limit also refuses samples above it, under this same message.
    if (!in.Number(maxval, sample)) {
      error = "image data is truncated or malformed";
      return false;
    }
    image.samples[i] = Scale(sample, maxval);
  }
  return true;
}

bool LoadNetpbm(const std::string& path, PageImage& image, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot open " + path;
    return false;
  }
  std::vector<BYTE> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // An empty file arrives with size 0 and is refused before any byte is read.
  if (!ParseNetpbm(bytes.data(), bytes.size(), image, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace pf::aspi
