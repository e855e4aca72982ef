// Shared pieces of the rotation modules' tests: images as pixel grids in
// every line form the modules take, their lines as the modules get them,
// lines handed out decoded back into pixels, the turns they must give, and
// drivers that run a module over a whole image.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core_test_util.h"
#include "raster_test_util.h"
#include "rastra_ci.h"
#include "rastra_im.h"
#include "filters/rot90fil.h"
#include "filters/rotmfil.h"

namespace rotate_test {

using rastra_test::Bytes;
using rastra_test::Desc;

// The line forms of the tests.
enum class Form { Packed, Runs, Grey, Grey256, Rgb, Bgr, Palette4, Palette256 };

inline const char* FormName(Form f) {
  switch (f) {
    case Form::Packed: return "packed";
    case Form::Runs: return "runs";
    case Form::Grey: return "grey";
    case Form::Grey256: return "grey256";
    case Form::Rgb: return "rgb";
    case Form::Bgr: return "bgr";
    case Form::Palette4: return "palette4";
    case Form::Palette256: return "palette256";
  }
  return "?";
}

inline ci_pixdesc DescOf(Form f) {
  switch (f) {
    case Form::Packed: return Desc(CI_KIND_BILEVEL, CI_FORM_PACKED);
    case Form::Runs: return Desc(CI_KIND_BILEVEL, CI_FORM_RUNS);
    case Form::Grey: return Desc(CI_KIND_GREY);
    case Form::Grey256: return Desc(CI_KIND_GREY, 0, CI_PAL_256);
    case Form::Rgb: return Desc(CI_KIND_COLOUR, CI_FORM_RGB);
    case Form::Bgr: return Desc(CI_KIND_COLOUR, CI_FORM_BGR);
    case Form::Palette4: return Desc(CI_KIND_COLOUR, CI_FORM_RGB, CI_PAL_16);
    case Form::Palette256: return Desc(CI_KIND_COLOUR, CI_FORM_RGB, CI_PAL_256);
  }
  return Desc(0);
}

inline bool IsBilevel(Form f) { return f == Form::Packed || f == Form::Runs; }

// The value of a pixel no line reaches: white, or index 0xFF (0xF for 4 bits).
inline uint32_t WhiteOf(Form f) {
  switch (f) {
    case Form::Packed:
    case Form::Runs: return 1;
    case Form::Rgb:
    case Form::Bgr: return 0xFFFFFF;
    case Form::Palette4: return 0xF;
    default: return 0xFF;
  }
}

// An image as a grid of pixel values: bilevel 1 white / 0 black, grey and
// 8-bit indexes a byte, colour the three bytes of a pixel as they are
// stored (first byte in the high bits), 4-bit indexes 0 to 15.
struct Image {
  Form form = Form::Grey;
  int width = 0, height = 0;
  std::vector<uint32_t> px;
  uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * width + x]; }
  uint32_t& at(int x, int y) { return px[static_cast<size_t>(y) * width + x]; }
};

