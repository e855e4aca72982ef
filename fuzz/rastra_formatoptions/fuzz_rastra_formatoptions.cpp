// Byte 0 picks the format, byte 1 the line data type, byte 2 the width,
// byte 3 the height; the rest is the format's options section, one
// "key=value" a line, as a user could have edited it. The format's output
// file is made, an image is written through it and read back through the
// format's input device. The option block the writer got must be one it
// supports: tiles of 16 to 10240 pixels in multiples of 16, a CALS writer
// of type 1 or 2, JPEG factors in their ranges.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rastra_bmpformat.h"
#include "rastra_calsformat.h"
#include "rastra_ci.h"
#include "rastra_globalstorage.h"
#include "rastra_imagedata.h"
#include "rastra_inputdevice.h"
#include "rastra_jpegformat.h"
#include "rastra_rlcformat.h"
#include "rastra_stdoutputdevice.h"
#include "rastra_tiffformat.h"

namespace {

// The caller owns what make returns; the section names where the input's options are stored.
struct Format {
  CIImageFormat* (*make)();
  const char* section;
};

// Order matters: the type code check in LLVMFuzzerTestOneInput finds the two CALS entries by their
// indices, 3 and 4.
const Format kFormats[] = {
    {[]() -> CIImageFormat* { return new CITiffImageFormat; }, "TiffOptions"},
    {[]() -> CIImageFormat* { return new CIBmpImageFormat; }, "BmpOptions"},
    {[]() -> CIImageFormat* { return new CIJPEGImageFormat; }, "JPEGOptions"},
    {[]() -> CIImageFormat* { return new CICalsImageFormat; }, "CALSOptions"},
    {[]() -> CIImageFormat* { return new CICalsImageFormat(CI_TYPE_RIF); }, "CALSOptions"},
    {[]() -> CIImageFormat* { return new CIRLCImageFormat; }, ""},
};

const int kDataTypes[] = {CI_DT_PACKED, CI_DT_GREY, CI_DT_RGB, CI_DT_BGR, CI_DT_PAL256_RGB};

// Set once in LLVMFuzzerInitialize. It is global because the exit handler captures nothing and
// still needs the path.
std::string g_folder;

void Check(bool condition) {
  if (!condition) std::abort();
}

// Must run while the output device is open and a line has been written, so that the block holds
// the writer's options. Type codes other than TIFF and JPEG pass unchecked.
void CheckBlock(int typeCode) {
  ci_ioctl_cmd block{};
  block.type = typeCode;
  if (typeCode == CI_TYPE_TIFF) {
    ci_ioctl(0, CI_IOCTL_GET, &block);
    // Tile sizes count only when word 3 is 1. Then 16 and 10240 pass, while 40 aborts because 40 %
    // 16 is 8.
    if (block.words[3] == 1) {
      for (int size : {block.words[4], block.words[5]}) Check(size >= 16 && size <= 10240 && size % 16 == 0);
    }
  } else if (typeCode == CI_TYPE_JPEG) {
    ci_ioctl(0, CI_IOCTL_GET, &block);
    Check(block.words[0] >= 1 && block.words[0] <= 100 && block.words[1] >= 0 && block.words[1] <= 100);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A writable array, since mkdtemp replaces the X characters in place.
  char folder[] = "/tmp/fuzz-formatoptions-XXXXXX";
  if (!mkdtemp(folder)) std::abort();
  g_folder = folder;
  // The settings go to a registry of this run only.
  setenv("XDG_CONFIG_HOME", folder, 1);
  setenv("TMP", folder, 1);
  std::atexit([] { [[maybe_unused]] int ignored = std::system(("rm -rf '" + g_folder + "'").c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  // With six formats, a first byte of 9 picks entry 3.
  const Format& format = kFormats[data[0] % std::size(kFormats)];
  const int dataType = kDataTypes[data[1] % std::size(kDataTypes)];
  // Never zero: the width is 1 to 96 and the height 1 to 12, so a byte of 200 gives a width of 9.
  const int width = 1 + data[2] % 96;
  const int height = 1 + data[3] % 12;
  const std::string_view text(reinterpret_cast<const char*>(data + 4), size - 4);

  CIIniStorage* store = rastra_GetGlobalStorage();
  size_t at = 0;
  // A format with an empty section stores no options.
  while (at < text.size() && *format.section) {
    size_t end = text.find('\n', at);
    // The last line may lack its newline; at then becomes size + 1, which ends the loop.
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    const size_t equals = line.find('=');
    // Splits at the first equals sign, so "a=b=c" stores "b=c" under "a". Lines with no sign or an
    // empty key are skipped.
    if (equals != std::string_view::npos && equals > 0) {
      store->SetSection(format.section);
      store->WriteValue(std::string(line.substr(0, equals)).c_str(), std::string(line.substr(equals + 1)).c_str());
    }
    at = end + 1;
  }

  std::unique_ptr<CIImageFormat> object(format.make());
  // Options are already stored by now, but a data type the format does not match is never written.
  if (!object->Match(static_cast<unsigned>(dataType))) return 0;
  const std::string path = g_folder + "/image." + object->GetExtension();
  // Removes any file left at this path, so the read below cannot pick up an older image.
  unlink(path.c_str());
  {
    std::unique_ptr<CIOutputDevice> device(object->CreateOutputDevice(dataType, CXString(path.c_str())));
    auto* out = dynamic_cast<CIStdOutputDevice*>(device.get());
    Check(out != nullptr);
    if (data[0] % std::size(kFormats) >= 3 && data[0] % std::size(kFormats) <= 4) {
      Check(out->GetTypeCode() == CI_TYPE_CAL || out->GetTypeCode() == CI_TYPE_RIF);
    }
    // A refused open is accepted: the options may be unusable, and the read back is still tried.
    if (out->Open(CString(), 300, 0) == 1) {
      // Open got a height of 0, so the image's size is passed here, before the first line.
      out->GetScaling(width, height, nullptr, nullptr, nullptr, nullptr);
      const int distance = dataType == CI_DT_RGB || dataType == CI_DT_BGR ? 3 : 1;
      std::vector<unsigned char> bytes(static_cast<size_t>(CIImageData::GetMaxBufferSize(dataType, width)) + 8);
      for (int y = 0; y < height; ++y) {
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 37 + y * 11);
        CIImageData line(bytes.data(), width, distance, dataType);
        if (out->Write(&line) != 1) break;
        // Once is enough to see the options, and only after a write that succeeded.
        if (y == 0) CheckBlock(out->GetTypeCode());
      }
      out->Close();
    }
  }
  {
    // The writer's scope has ended, so its device is destroyed before the same path is opened for
    // reading.
    std::unique_ptr<CIInputDevice> in(object->CreateInputDevice(const_cast<char*>(path.c_str())));
    if (in->Open(0) == 1) {
      std::vector<unsigned char> buffer(static_cast<size_t>(in->GetMaxBufferSize()) + 16);
      CIImageData line;
      // The height comes from the file, so it is capped at 64 lines. Pixels are not compared with
      // those written.
      for (int y = 0; y < in->GetHeight() && y < 64; ++y) {
        if (in->Read(buffer.data(), static_cast<unsigned>(buffer.size()), &line) != 1) break;
      }
      in->Close();
    }
  }
  unlink(path.c_str());
  return 0;
}
