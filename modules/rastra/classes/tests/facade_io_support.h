// What the facade's round-trip and outside-reader tests share: small
// pictures of each kind (bilevel, grey, colour), writing one through
// `rastra::CreateOutputFile` and a write pipe, reading a file back through
// `rastra::CreateInputFile` into the same form, comparing within a
// tolerance, and a fixture that keeps the core's option blocks as they were.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "format_file_support.h"
#include "pnm_image.h"
#include "peer_process.h"
#include "rastra_ci.h"
#include "rastra_facade.h"
#include "settings_test_support.h"

namespace facade_io {

// The kinds of picture: the data type written and the values a pixel has.
enum class Kind { Bilevel, Grey, Colour };

inline const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Bilevel: return "bilevel";
    case Kind::Grey: return "grey";
    case Kind::Colour: return "colour";
  }
  return "?";
}

inline int DataTypeOf(Kind kind) {
  return kind == Kind::Bilevel ? CI_DT_PACKED : kind == Kind::Grey ? CI_DT_GREY : CI_DT_RGB;
}

inline int ChannelsOf(Kind kind) { return kind == Kind::Colour ? 3 : 1; }

// Pixels row by row: 0 black and 1 white for bilevel, the grey level, or
// red, green, blue.
struct Image {
  Kind kind = Kind::Bilevel;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> values;
  const uint8_t* Pixel(int x, int y) const {
    return values.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                               static_cast<size_t>(ChannelsOf(kind));
  }
};

// The bilevel test picture: two black rectangles, large enough that traces
// and every coder keep them, and a black column at the right edge.
inline Image BilevelImage() {
  const format_test::Picture p = format_test::TestPicture();
  return Image{Kind::Bilevel, p.width, p.height, p.pixels};
}

// Smooth ramps (no wrap), so that a lossy coder stays close: grey
// x * 3 + y * 5; colour red x * 3, green y * 12, blue 250 - x * 2. The
// width is odd so that line padding shows.
inline Image RampImage(Kind kind, int width = 61, int height = 13) {
  Image image{kind, width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (kind == Kind::Grey) {
        image.values.push_back(static_cast<uint8_t>(x * 3 + y * 5));
      } else {
        image.values.insert(image.values.end(), {static_cast<uint8_t>(x * 3), static_cast<uint8_t>(y * 12),
                                                 static_cast<uint8_t>(250 - x * 2)});
      }
    }
  return image;
}

inline Image ImageOf(Kind kind) { return kind == Kind::Bilevel ? BilevelImage() : RampImage(kind); }

// Row y as the line bytes of the image's data type.
inline std::vector<uint8_t> LineBytes(const Image& image, int y) {
  if (image.kind != Kind::Bilevel) {
    const uint8_t* first = image.Pixel(0, y);
    return std::vector<uint8_t>(first, first + static_cast<size_t>(image.width) * ChannelsOf(image.kind));
  }
  std::vector<uint8_t> row(static_cast<size_t>((image.width + 7) / 8), 0);
  for (int x = 0; x < image.width; ++x)
    if (*image.Pixel(x, y)) row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
  return row;
}

// Writes `image` to `path` through the facade's output file of public
// number `format`, opened for the image's height at 300 dpi, and a write
// pipe without filters; then Flush and Close.
inline ::testing::AssertionResult WriteThroughFacade(const std::string& path, int format, const Image& image) {
  std::unique_ptr<CFOutputDevice> output(
      rastra::CreateOutputFile(const_cast<char*>(path.c_str()), format, DataTypeOf(image.kind)));
  if (!output) return ::testing::AssertionFailure() << "no output file for number " << format;
  if (output->Open(300, image.height) != 1)
    return ::testing::AssertionFailure() << "open failed, error " << output->GetLastError();
  std::unique_ptr<CFWritePipe> pipe(rastra::CreateWritePipe(output.get(), nullptr));
  const int lineBytes = static_cast<int>(LineBytes(image, 0).size());
  if (pipe->Open(lineBytes) != 1) return ::testing::AssertionFailure() << "pipe open failed";
  for (int y = 0; y < image.height; ++y) {
    std::vector<uint8_t> row = LineBytes(image, y);
    CIImageData line(row.data(), image.width, ChannelsOf(image.kind), DataTypeOf(image.kind));
    if (pipe->Write(&line) != 1)
      return ::testing::AssertionFailure() << "line " << y << " failed, error " << pipe->GetLastError();
  }
  if (pipe->Flush() != 1) return ::testing::AssertionFailure() << "flush failed, error " << pipe->GetLastError();
  pipe.reset();
  if (output->Close() != 1) return ::testing::AssertionFailure() << "close failed, error " << output->GetLastError();
  return ::testing::AssertionSuccess();
}

