// Input: a byte that picks the format, a byte that is stored as the
// format's option value (as decimal text, so hand-edited values of any sign
// reach the output files), then the file's bytes. The file is saved under
// the format's extension in a folder of the process's own, read through the
// format's input device (every line checked against the device's size),
// and, when its lines are bilevel, its first lines are written again through
// the format's output file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "rastra_bxldfformat.h"
#include "rastra_epsformat.h"
#include "rastra_globalstorage.h"
#include "rastra_gtxsunformats.h"
#include "rastra_imagedata.h"
#include "rastra_plainformats.h"
#include "rastra_stdoutputdevice.h"
#include "rastra_traceformats.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

struct Entry {
  std::function<CIImageFormat*()> make;
  const char* section;  // the option stored from the input, or null
  const char* key;
};

template <class T>
std::function<CIImageFormat*()> New() {
  return [] { return new T; };
}

const Entry kEntries[] = {
    {New<CIDXBImageFormat>(), "DXBOptions", "UnitIsMM"},
    {New<CIDXFImageFormat>(), "DXFOptions", "UnitIsMM"},
    {New<CIGTXg3ImageFormat>(), "GTXG3Options", "BitOrder"},
    {New<CIGTXg4ImageFormat>(), "GTXG4Options", "BitOrder"},
    {New<CISunRasImageFormat>(), "SunRasterOptions", "Compression"},
    {New<CIBxlDFImageFormat>(), "BxlDFOptions", "PadPixels"},
    {New<CIEpsImageFormat>(), nullptr, nullptr},
    {New<CIJEDMICSImageFormat>(), nullptr, nullptr},
    {New<CIIntergraphImageFormat>(), nullptr, nullptr},
    {New<CICUTImageFormat>(), nullptr, nullptr},
    {New<CIABBGR4ImageFormat>(), nullptr, nullptr},
    {New<CIHitachiImageFormat>(), nullptr, nullptr},
    {New<CIIG4ImageFormat>(), nullptr, nullptr},
    {New<CIIGSImageFormat>(), nullptr, nullptr},
    {New<CIImgCmImageFormat>(), nullptr, nullptr},
    {New<CIImgCcImageFormat>(), nullptr, nullptr},
    {New<CIImgGemImageFormat>(), nullptr, nullptr},
    {New<CIPcxImageFormat>(), nullptr, nullptr},
    {New<CIMacintoshImageFormat>(), nullptr, nullptr},
    {New<CIRLCproImageFormat>(), nullptr, nullptr},
    {New<CIRLEImageFormat>(), nullptr, nullptr},
    {New<CIGtxRnlImageFormat>(), nullptr, nullptr},
    {New<CIIndigoImageFormat>(), nullptr, nullptr},
    {New<CIScnImageFormat>(), nullptr, nullptr},
    {New<CIWWTIFFImageFormat>(), nullptr, nullptr},
    {New<CIVIFImageFormat>(), nullptr, nullptr},
    {New<CIWPFImageFormat>(), nullptr, nullptr},
};

constexpr int kMostLines = 4096;
constexpr int kRewrittenLines = 64;

// A folder of this process's own for the settings and the files; removed
// at exit.
const std::string& Folder() {
  static const std::string folder = [] {
    char name[] = "/tmp/rastra_formatfiles.XXXXXX";
    Check(mkdtemp(name) != nullptr);
    const std::string config = std::string(name) + "/config";
    std::filesystem::create_directories(config);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    static std::string removed = name;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(removed, ignored);
    });
    return std::string(name);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::string& folder = Folder();
  const Entry& entry = kEntries[data[0] % (sizeof kEntries / sizeof kEntries[0])];
  std::unique_ptr<CIImageFormat> format(entry.make());
  if (entry.section) {
    CIPersistentStorage* store = rastra_GetGlobalStorage();
    store->SetSection(entry.section);
    store->WriteValue(entry.key, static_cast<int>(static_cast<int8_t>(data[1])));
  }
  std::string path = folder + "/in." + format->GetExtension();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 2), static_cast<std::streamsize>(size - 2));
  }
  std::unique_ptr<CIInputDevice> input(format->CreateInputDevice(path.data()));
  Check(input != nullptr);
  auto* stdInput = dynamic_cast<CIStdInputDevice*>(input.get());
  Check(stdInput != nullptr);
  if (stdInput->Open() == 1) {
    const int width = input->GetWidth();
    const std::string outPath = folder + "/out." + format->GetExtension();
    std::unique_ptr<CIOutputDevice> output;
    const int type = input->GetDataType();
    if ((type == CI_DT_PACKED || type == CI_DT_RUNLENGTH) && format->CanBeLoaded() && width > 0 && width <= 65536) {
      output.reset(format->CreateOutputDevice(type, CString(outPath.c_str())));
      Check(output != nullptr);
      if (output->Open(300, std::min(input->GetHeight(), kRewrittenLines)) != 1) output.reset();
    }
    CIImageData line;
    for (int n = 0; n < kMostLines && input->Read(nullptr, 0, &line) == 1; ++n) {
      Check(line.GetWidth() == width);
      Check(line.GetBuffer() != nullptr);
      if (output && n < kRewrittenLines) output->Write(&line);
    }
    if (output) output->Close();
    input->Close();
    unlink(outPath.c_str());
  }
  input.reset();
  unlink(path.c_str());
  return 0;
}
