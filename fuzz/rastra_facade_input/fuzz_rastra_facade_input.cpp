// Input: one byte n (taken modulo 8), n bytes of file-name extension (kept
// only when letters or digits), then the file's contents. The file is saved
// under that extension in the temp folder, which chooses the reader, and
// read through the exported handles: every line the input device delivers
// must lie within the width and buffer size the device announced.
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "rastra_facade.h"

namespace {

constexpr int kMaxLines = 1 << 12;
constexpr int kMaxBuffer = 1 << 26;

std::string TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  if (!tmp || !*tmp) tmp = std::getenv("TMP");
  return tmp && *tmp ? tmp : "/tmp";
}

// Saves `data` in a new temp file with `extension`; its path, or "" when the
// file cannot be made.
std::string Save(const std::string& extension, const uint8_t* data, size_t size) {
  std::string name = TempFolder() + "/rastra_facade_XXXXXX." + extension;
  std::vector<char> path(name.begin(), name.end());
  path.push_back(0);
  const int fd = mkstemps(path.data(), static_cast<int>(extension.size() + 1));
  if (fd < 0) return "";
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  return path.data();
}

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "facade input: %s\n", what);
    std::abort();
  }
}

// Reads every line through the input handle itself.
void ReadDirect(const std::string& path) {
  std::unique_ptr<CFInputDevice> input(rastra::CreateInputFile(const_cast<char*>(path.c_str())));
  if (!input->Open(0)) return;
  const int size = input->GetMaxBufferSize();
  if (size > 0 && size <= kMaxBuffer) {
    std::vector<unsigned char> buffer(static_cast<size_t>(size));
    for (int i = 0; i < kMaxLines; ++i) {
      CIImageData line;
      if (!input->Read(buffer.data(), static_cast<unsigned>(buffer.size()), &line)) break;
      Check(line.GetBufferLength() <= size, "a line longer than the announced buffer size");
      Check(input->GetWidth() < 0 || line.GetWidth() <= input->GetWidth() || line.GetDataType() == CI_DT_RUNLENGTH,
            "a line wider than the image");
    }
  }
  char title[256];
  input->GetTitle(title, sizeof title);
  input->Close();
}

// Reads every line through a read pipe with a scale filter; each line taken
// is the taker's to delete.
void ReadThroughPipe(const std::string& path) {
  std::unique_ptr<CFInputDevice> input(rastra::CreateInputFile(const_cast<char*>(path.c_str())));
  if (!input->Open(0)) return;
  if (input->GetMaxBufferSize() > kMaxBuffer) {
    input->Close();
    return;
  }
  std::unique_ptr<CFReadPipe> pipe(rastra::CreateReadPipe(input.get(), nullptr));
  pipe->AddScaleFilter(50.0, 50.0, input->GetPalette(), nullptr);
  if (pipe->Open()) {
    for (int i = 0; i < kMaxLines; ++i) {
      unsigned char* buffer = nullptr;
      CIImageData* line = nullptr;
      if (!pipe->Read(&buffer, &line)) break;
      delete[] buffer;
      delete line;
    }
    pipe->Close();
  }
  pipe.reset();
  input->Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t n = data[0] % 8;
  if (size < 1 + n) return 0;
  std::string extension;
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = data[1 + i];
    if (!std::isalnum(c)) return 0;
    extension.push_back(static_cast<char>(c));
  }
  if (extension.empty()) extension = "dat";
  const std::string path = Save(extension, data + 1 + n, size - 1 - n);
  if (path.empty()) return 0;
  ReadDirect(path);
  ReadThroughPipe(path);
  unlink(path.c_str());
  return 0;
}
