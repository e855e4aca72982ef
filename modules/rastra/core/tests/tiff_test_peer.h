// libtiff as the outside peer of the TIFF, CALS and GTX tests, loaded at run
// time: a test that needs it fails, naming it, when it is not installed.
// Also the libtiff command-line tools (tiffcp) and a writer of minimal
// one-strip TIFF files around coded data.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "peer_process.h"

namespace tiffpeer {

// The handful of libtiff calls the tests use.
struct Lib {
  void* handle = nullptr;
  void* (*Open)(const char*, const char*) = nullptr;
  void (*Close)(void*) = nullptr;
  int (*GetField)(void*, uint32_t, ...) = nullptr;
  int (*GetFieldDefaulted)(void*, uint32_t, ...) = nullptr;
  int (*ReadScanline)(void*, void*, uint32_t, uint16_t) = nullptr;
  int64_t (*ScanlineSize)(void*) = nullptr;
  int (*IsTiled)(void*) = nullptr;
  int64_t (*TileSize)(void*) = nullptr;
  int64_t (*ReadTile)(void*, void*, uint32_t, uint32_t, uint32_t, uint16_t) = nullptr;
  int64_t (*ReadEncodedStrip)(void*, uint32_t, void*, int64_t) = nullptr;
  using Handler = void (*)(const char*, const char*, va_list);
  Handler (*SetErrorHandler)(Handler) = nullptr;
  Handler (*SetWarningHandler)(Handler) = nullptr;