// A pattern with runs, single pixels and noise, different per line.
inline Image Pattern(Form form, int width, int height, uint32_t seed = 7) {
  Image im{form, width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
  uint32_t s = seed * 2654435761u + 1;
  auto next = [&] {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t r = next();
      uint32_t v;
      switch (form) {
        case Form::Packed:
        case Form::Runs: v = ((x / 3 + y) % 5 == 0 || r % 7 == 0) ? 0 : 1; break;
        case Form::Rgb:
        case Form::Bgr: v = r & 0xFFFFFF; break;
        case Form::Palette4: v = r % 16; break;
        default: v = (x * 7 + y * 13 + (r & 3)) & 0xFF; break;
      }
      im.at(x, y) = v;
    }
  return im;
}

// Line y of an image in its form (a run-length line with its terminator
// after `length` bytes).
struct Line {
  Bytes bytes;
  int length = 0;
};

inline Line LineOf(const Image& im, int y) {
  Line line;
  Bytes& b = line.bytes;
  const int w = im.width;
  switch (im.form) {
    case Form::Packed:
      b.assign(static_cast<size_t>((w + 7) / 8), 0xFF);
      for (int x = 0; x < w; ++x)
        if (im.at(x, y) == 0) b[static_cast<size_t>(x / 8)] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
      break;
    case Form::Runs:
      for (int x = 0; x < w;) {
        const uint32_t colour = im.at(x, y);
        int n = 0;
        while (x < w && im.at(x, y) == colour && n < 127) ++x, ++n;
        b.push_back(static_cast<uint8_t>((colour ? 0x80 : 0) | n));
      }
      line.length = static_cast<int>(b.size());
      b.push_back(0);
      return line;
    case Form::Rgb:
    case Form::Bgr:
      for (int x = 0; x < w; ++x)
        for (int c = 2; c >= 0; --c) b.push_back(static_cast<uint8_t>(im.at(x, y) >> (8 * c)));
      break;
    case Form::Palette4:
      b.assign(static_cast<size_t>((w + 1) / 2), 0xFF);
      for (int x = 0; x < w; ++x) {
        uint8_t& byte = b[static_cast<size_t>(x / 2)];
        byte = (x & 1) ? static_cast<uint8_t>((byte & 0xF0) | im.at(x, y))
                       : static_cast<uint8_t>((byte & 0x0F) | (im.at(x, y) << 4));
      }
      break;
    default:
      for (int x = 0; x < w; ++x) b.push_back(static_cast<uint8_t>(im.at(x, y)));
      break;
  }
  line.length = static_cast<int>(b.size());
  return line;
}

// The pixels of a handed-out line, `width` of them; a line that holds fewer
// gives -1 for each missing one (so a short line fails the comparison).
inline std::vector<uint32_t> PixelsOf(Form form, const Bytes& b, int width) {
  std::vector<uint32_t> px(static_cast<size_t>(width), 0xFFFFFFFFu);
  switch (form) {
    case Form::Packed:
      for (int x = 0; x < width && x / 8 < static_cast<int>(b.size()); ++x)
        px[static_cast<size_t>(x)] = (b[static_cast<size_t>(x / 8)] >> (7 - x % 8)) & 1;
      break;
    case Form::Runs: {
      int x = 0;
      for (uint8_t r : b) {
        if (r == 0) break;
        for (int i = 0; i < (r & 0x7F); ++i, ++x)
          if (x < width) px[static_cast<size_t>(x)] = (r & 0x80) ? 1 : 0;
      }
      if (x != width) px.assign(static_cast<size_t>(width), 0xFFFFFFFEu);  // a wrong run-length width
      break;
    }
    case Form::Rgb:
    case Form::Bgr:
      for (int x = 0; x < width && 3 * x + 2 < static_cast<int>(b.size()); ++x)
        px[static_cast<size_t>(x)] = (uint32_t{b[3 * x]} << 16) | (uint32_t{b[3 * x + 1]} << 8) | b[3 * x + 2];
      break;
    case Form::Palette4:
      for (int x = 0; x < width && x / 2 < static_cast<int>(b.size()); ++x)
        px[static_cast<size_t>(x)] =
            (x & 1) ? (b[static_cast<size_t>(x / 2)] & 0x0F) : (b[static_cast<size_t>(x / 2)] >> 4);
      break;
    default:
      for (int x = 0; x < width && x < static_cast<int>(b.size()); ++x)
        px[static_cast<size_t>(x)] = b[static_cast<size_t>(x)];
      break;
  }
  return px;
}

// The bytes a handed-out line of `width` pixels has in the form (run-length:
// not fixed, -1).
inline int LineBytes(Form form, int width) {
  switch (form) {
    case Form::Packed: return (width + 7) / 8;
    case Form::Runs: return -1;
    case Form::Rgb:
    case Form::Bgr: return 3 * width;
    case Form::Palette4: return (width + 1) / 2;
    default: return width;
  }
}

// The image turned by `angle` (90000, 180000 or 270000, counter-clockwise);
// at 90 and 270 degrees `outWidth` columns, those no line reaches white.
inline Image Turned(const Image& im, int angle, int outWidth) {
  Image out;
  out.form = im.form;
  const uint32_t white = WhiteOf(im.form);
  if (angle == 180000) {
    out.width = im.width;
    out.height = im.height;
    out.px.resize(im.px.size());
    for (int y = 0; y < im.height; ++y)
      for (int x = 0; x < im.width; ++x) out.at(x, y) = im.at(im.width - 1 - x, im.height - 1 - y);
    return out;
  }
  out.width = outWidth;
  out.height = im.width;
  out.px.assign(static_cast<size_t>(out.width) * out.height, white);
  for (int k = 0; k < im.height && k < outWidth; ++k)
    for (int i = 0; i < im.width; ++i) {
      if (angle == 90000)
        out.at(k, i) = im.at(im.width - 1 - i, k);
      else
        out.at(outWidth - 1 - k, i) = im.at(i, k);
    }
  return out;
}

// What a module gave for a whole image.
struct Output {
  std::vector<Bytes> lines;  // handed-out lines (run-length ones with their terminator)
  std::vector<int> results;  // every result of the calls with a line that was not 0
  int end = 0;               // the result that ended the flush
};

// The most flush calls the drivers make: a module that never ends its image
// fails the test instead of hanging it.
inline constexpr int kMostFlushCalls = 1 << 22;

// Reads the open reading channel to the end of its image into a buffer of
// `capacity` bytes: the lines (run-length ones with their terminator) and
// the error that ended the reading. `check(n, line)` sees every line read.
template <class Check>
inline Output ReadLines(int capacity, Check&& check) {
  Output run;
  Bytes buffer(static_cast<size_t>(capacity) + 8);
  for (int n = 0;; ++n) {
    if (n == kMostFlushCalls) {
      ADD_FAILURE() << "the channel did not end the image within kMostFlushCalls reads";
      break;
    }
    ci_rline line{};
    line.handle = CI_HANDLE_READ;
    line.buffer = buffer.data();
    line.capacity = capacity;
    if (ci_read(&line) != 1) {
      run.end = line.error;
      break;
    }
    check(n, line);
    const bool runs = line.pixdesc.kind == CI_KIND_BILEVEL && line.pixdesc.form == CI_FORM_RUNS;
    run.lines.emplace_back(buffer.begin(), buffer.begin() + line.length + (runs ? 1 : 0));
  }
  return run;
}

inline Output ReadLines(int capacity) {
  return ReadLines(capacity, [](int, const ci_rline&) {});
}

// Writes every line of `im` at 300 dpi to the open writing channel: true
// when each was taken (a failure added for each that was not).
inline bool WriteLines(const Image& im) {
  bool ok = true;
  const ci_pixdesc d = DescOf(im.form);
  for (int y = 0; y < im.height; ++y) {
    Line l = LineOf(im, y);
    ci_line line{};
    line.handle = CI_HANDLE_WRITE;
    line.resolution = 300;
    line.pixdesc = d;
    line.length = l.length;
    line.buffer = l.bytes.data();
    if (ci_write(&line) != 1) {
      ADD_FAILURE() << "line " << y << ": " << line.error;
      ok = false;
    }
  }
  return ok;
}

// Feeds every line of `im` to rot90fil_line, then flushes; output buffers of
// `capacity` bytes.
inline Output TurnAll(const Image& im, int angle, int lines, int width, int capacity = 1 << 20) {
  Output run;
  Bytes out(static_cast<size_t>(capacity));
  const ci_pixdesc d = DescOf(im.form);
  for (int y = 0; y < im.height; ++y) {
    Line line = LineOf(im, y);
    const int r = rot90fil_line(out.data(), capacity, line.bytes.data(), &d, line.length, angle, lines, width);
    if (r != 0) run.results.push_back(r);
  }
  for (int calls = 0;; ++calls) {
    if (calls == kMostFlushCalls) {
      ADD_FAILURE() << "rot90fil_line did not end its image within kMostFlushCalls calls";
      break;
    }
    const int r = rot90fil_line(out.data(), capacity, nullptr, &d, 0, angle, lines, width);
    if (r <= 0) {
      run.end = r;
      break;
    }
    const size_t n = static_cast<size_t>(r) + (im.form == Form::Runs ? 1 : 0);
    run.lines.emplace_back(out.begin(), out.begin() + static_cast<long>(n));
  }
  return run;
}

// The same through rotmfil_line: lines handed out while the image comes in
// are collected in order with the flushed ones.
inline Output AlignAll(const Image& im, int angle, int height, int capacity = 1 << 20) {
  Output run;
  Bytes out(static_cast<size_t>(capacity));
  const ci_pixdesc d = DescOf(im.form);
  auto keep = [&](int r) {
    const size_t n = static_cast<size_t>(r) + (im.form == Form::Runs ? 1 : 0);
    run.lines.emplace_back(out.begin(), out.begin() + static_cast<long>(n));
  };
  for (int y = 0; y < im.height; ++y) {
    Line line = LineOf(im, y);
    const int r = rotmfil_line(out.data(), capacity, line.bytes.data(), &d, line.length, angle, height);
    if (r > 0) keep(r);
    if (r < 0) run.results.push_back(r);
  }
  for (int calls = 0;; ++calls) {
    if (calls == kMostFlushCalls) {
      ADD_FAILURE() << "rotmfil_line did not end its image within kMostFlushCalls calls";
      break;
    }
    const int r = rotmfil_line(out.data(), capacity, nullptr, &d, 0, angle, height);
    if (r <= 0) {
      run.end = r;
      break;
    }
    keep(r);
  }
  return run;
}

// The lines of a run decoded as an image of `width` pixels a line.
inline Image Decoded(Form form, const Output& run, int width) {
  Image im{form, width, static_cast<int>(run.lines.size()), {}};
  for (const Bytes& line : run.lines) {
    const std::vector<uint32_t> px = PixelsOf(form, line, width);
    im.px.insert(im.px.end(), px.begin(), px.end());
  }
  return im;
}

// The first difference between two images, or "" when they are equal.
inline std::string Difference(const Image& want, const Image& got) {
  if (want.width != got.width || want.height != got.height)
    return "size " + std::to_string(got.width) + "x" + std::to_string(got.height) + ", want " +
           std::to_string(want.width) + "x" + std::to_string(want.height);
  for (int y = 0; y < want.height; ++y)
    for (int x = 0; x < want.width; ++x)
      if (want.at(x, y) != got.at(x, y))
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(got.at(x, y)) +
               ", want " + std::to_string(want.at(x, y));
  return "";
}

// Every test starts and ends with both modules idle and the budget taken from
// the machine's memory.
class RotateTest : public rastra_test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    Clear();
  }
  void TearDown() override {
    Clear();
    CoreTest::TearDown();
  }
  static void Clear() {
    rot90fil_reset();
    rotmfil_reset();
    rot90fil_set_budget(0);
  }
  static rot90fil_info Status90() {
    rot90fil_info info{};
    rot90fil_status(&info);
    return info;
  }
  static rotmfil_info StatusAlign() {
    rotmfil_info info{};
    rotmfil_status(&info);
    return info;
  }

  // Writes `im` into a rotation spool at `path` that turns it by `rotation`,
  // through the spool writer that ci_rotmem_flag picks.
  static std::string WriteSpool(const std::string& path, const Image& im, int rotation) {
    o_i req{};
    req.path = path.c_str();
    req.type = CI_TYPE_ROT;
    req.mode = CI_MODE_WRITE;
    req.rotation = rotation;
    req.height = im.height;
    req.width = im.width;
    if (ci_open(&req) != 1) {
      ADD_FAILURE() << "the spool did not open: " << req.error;
      return path;
    }
    WriteLines(im);
    EXPECT_EQ(0, ci_close(CI_HANDLE_WRITE));
    return path;
  }

  // A rotation spool read through the reading channel: its open result and
  // its lines.
  struct ReadBack {
    o_i info{};
    Output run;
  };
  ReadBack ReadSpool(const std::string& path, int capacity = 1 << 16) {
    ReadBack r;
    r.info = OpenRead(path, CI_TYPE_ROT);
    if (r.info.handle != CI_HANDLE_READ) {
      r.run.end = r.info.error;
      return r;
    }
    r.run = ReadLines(capacity);
    ci_close(CI_HANDLE_READ);
    return r;
  }
};

