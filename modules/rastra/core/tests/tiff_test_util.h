// Helpers of the TIFF tests: a parser of the first directory of a TIFF
// file, and a builder of small TIFF files with chosen tags and data.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "grp4_test_util.h"

namespace tifftest {

using Bytes = std::vector<uint8_t>;

struct Field {
  uint16_t type = 0;
  uint32_t count = 0;
  uint32_t value = 0;  // a single value, else the offset
  size_t at = 0;       // file offset of the entry
};

// The first directory of a file.
struct Parsed {
  bool big = false;
  uint32_t ifd = 0;
  uint16_t entries = 0;
  std::vector<uint16_t> order;  // tags in file order
  std::map<uint16_t, Field> tags;
  Bytes file;

  uint32_t u16(size_t at) const {
    return big ? uint32_t(file[at] << 8 | file[at + 1]) : uint32_t(file[at + 1] << 8 | file[at]);
  }
  uint32_t u32(size_t at) const {
    return big ? uint32_t(file[at]) << 24 | uint32_t(file[at + 1]) << 16 | uint32_t(file[at + 2]) << 8 | file[at + 3]
               : uint32_t(file[at + 3]) << 24 | uint32_t(file[at + 2]) << 16 | uint32_t(file[at + 1]) << 8 | file[at];
  }
  bool has(uint16_t tag) const { return tags.count(tag) != 0; }
  uint32_t value(uint16_t tag) const { return tags.at(tag).value; }
  // Element i of an array tag (SHORT or LONG).
  uint32_t element(uint16_t tag, uint32_t i) const {
    const Field& f = tags.at(tag);
    const size_t size = f.type == 3 ? 2 : 4;
    if (f.count * size <= 4) return size == 2 ? u16(f.at + 8 + 2 * i) : u32(f.at + 8);
    return size == 2 ? u16(f.value + size * i) : u32(f.value + size * i);
  }
};

inline Parsed parse(const Bytes& file) {
  Parsed p;
  p.file = file;
  if (file.size() < 8) return p;
  p.big = file[0] == 'M';
  p.ifd = p.u32(4);
  p.entries = uint16_t(p.u16(p.ifd));
  for (uint16_t i = 0; i < p.entries; ++i) {
    const size_t at = p.ifd + 2 + 12u * i;
    Field f;
    const uint16_t tag = uint16_t(p.u16(at));
    f.type = uint16_t(p.u16(at + 2));
    f.count = p.u32(at + 4);
    f.at = at;
    f.value = f.type == 3 && f.count == 1 ? p.u16(at + 8) : p.u32(at + 8);
    p.order.push_back(tag);
    p.tags[tag] = f;
  }
  return p;
}

// A little- or big-endian TIFF with one directory at offset 8 and data
// blocks behind it; values of entries that refer to a block are patched with
// the block's offset.
class Builder {
 public:
  explicit Builder(bool big = false) : big_(big) {}

  // A tag with a value (SHORT or LONG, count 1) or a SHORT/LONG array.
  Builder& tag(uint16_t tag, uint16_t type, std::vector<uint32_t> values) {
    entries_.push_back({tag, type, std::move(values), -1});
    return *this;
  }
  Builder& tag(uint16_t t, uint32_t value, uint16_t type = 3) {
    return tag(t, type, std::vector<uint32_t>{value});
  }
  // A tag whose value is the offset of data block `block` (for strip
  // offsets: one entry a block).
  Builder& offsets(uint16_t tag, std::vector<int> blocks) {
    std::vector<uint32_t> v(blocks.begin(), blocks.end());
    entries_.push_back({tag, 4, v, 1});
    return *this;
  }
  Builder& rational(uint16_t tag, uint32_t num, uint32_t den) {
    entries_.push_back({tag, 5, {num, den}, -1});
    return *this;
  }
  int block(const Bytes& data) {
    blocks_.push_back(data);
    return int(blocks_.size()) - 1;
  }

