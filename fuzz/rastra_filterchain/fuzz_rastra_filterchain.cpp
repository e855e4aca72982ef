// Builds a chain of the image library's filters from the first input bytes
// (which filters, with which arguments), puts it in a read-write pipe or in
// a write pipe over a recording output device, and feeds it lines of one
// data type and width made from the rest (run-length lines end with their
// 0 byte). Then flushes, takes every queued line and closes.
//
// Checks: no crash and no byte outside a buffer (the sanitizers); a write
// that fails carries a code; every line handed out has a buffer, a record
// pointing at it and a data type of the table.
//
// Input: byte 0 the filter count (low 3 bits) and the pipe (bit 3: write
// pipe) and the palette (bit 4: none); per filter a kind byte and four
// 16-bit arguments; then the data type byte and a 16-bit width; then the
// lines.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "line_stream.h"
#include "rastra_adaptiveditherfilter.h"
#include "rastra_alignmentfilter.h"
#include "rastra_blurfilter.h"
#include "rastra_borderfilter.h"
#include "rastra_cropfilter.h"
#include "rastra_ditherfilter.h"
#include "rastra_fitfilter.h"
#include "rastra_gammafilter.h"
#include "rastra_invertfilter.h"
#include "rastra_layerfilter.h"
#include "rastra_mirrorfilter.h"
#include "rastra_outputdevice.h"
#include "rastra_readwritepipe.h"
#include "rastra_rotatefilter.h"
#include "rastra_scalefilter.h"
#include "rastra_sharpnessfilter.h"
#include "rastra_specklefilter.h"
#include "rastra_spyfilter.h"
#include "rastra_turboresolutionfilter.h"
#include "rastra_writepipe.h"

using filter_fuzz::Check;
using filter_fuzz::Stream;