// Appends the values of `line` in the form of `kind`; false (with `why`)
// when the line's data type cannot be taken so.
inline bool AppendLine(const CIImageData& line, const CIPalette* palette, Kind kind, int width,
                       std::vector<uint8_t>& out, std::string& why) {
  const unsigned char* p = line.GetBuffer();
  const int type = line.GetDataType();
  if (kind == Kind::Bilevel) {
    if (type == CI_DT_PACKED) {
      for (int x = 0; x < width; ++x) out.push_back(static_cast<uint8_t>((p[x / 8] >> (7 - x % 8)) & 1));
      return true;
    }
    if (type == CI_DT_RUNLENGTH) {
      int x = 0;
      for (const unsigned char* run = p; *run && x < width; ++run)
        for (int n = 0; n < (*run & 0x7F) && x < width; ++n, ++x) out.push_back((*run & 0x80) ? 1 : 0);
      if (x == width) return true;
      why = "runs of " + std::to_string(x) + " pixels";
      return false;
    }
    why = "bilevel read back as data type " + std::to_string(type);
    return false;
  }
  for (int x = 0; x < width; ++x) {
    int rgb[3];
    switch (type) {
      case CI_DT_GREY: rgb[0] = rgb[1] = rgb[2] = p[x]; break;
      case CI_DT_RGB: rgb[0] = p[3 * x], rgb[1] = p[3 * x + 1], rgb[2] = p[3 * x + 2]; break;
      case CI_DT_BGR: rgb[0] = p[3 * x + 2], rgb[1] = p[3 * x + 1], rgb[2] = p[3 * x]; break;
      case CI_DT_PAL256_RGB:
      case CI_DT_PAL256_BGR: {
        if (!palette || p[x] >= palette->GetSize()) {
          why = "palette index " + std::to_string(p[x]) + " without a colour";
          return false;
        }
        const RGBTRIPLE c = palette->GetColor(p[x]);
        rgb[0] = c.rgbtRed, rgb[1] = c.rgbtGreen, rgb[2] = c.rgbtBlue;
        break;
      }
      default: why = "read back as data type " + std::to_string(type); return false;
    }
    if (kind == Kind::Grey) {
      if (type != CI_DT_GREY && !(rgb[0] == rgb[1] && rgb[1] == rgb[2])) {
        why = "grey read back in colour at x " + std::to_string(x);
        return false;
      }
      out.push_back(static_cast<uint8_t>(rgb[1]));
    } else {
      out.insert(out.end(), {static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]), static_cast<uint8_t>(rgb[2])});
    }
  }
  return true;
}

// Reads `path` through the facade's input file into `out` in the form of
// `kind`: every line the input gives.
inline ::testing::AssertionResult ReadThroughFacade(const std::string& path, Kind kind, Image& out) {
  std::unique_ptr<CFInputDevice> input(rastra::CreateInputFile(const_cast<char*>(path.c_str())));
  if (input->Open(0) != 1) return ::testing::AssertionFailure() << "open of " << path << " failed, error " << input->GetLastError();
  out = Image{kind, input->GetWidth(), input->GetHeight(), {}};
  std::vector<unsigned char> buffer(static_cast<size_t>(input->GetMaxBufferSize()) + 1);
  CIImageData line;
  int rows = 0;
  std::string why;
  while (rows < out.height && input->Read(buffer.data(), static_cast<unsigned>(buffer.size()), &line) == 1) {
    if (line.GetWidth() != out.width)
      return ::testing::AssertionFailure() << "row " << rows << " has width " << line.GetWidth() << " of " << out.width;
    if (!AppendLine(line, input->GetPalette(), kind, out.width, out.values, why))
      return ::testing::AssertionFailure() << "row " << rows << ": " << why;
    ++rows;
  }
  input->Close();
  if (rows != out.height) return ::testing::AssertionFailure() << rows << " rows of " << out.height;
  return ::testing::AssertionSuccess();
}