// ---- netpbm's pamflip, the peer of the right-angle turns.

inline constexpr const char* kPamflipProgram = "/usr/bin/pamflip";

// A netpbm image of an Image: PBM stores 1 for black.
inline raster_test::Pnm PnmOf(const Image& im) {
  raster_test::Pnm p;
  p.width = im.width;
  p.height = im.height;
  if (IsBilevel(im.form)) {
    p.kind = '4';
    for (int y = 0; y < im.height; ++y) {
      Bytes row(static_cast<size_t>((im.width + 7) / 8), 0);
      for (int x = 0; x < im.width; ++x)
        if (im.at(x, y) == 0) row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
      p.data.insert(p.data.end(), row.begin(), row.end());
    }
  } else if (im.form == Form::Grey) {
    p.kind = '5';
    for (uint32_t v : im.px) p.data.push_back(static_cast<uint8_t>(v));
  } else {
    p.kind = '6';
    for (uint32_t v : im.px)
      for (int c = 2; c >= 0; --c) p.data.push_back(static_cast<uint8_t>(v >> (8 * c)));
  }
  return p;
}

// A netpbm image as an Image of the form.
inline Image ImageOf(const raster_test::Pnm& p, Form form) {
  Image im{form, p.width, p.height, {}};
  const int rowBytes = p.RowBytes();
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const uint8_t* row = p.data.data() + static_cast<size_t>(y) * rowBytes;
      uint32_t v;
      if (p.kind == '4')
        v = (row[x / 8] >> (7 - x % 8)) & 1 ? 0 : 1;
      else if (p.kind == '5')
        v = row[x];
      else
        v = (uint32_t{row[3 * x]} << 16) | (uint32_t{row[3 * x + 1]} << 8) | row[3 * x + 2];
      im.px.push_back(v);
    }
  return im;
}

// `im` turned by pamflip (-r90, -r180 or -r270 for 90000, 180000 or
// 270000, counter-clockwise) through files in `folder`: true with the turned
// image in `out`, false (a failure added) when pamflip fails.
inline bool PamflipTurned(const Image& im, int angle, const std::string& folder, Image& out) {
  const std::string in = folder + "/pamflip-in.pnm", turned = folder + "/pamflip-out.pnm";
  const std::string err = folder + "/pamflip-err.txt";
  rastra_test::WriteAll(in, raster_test::PnmBytes(PnmOf(im)));
  const std::string option = angle == 90000 ? "-r90" : angle == 180000 ? "-r180" : "-r270";
  if (suite_test::RunPeer({kPamflipProgram, option, in}, "", turned, err) != 0) {
    ADD_FAILURE() << "pamflip " << option << " failed: " << raster_test::TextOf(err);
    return false;
  }
  raster_test::Pnm q;
  if (!raster_test::ParsePnm(rastra_test::ReadAll(turned), q)) {
    ADD_FAILURE() << "pamflip " << option << " wrote no image netpbm's form";
    return false;
  }
  out = ImageOf(q, im.form);
  return true;
}

}  // namespace rotate_test