  bool ok() const { return handle != nullptr; }
};

inline std::string& messages() {
  static std::string text;
  return text;
}

inline void collect(const char* module, const char* fmt, va_list ap) {
  char buffer[1024];
  std::vsnprintf(buffer, sizeof buffer, fmt, ap);
  messages() += std::string(module ? module : "") + ": " + buffer + "\n";
}

inline const Lib& lib() {
  static Lib l = [] {
    Lib x;
    for (const char* name : {"libtiff.so.6", "libtiff.so.5", "libtiff.so"}) {
      x.handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
      if (x.handle) break;
    }
    if (!x.handle) return x;
    auto sym = [&](auto& f, const char* name) {
      f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(dlsym(x.handle, name));
      return f != nullptr;
    };
    const bool all = sym(x.Open, "TIFFOpen") && sym(x.Close, "TIFFClose") && sym(x.GetField, "TIFFGetField") &&
                     sym(x.GetFieldDefaulted, "TIFFGetFieldDefaulted") && sym(x.ReadScanline, "TIFFReadScanline") &&
                     sym(x.ScanlineSize, "TIFFScanlineSize64") && sym(x.IsTiled, "TIFFIsTiled") &&
                     sym(x.TileSize, "TIFFTileSize64") && sym(x.ReadTile, "TIFFReadTile") &&
                     sym(x.ReadEncodedStrip, "TIFFReadEncodedStrip") &&
                     sym(x.SetErrorHandler, "TIFFSetErrorHandler") &&
                     sym(x.SetWarningHandler, "TIFFSetWarningHandler");
    if (!all) {
      dlclose(x.handle);
      return Lib{};
    }
    x.SetErrorHandler(collect);
    x.SetWarningHandler(collect);
    return x;
  }();
  return l;
}

// libtiff and its tools are installed with the project's tools
// (scripts/install-deps.sh): a missing one fails the test and names it.
#define TIFFPEER_REQUIRE() ASSERT_TRUE(tiffpeer::lib().ok()) << "libtiff is not installed"

// TIFF tags the tests read.
enum : uint32_t {
  kImageWidth = 256,
  kImageLength = 257,
  kBitsPerSample = 258,
  kCompression = 259,
  kPhotometric = 262,
  kFillOrder = 266,
  kSamplesPerPixel = 277,
  kRowsPerStrip = 278,
  kPlanarConfig = 284,
  kColorMap = 320,
  kTileWidth = 322,
  kTileLength = 323,
};

// An image as libtiff decodes it: the rows' bytes as stored (packed bits,
// one byte a sample, interleaved samples), cut to the image width.
struct Decoded {
  bool ok = false;
  uint32_t width = 0, height = 0;
  uint16_t bits = 0, samples = 0, photometric = 0, compression = 0;
  std::vector<std::vector<uint8_t>> rows;
  std::vector<uint16_t> colormap;  // red, green, blue arrays one after the other
};

inline Decoded read(const std::string& path) {
  Decoded d;
  const Lib& t = lib();
  messages().clear();
  void* tif = t.Open(path.c_str(), "r");
  if (!tif) return d;
  t.GetField(tif, kImageWidth, &d.width);
  t.GetField(tif, kImageLength, &d.height);
  t.GetFieldDefaulted(tif, kBitsPerSample, &d.bits);
  t.GetFieldDefaulted(tif, kSamplesPerPixel, &d.samples);
  t.GetField(tif, kPhotometric, &d.photometric);
  t.GetFieldDefaulted(tif, kCompression, &d.compression);
  if (d.photometric == 3) {
    uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
    if (t.GetField(tif, kColorMap, &r, &g, &b)) {
      const size_t n = size_t(1) << d.bits;
      d.colormap.insert(d.colormap.end(), r, r + n);
      d.colormap.insert(d.colormap.end(), g, g + n);
      d.colormap.insert(d.colormap.end(), b, b + n);
    }
  }
  const size_t rowBytes = (size_t(d.width) * d.bits * d.samples + 7) / 8;
  d.rows.assign(d.height, std::vector<uint8_t>(rowBytes));
  bool ok = true;
  if (t.IsTiled(tif)) {
    uint32_t tw = 0, tl = 0;
    t.GetField(tif, kTileWidth, &tw);
    t.GetField(tif, kTileLength, &tl);
    std::vector<uint8_t> tile(size_t(t.TileSize(tif)));
    const size_t tileRow = (size_t(tw) * d.bits * d.samples + 7) / 8;
    for (uint32_t y = 0; y < d.height && ok; y += tl)
      for (uint32_t x = 0; x < d.width && ok; x += tw) {
        if (t.ReadTile(tif, tile.data(), x, y, 0, 0) < 0) {
          ok = false;
          break;
        }
        const size_t at = size_t(x) * d.bits * d.samples / 8;
        const size_t n = std::min(tileRow, rowBytes - at);
        for (uint32_t r = 0; r < tl && y + r < d.height; ++r)
          std::copy_n(tile.data() + size_t(r) * tileRow, n, d.rows[y + r].data() + at);
      }
  } else {
    for (uint32_t y = 0; y < d.height && ok; ++y) ok = t.ReadScanline(tif, d.rows[y].data(), y, 0) >= 0;
  }
  t.Close(tif);
  d.ok = ok;
  return d;
}

// Runs a command line through the shell, for suite_test::kPeerSeconds at
// most; its exit status. A command that takes longer is killed and fails the
// test with a message naming it.
inline int run(const std::string& command) {
  const int status = suite_test::RunPeer({"/bin/sh", "-c", command}, "", "", "");
  if (status == suite_test::kPeerTimedOut)
    ADD_FAILURE() << "waited " << suite_test::kPeerSeconds << " s for the command, killed: " << command;
  return status;
}

inline bool haveTool(const char* name) { return run(std::string("command -v ") + name + " >/dev/null 2>&1") == 0; }

#define TIFFPEER_REQUIRE_TOOL(name) ASSERT_TRUE(tiffpeer::haveTool(name)) << name << " is not installed"

// A little-endian one-strip bilevel TIFF around coded data: compression
// (4 for T.6), photometric, fill order.
inline void writeStripTiff(const std::string& path, uint32_t width, uint32_t height, uint16_t compression,
                           uint16_t photometric, uint16_t fillOrder, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> f;
  auto u16 = [&](uint32_t v) {
    f.push_back(uint8_t(v));
    f.push_back(uint8_t(v >> 8));
  };
  auto u32 = [&](uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  const uint16_t entries = 9;
  const uint32_t dataAt = 8 + 2 + 12 * entries + 4;
  f.insert(f.end(), {'I', 'I'});
  u16(42);
  u32(8);
  u16(entries);
  auto entry = [&](uint16_t tag, uint16_t type, uint32_t value) {
    u16(tag);
    u16(type);
    u32(1);
    if (type == 3) {
      u16(value);
      u16(0);
    } else {
      u32(value);
    }
  };
  entry(256, 4, width);
  entry(257, 4, height);
  entry(258, 3, 1);
  entry(259, 3, compression);
  entry(262, 3, photometric);
  entry(266, 3, fillOrder);
  entry(273, 4, dataAt);
  entry(278, 4, height);
  entry(279, 4, uint32_t(data.size()));
  u32(0);
  f.insert(f.end(), data.begin(), data.end());
  FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(f.data(), 1, f.size(), out);
  std::fclose(out);
}

// The temporary folder of this test process.
inline std::string tempDir() {
  const char* t = std::getenv("TMPDIR");
  return t && *t ? t : "/tmp";
}

}  // namespace tiffpeer