  Bytes build() const {
    std::vector<Entry> e = entries_;
    std::stable_sort(e.begin(), e.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
    // Layout: header, directory, out-of-line values, blocks.
    const size_t dirSize = 2 + 12 * e.size() + 4;
    size_t at = 8 + dirSize;
    std::vector<size_t> extra(e.size(), 0);
    for (size_t i = 0; i < e.size(); ++i) {
      const size_t bytes = valueBytes(e[i]);
      if (bytes > 4) {
        extra[i] = at;
        at += bytes;
      }
    }
    std::vector<size_t> blockAt;
    for (const Bytes& b : blocks_) {
      blockAt.push_back(at);
      at += b.size();
    }
    Bytes f(at, 0);
    f[0] = f[1] = big_ ? 'M' : 'I';
    put16(f, 2, 42);
    put32(f, 4, 8);
    put16(f, 8, uint32_t(e.size()));
    for (size_t i = 0; i < e.size(); ++i) {
      const size_t p = 10 + 12 * i;
      std::vector<uint32_t> values = e[i].values;
      if (e[i].blockRef > 0)
        for (uint32_t& v : values) v = uint32_t(blockAt[v]);
      const uint32_t count = e[i].type == 5 ? uint32_t(values.size() / 2) : uint32_t(values.size());
      put16(f, p, e[i].tag);
      put16(f, p + 2, e[i].type);
      put32(f, p + 4, count);
      const size_t bytes = valueBytes(e[i]);
      const size_t to = bytes > 4 ? extra[i] : p + 8;
      if (bytes > 4) put32(f, p + 8, uint32_t(extra[i]));
      for (size_t k = 0; k < values.size(); ++k) {
        if (e[i].type == 3)
          put16(f, to + 2 * k, values[k]);
        else
          put32(f, to + 4 * k, values[k]);
      }
    }
    for (size_t i = 0; i < blocks_.size(); ++i) std::copy(blocks_[i].begin(), blocks_[i].end(), f.begin() + long(blockAt[i]));
    return f;
  }

 private:
  struct Entry {
    uint16_t tag, type;
    std::vector<uint32_t> values;
    int blockRef;
  };
  static size_t valueBytes(const Entry& e) { return e.values.size() * (e.type == 3 ? 2 : 4); }
  void put16(Bytes& f, size_t at, uint32_t v) const {
    f[at + (big_ ? 1 : 0)] = uint8_t(v);
    f[at + (big_ ? 0 : 1)] = uint8_t(v >> 8);
  }
  void put32(Bytes& f, size_t at, uint32_t v) const {
    for (int i = 0; i < 4; ++i) f[at + size_t(big_ ? 3 - i : i)] = uint8_t(v >> (8 * i));
  }
  bool big_;
  std::vector<Entry> entries_;
  std::vector<Bytes> blocks_;
};

// The usual tags of a one-strip image: size, bits, compression,
// photometric, resolution 300, the strip and its byte count.
inline Builder stripImage(uint32_t width, uint32_t height, uint32_t bits, uint32_t compression,
                          uint32_t photometric, const Bytes& data, bool big = false) {
  Builder b(big);
  const int strip = b.block(data);
  b.tag(256, width, 4).tag(257, height, 4).tag(258, bits).tag(259, compression).tag(262, photometric);
  b.offsets(273, {strip}).tag(279, uint32_t(data.size()), 4);
  b.rational(282, 300, 1).rational(283, 300, 1);
  return b;
}

// Sets the TIFF writer's options: rows per strip (0: one strip), the
// compression selector (0 none, 1 Modified Huffman, 2 T.6, 3 PackBits,
// 4 LZW), tiles of tw x tl, big-endian.
inline void writerOptions(int rowsPerStrip, int selector, bool tiled = false, int tw = 256, int tl = 256,
                          bool big = false) {
  ci_ioctl_cmd cmd{};
  cmd.type = CI_TYPE_TIFF;
  const int32_t w[7] = {rowsPerStrip, selector, -1, tiled ? 1 : 0, tw, tl, big ? 1 : 0};
  std::copy(w, w + 7, cmd.words);
  ASSERT_EQ(ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_SET, &cmd), 0);
}

// Writes lines of one descriptor as CI_TYPE_TIFF, the open request stating
// `width` (0: none); 0, or the first error of a line or of the close.
inline int writeTiff(const std::string& path, const ci_pixdesc& desc, const std::vector<Bytes>& rows, int width = 0,
                     int resolution = 300) {
  o_i req{};
  req.path = path.c_str();
  req.type = CI_TYPE_TIFF;
  req.mode = CI_MODE_WRITE;
  req.width = width;
  req.height = int(rows.size());
  if (ci_open(&req) != 1) return req.error;
  int error = 0;
  for (const Bytes& row : rows) {
    Bytes copy = row;
    copy.push_back(0);  // a run-length line's terminator
    ci_line line{};
    line.handle = CI_HANDLE_WRITE;
    line.resolution = resolution;
    line.pixdesc = desc;
    line.length = int(row.size());
    line.buffer = copy.data();
    line.capacity = int(copy.size());
    if (ci_write(&line) != 1) {
      error = line.error;
      break;
    }
  }
  const int closed = ci_close(CI_HANDLE_WRITE);
  return error != 0 ? error : (closed < 0 ? closed : 0);
}

// Run-length lines of an image of pixels (1 white), without terminators.
inline std::vector<Bytes> runLines(const g4test::Image& img) {
  std::vector<Bytes> rows;
  for (const g4test::Pixels& px : img) {
    Bytes runs = g4test::runsOf(px);
    runs.pop_back();
    rows.push_back(runs);
  }
  return rows;
}

// The strips (or tiles) of a file: each element's bytes, by the offsets and
// byte counts of its first directory.
inline std::vector<Bytes> elementsOf(const Parsed& p) {
  const uint16_t offsets = p.has(324) ? 324 : 273, counts = p.has(325) ? 325 : 279;
  std::vector<Bytes> blocks;
  for (uint32_t i = 0; i < p.tags.at(offsets).count; ++i) {
    const size_t at = p.element(offsets, i), n = p.element(counts, i);
    blocks.emplace_back(p.file.begin() + long(at), p.file.begin() + long(at + n));
  }
  return blocks;
}

}  // namespace tifftest