// The same size and every value within `tolerance` of the wanted one.
inline ::testing::AssertionResult SameImage(const Image& want, const Image& got, int tolerance = 0) {
  if (want.width != got.width || want.height != got.height)
    return ::testing::AssertionFailure() << got.width << " x " << got.height << " for " << want.width << " x "
                                         << want.height;
  const int channels = ChannelsOf(want.kind);
  for (int y = 0; y < want.height; ++y)
    for (int x = 0; x < want.width; ++x)
      for (int c = 0; c < channels; ++c) {
        const int a = want.Pixel(x, y)[c], b = got.Pixel(x, y)[c];
        if (std::abs(a - b) > tolerance)
          return ::testing::AssertionFailure() << "pixel " << x << ", " << y << " channel " << c << ": " << b
                                               << " for " << a;
      }
  return ::testing::AssertionSuccess();
}

// A fresh settings registry around each test, and every core option block
// of the image file types set back afterwards: writing through a format
// sets its block from the stored options, and the core keeps the blocks
// for the whole process.
class FacadeFileTest : public rastra_settings_test::FreshRegistry {
 protected:
  void SetUp() override {
    FreshRegistry::SetUp();
    for (int type = CI_TYPE_PCX; type <= CI_TYPE_JEDMICS; ++type) {
      ci_ioctl_cmd block{};
      block.type = type;
      ci_ioctl(1, CI_IOCTL_GET, &block);
      saved_.push_back(block);
    }
  }
  void TearDown() override {
    for (ci_ioctl_cmd& block : saved_) ci_ioctl(1, CI_IOCTL_SET, &block);
    FreshRegistry::TearDown();
  }
  static std::string Path(const std::string& name) { return format_test::TempPath(name); }

 private:
  std::vector<ci_ioctl_cmd> saved_;
};

// Runs a peer (args[0] a full path) with stdout to `out`; fails with its
// exit status and what it wrote to stderr.
inline ::testing::AssertionResult RunPeer(const std::vector<std::string>& args, const std::string& out = "") {
  const std::string err = format_test::TempPath("peer.err");
  const int status = suite_test::RunPeer(args, "", out, err);
  if (status == 0) return ::testing::AssertionSuccess();
  std::string command;
  for (const auto& a : args) command += (command.empty() ? "" : " ") + a;
  const std::vector<uint8_t> text = output_test::ReadFile(err);
  return ::testing::AssertionFailure() << command << " ended with " << status << ": "
                                       << std::string(text.begin(), text.end());
}

// A binary PBM, PGM or PPM file as an image of `kind`: PBM as 0 black and
// 1 white; PGM grey; PPM red, green, blue (or its green for grey).
inline ::testing::AssertionResult ReadPnm(const std::string& path, Kind kind, Image& out) {
  pnm_test::PnmImage pnm;
  if (auto read = pnm_test::ReadPnmFile(path, pnm); !read) return read;
  const char magic = pnm.kind;
  if (!pnm.ByteSamples()) return ::testing::AssertionFailure() << path << " has more than 8 bits a sample";
  out = Image{kind, pnm.width, pnm.height, {}};
  const size_t channels = static_cast<size_t>(pnm.Channels());
  const size_t rowBytes = static_cast<size_t>(pnm.RowBytes());
  for (int y = 0; y < out.height; ++y) {
    const uint8_t* row = pnm.data.data() + rowBytes * static_cast<size_t>(y);
    for (int x = 0; x < out.width; ++x) {
      if (magic == '4') {
        const uint8_t white = ((row[x / 8] >> (7 - x % 8)) & 1) ? 0 : 1;
        out.values.push_back(kind == Kind::Bilevel ? white : static_cast<uint8_t>(white * 255));
      } else if (kind == Kind::Colour) {
        for (size_t c = 0; c < 3; ++c) out.values.push_back(row[channels * x + (channels == 3 ? c : 0)]);
      } else {
        const uint8_t v = row[channels * x + (channels == 3 ? 1 : 0)];
        out.values.push_back(kind == Kind::Bilevel ? (v >= 128 ? 1 : 0) : v);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace facade_io
