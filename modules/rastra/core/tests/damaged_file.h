// Damaged copies of whole files for the readers' tests, and the rule every
// reader keeps on them: data that ends before the image does is an error at
// the first line that cannot be delivered, never a shorter image.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core_test_util.h"
#include "raster_test_util.h"
#include "rastra_ci.h"

namespace raster_test {

using rastra_test::Bytes;

// A damaged copy of a file and what was done to it.
struct Damaged {
  std::string what;
  Bytes bytes;
};

// The first `length` bytes of `whole`.
inline Bytes CutTo(const Bytes& whole, size_t length) {
  return Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(std::min(length, whole.size())));
}

// Copies of `whole` cut inside the header (half of `headerBytes`), just past
// the header (inside the first line's data), in the middle of the data and
// one byte short of the end.
inline std::vector<Damaged> CutCopies(const Bytes& whole, size_t headerBytes) {
  const size_t dataMiddle = headerBytes + (whole.size() - headerBytes) / 2;
  return {
      {"cut inside the header", CutTo(whole, headerBytes / 2)},
      {"cut inside the first line", CutTo(whole, headerBytes + 1)},
      {"cut in the middle of the data", CutTo(whole, dataMiddle)},
      {"cut one byte short of the end", CutTo(whole, whole.size() - 1)},
  };
}

// A copy of `whole` with a 16- or 32-bit field at `offset` set to `value`.
inline Bytes WithField(const Bytes& whole, size_t offset, uint32_t value, int bytes, bool bigEndian) {
  Bytes copy = whole;
  for (int i = 0; i < bytes; ++i) {
    const int shift = 8 * (bigEndian ? bytes - 1 - i : i);
    copy.at(offset + static_cast<size_t>(i)) = static_cast<uint8_t>(value >> shift);
  }
  return copy;
}

// A copy of `whole` with `count` bytes from `offset` overwritten by `value`.
inline Bytes Spoiled(const Bytes& whole, size_t offset, size_t count, uint8_t value) {
  Bytes copy = whole;
  for (size_t i = offset; i < offset + count && i < copy.size(); ++i) copy[i] = value;
  return copy;
}

// What reading a damaged file through the reading channel gave.
struct DamagedRead {
  bool opened = false;
  int openError = 0;   // the open request's error when it was refused
  int height = 0;      // the height the open result stated
  int delivered = 0;   // lines delivered before the read that failed or ended
  int end = 0;         // that read's error: -1 at the end of the image, or a failure
};

// Opens `path` as `type` and reads lines until one fails or the image ends.
inline DamagedRead ReadDamaged(const std::string& path, int type) {
  DamagedRead r;
  OpenedImage image(path, type);
  r.opened = image.ok();
  r.openError = image.info().error;
  r.height = image.info().height;
  if (!r.opened) return r;
  Line line;
  while (r.delivered < rastra_test::kMostLines && image.Read(line) == 1) ++r.delivered;
  if (r.delivered >= rastra_test::kMostLines) ADD_FAILURE() << rastra_test::kReaderDidNotEnd;
  r.end = image.error();
  return r;
}

// The damaged file was refused at the open, or a line failed with an error
// of its own (not the end of the image, -1), or the image ended with every
// line its open result promised.
inline ::testing::AssertionResult DamageReported(const DamagedRead& r) {
  if (!r.opened) return ::testing::AssertionSuccess() << "refused at the open";
  if (r.end < -1) return ::testing::AssertionSuccess() << "failed at line " << r.delivered;
  if (r.end == -1 && r.delivered == r.height) return ::testing::AssertionSuccess() << "whole image";
  return ::testing::AssertionFailure() << "ended with " << r.end << " after " << r.delivered << " of " << r.height
                                       << " lines: a damaged file read as a shorter image";
}

// Writes every damaged copy next to `stem` and checks each with
// DamageReported; `mustFail` copies may not end as a whole image.
inline void ExpectDamageReported(const std::string& stem, int type, const std::vector<Damaged>& copies,
                                 bool mustFail = true) {
  for (const Damaged& d : copies) {
    SCOPED_TRACE(d.what);
    const std::string path = stem + ".damaged";
    rastra_test::WriteAll(path, d.bytes);
    const DamagedRead r = ReadDamaged(path, type);
    EXPECT_TRUE(DamageReported(r));
    if (mustFail) {
      EXPECT_FALSE(r.opened && r.end == -1) << "the damaged file read as a whole image";
    }
  }
}

// A whole file of our writer of `type`: `height` noisy lines of `desc`,
// `bytes` bytes each, with the open request's width `width`. With `runs`
// every line holds some runs of five equal bytes, as real images have.
inline Bytes WholeFile(const std::string& path, int type, const ci_pixdesc& desc, int bytes, int height, int width,
                       uint32_t seed, bool runs = false) {
  Noise noise(seed);
  std::vector<Bytes> lines;
  for (int y = 0; y < height; ++y) {
    Bytes line(static_cast<size_t>(bytes));
    for (auto& b : line) b = noise.Next();
    if (runs)
      for (int x = 0; x + 6 < bytes; x += 11) std::fill(line.begin() + x, line.begin() + x + 5, line[size_t(x)]);
    lines.push_back(line);
  }
  EXPECT_EQ(0, WriteImage(path, type, desc, lines, -1, 300, width));
  return rastra_test::ReadAll(path);
}

// A whole file to damage: what it is, its lines' descriptor and bytes, its
// height and the open request's width.
struct WholeFileCase {
  const char* what;
  ci_pixdesc desc;
  int bytes, height, width;
};

}  // namespace raster_test
