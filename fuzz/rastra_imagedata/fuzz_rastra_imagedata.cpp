// Walks the pixel iterator over an arbitrary line and copies a part of it
// from an arbitrary pixel, each in a buffer of exactly its size (the
// sanitizer's heap bounds): neither may read past the line or its
// terminating 0 byte, nor write past the copy's buffer. Every pixel seen
// and every pixel copied must be the pixel the line describes.
//
// Input: byte 0 the line kind (even: run-length, odd: packed), bytes 1-2
// the width, bytes 3-4 the steps before the copy, bytes 5-6 the copy's
// length (signed), the rest the line's bytes; a run-length line gets its
// terminating 0 byte appended.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "rastra_imagedata.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The colours (0 black, 1 white) a run-length line describes, up to its
// first 0 byte.
std::vector<int> ExpandRuns(const std::vector<unsigned char>& runs) {
  std::vector<int> pixels;
  for (unsigned char run : runs) {
    if (run == 0) break;
    pixels.insert(pixels.end(), run & 0x7F, run >> 7);
  }
  return pixels;
}

int PackedBit(const unsigned char* bytes, int64_t i) { return (bytes[i / 8] >> (7 - i % 8)) & 1; }

void RunLength(std::vector<unsigned char> runs, int width, int steps, int length) {
  runs.push_back(0);
  const std::vector<int> pixels = ExpandRuns(runs);
  const int64_t described = static_cast<int64_t>(pixels.size());
  CIImageData line(runs.data(), width, 1, CI_DT_RUNLENGTH);
  Check(line.GetBufferLength() >= 1);

  CIImageDataIterator walk(line);
  for (int n = 1; walk(); ++n) {
    const unsigned char* at = &walk.R();
    Check(at >= runs.data() && at < runs.data() + runs.size());
    if (n <= described) Check((walk.Pixel() >> 7) == pixels[size_t(n - 1)] && walk.Pixel() != 0);
    else Check(walk.Pixel() == 0);
  }
  Check(walk.Position() == (width > 0 ? width : 0));

  CIImageDataIterator from(line);
  const int made = from + steps;
  Check(made == (steps <= 0 || steps <= width ? 1 : 0));
  const int first = from.Position() == 0 ? 0 : from.Position() - 1;
  std::vector<unsigned char> copy(size_t(CIImageData::SubLineBufferLength(from, length)));
  const CIImageData part(copy.data(), from, length);
  const int limit = length < 0 || length > from.PixelsLeft() ? from.PixelsLeft() : length;
  Check(part.GetWidth() >= 0 && part.GetWidth() <= limit);
  Check(part.GetBufferLength() <= static_cast<int>(copy.size()));
  const std::vector<int> copied = ExpandRuns(copy);
  Check(static_cast<int64_t>(copied.size()) == part.GetWidth());
  for (size_t i = 0; i < copied.size(); ++i) Check(copied[i] == pixels[size_t(first) + i]);
  // The copy ends where the asked length or the line's runs end.
  Check(part.GetWidth() == limit || first + part.GetWidth() >= described);
  for (size_t i = 0; i + 1 < size_t(part.GetBufferLength()); ++i) Check((copy[i] & 0x7F) != 0);

  CIImageData again = part;
  CIImageDataIterator second(again);
  while (second()) Check(&second.R() < copy.data() + copy.size());
}

void Packed(std::vector<unsigned char> bits, int width, int steps, int length) {
  // The line holds exactly the bytes its width needs.
  bits.resize(size_t((int64_t{width} + 7) / 8));
  CIImageData line(bits.data(), width, 1, CI_DT_PACKED);
  CIImageDataIterator walk(line);
  for (int n = 1; walk(); ++n) {
    const int64_t bit = (&walk.R() - bits.data()) * int64_t{8} + walk.Count();
    Check(bit == n - 1 && &walk.R() < bits.data() + bits.size());
  }
  CIImageDataIterator from(line);
  (void)(from + steps);
  const int first = from.Position() == 0 ? 0 : from.Position() - 1;
  std::vector<unsigned char> copy(size_t(CIImageData::SubLineBufferLength(from, length)));
  const CIImageData part(copy.data(), from, length);
  const int limit = length < 0 || length > from.PixelsLeft() ? from.PixelsLeft() : length;
  Check(part.GetWidth() == limit && part.GetBufferLength() == static_cast<int>(copy.size()));
  for (int64_t i = 0; i < static_cast<int64_t>(copy.size()) * 8; ++i) {
    const int64_t source = first + i;
    Check(PackedBit(copy.data(), i) == (source < width ? PackedBit(bits.data(), source) : 0));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 7) return 0;
  const int width = data[1] | data[2] << 8;
  const int steps = data[3] | data[4] << 8;
  const int length = static_cast<int16_t>(data[5] | data[6] << 8);
  std::vector<unsigned char> bytes(data + 7, data + size);
  if (data[0] % 2 == 0)
    RunLength(std::move(bytes), width, steps, length);
  else
    Packed(std::move(bytes), width, steps, length);
  return 0;
}