namespace {

constexpr int kTypes[] = {CI_DT_RUNLENGTH, CI_DT_PACKED,     CI_DT_RGB,  CI_DT_BGR,       CI_DT_PAL16_RGB,
                          CI_DT_PAL256_RGB, CI_DT_GREY, CI_DT_PAL16_BGR, CI_DT_PAL256_BGR};

bool KnownType(int type) {
  for (int t : kTypes)
    if (t == type) return true;
  return false;
}

// An output device that checks and forgets every line.
class Sink : public CIOutputDevice {
 protected:
  int DevOpen(int) override { return 1; }
  int DevClose() override { return 1; }
  int DevWrite(CIImageData* line) override {
    Check(line != nullptr);
    Check(KnownType(line->GetDataType()));
    return 1;
  }
  int DevSetDeviceName(char*) override { return 1; }
  CXString DevGetDeviceName() override { return CXString("sink"); }
};

void Spy(void*, CIImageData*, int) {}

// The tables of the gamma filter, made from a seed.
struct Tables {
  unsigned char t[3][256];
  explicit Tables(int seed) {
    for (int c = 0; c < 3; ++c)
      for (int i = 0; i < 256; ++i) t[c][i] = static_cast<unsigned char>(i * (seed % 7 + 1) + c * seed);
  }
};

// Kinds whose core module keeps process-wide state: one of each a chain.
enum Kind {
  kScale, kTurbo, kSpeckle, kRotate, kAlign, kMirror, kFit, kBorder, kCrop, kInvert, kDither,
  kAdaptive, kGamma, kLayer, kBlur, kSharpness, kSpy, kKinds
};

CIFilter* Make(int kind, int a, int b, int c, int d, CIPalette* palette, std::vector<std::unique_ptr<Tables>>& keep,
               std::vector<std::vector<unsigned char>>& layers) {
  switch (kind) {
    case kScale: return new CIScaleFilter(1 + a % 400 + (c % 100) / 100.0, 1 + b % 400, palette);
    case kTurbo: return new CITurboResolutionFilter(palette);
    case kSpeckle: {
      auto* f = new CISpeckleFilter;
      f->SetSpeckleSize(static_cast<unsigned char>(a % 8));
      return f;
    }
    case kRotate: return new CIRotateFilter((a % 4) * 90000, b % 3 ? b % 600 : 0, palette);
    case kAlign: return new CIAlignmentFilter(a % 90001 - 45000, b % 2048, c % 256, palette);
    case kMirror: return new CIMirrorFilter(palette);
    case kFit:
      return d % 2 ? new CIFitFilter(a % 4096 - 8, b % 512 - 8, static_cast<unsigned char>(c), palette)
                   : new CIFitFilter(a % 4096 - 8, b % 512 - 8, palette);
    case kBorder: return new CIBorderFilter(a % 64, b % 64, c % 64, d % 64, palette);
    case kCrop: return new CICropFilter(a % 2048 - 8, b % 256, c % 2048 - 8, d % 256, palette);
    case kInvert: return new CIInvertFilter(palette);
    case kDither: return new CIDitherFilter(palette);
    case kAdaptive:
      return new CIAdaptiveDitherFilter(a % 512 - 128, b % 2, c % 4, d % 2, (d >> 1) % 2, (d >> 2) % 512 - 128,
                                        palette);
    case kGamma: {
      keep.push_back(std::make_unique<Tables>(a));
      Tables& t = *keep.back();
      return new CIGammaFilter(t.t[0], b % 4 ? t.t[1] : nullptr, b % 4 ? t.t[2] : nullptr, palette);
    }
    case kLayer: {
      layers.emplace_back();
      for (int i = 0; i < a % 9; ++i) layers.back().push_back(static_cast<unsigned char>(b * (i + 1) + c));
      return new CILayerFilter(layers.back().data(), static_cast<int>(layers.back().size()), palette);
    }
    case kBlur: return new CIBlurFilter(a % 40 - 4, palette);
    case kSharpness: return new CISharpnessFilter(a % 9, b % 12 - 1, palette);
    case kSpy: return new CISpyFilter(nullptr, c % 2 ? Spy : nullptr, palette);
    default: return nullptr;
  }
}

// Fills `line` (the bytes of one line of `type` and `width`) from the input.
void MakeLine(Stream& in, int type, int width, std::vector<unsigned char>& bytes) {
  if (type == CI_DT_RUNLENGTH) {
    bytes.clear();
    // Runs until a 0 byte or the width; the line always ends with its 0.
    int pixels = 0;
    while (!in.Done() && pixels < width) {
      const uint8_t b = in.Byte();
      if (b == 0) break;
      bytes.push_back(b);
      pixels += b & 0x7f;
    }
    bytes.push_back(0);
    return;
  }
  unsigned char none = 0;
  const int distance = (type == CI_DT_RGB || type == CI_DT_BGR) ? 3 : 1;
  const int length = CIImageData(&none, width, distance, type).GetBufferLength();
  bytes = in.Bytes(static_cast<size_t>(length));
  bytes.resize(static_cast<size_t>(length) + 3, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Stream in(data, size);
  const uint8_t head = in.Byte();
  const int filters = head & 7;
  const bool writePipe = head & 8;
  CIPalette grey(0, 255);
  CIPalette* palette = (head & 16) ? nullptr : &grey;

  std::vector<std::unique_ptr<Tables>> tables;
  std::vector<std::vector<unsigned char>> layers;
  std::vector<CIFilter*> chain;
  bool used[kKinds] = {};
  int borders = 0;
  for (int i = 0; i < filters; ++i) {
    const int kind = in.Byte() % kKinds;
    const int a = in.U16(), b = in.U16(), c = in.U16(), d = in.U16();
    const bool shared = kind == kSpeckle || kind == kRotate || kind == kAlign || kind == kFit || kind == kCrop ||
                        kind == kDither || kind == kAdaptive;
    if (shared && (used[kind] || ((kind == kDither || kind == kAdaptive) && (used[kDither] || used[kAdaptive]))))
      continue;
    if (kind == kBorder && ++borders > 8) continue;
    used[kind] = true;
    if (CIFilter* f = Make(kind, a, b, c, d, palette, tables, layers)) chain.push_back(f);
  }
  const int type = kTypes[in.Byte() % (sizeof kTypes / sizeof kTypes[0])];
  const int width = in.U16() % 3000 + 1;

  Sink sink;
  std::unique_ptr<CIWritePipe> wp;
  std::unique_ptr<CIReadWritePipe> rwp;
  CIPipe* pipe;
  if (writePipe) {
    wp = std::make_unique<CIWritePipe>(&sink, palette);
    pipe = wp.get();
  } else {
    rwp = std::make_unique<CIReadWritePipe>(palette);
    pipe = rwp.get();
  }
  for (CIFilter* f : chain) pipe->AddFilter(f);
  const int largest = CIImageData::GetMaxBufferSize(type, width);
  if (wp) wp->Open(largest);
  if (rwp) rwp->Open(largest);

  auto drain = [&] {
    if (!rwp) return;
    unsigned char* buffer = nullptr;
    CIImageData* line = nullptr;
    while (rwp->Read(&buffer, &line)) {
      Check(buffer != nullptr && line != nullptr);
      Check(line->GetBuffer() == buffer);
      Check(KnownType(line->GetDataType()));
      delete[] buffer;
      delete line;
    }
  };

  std::vector<unsigned char> bytes;
  for (int n = 0; n < 400 && !in.Done(); ++n) {
    MakeLine(in, type, width, bytes);
    const int distance = (type == CI_DT_RGB || type == CI_DT_BGR) ? 3 : 1;
    CIImageData line(bytes.data(), width, distance, type);
    if (type == CI_DT_RUNLENGTH) {
      int pixels = 0;
      for (unsigned char b : bytes) pixels += b & 0x7f;
      line.SetWidth(pixels);
    }
    const int ok = wp ? wp->Write(&line) : rwp->Write(&line);
    if (!ok) Check((wp ? wp->GetLastError() : rwp->GetLastError()) != CI_ERR_NONE);
    if (n % 16 == 15) drain();
  }
  pipe->Flush();
  drain();
  if (rwp) rwp->Close();
  return 0;
}
