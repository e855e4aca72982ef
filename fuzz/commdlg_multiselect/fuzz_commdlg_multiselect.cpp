// Arbitrary bytes as a file dialog's selection result: the parser must stay
// inside the block, and what it finds, built again into buffers of every
// size around the one needed, must come back the same or fail as too small
// without a byte written past the buffer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "pf/commdlg.h"
#include "pf/path.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "commdlg multiselect fuzz: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  // An exact copy, so that the sanitizer sees any read past the block.
  std::unique_ptr<char[]> block(new char[size ? size : 1]);
  if (size) std::memcpy(block.get(), data, size);
  PfMultiSelection parsed;
  if (!PfParseMultiSelection(block.get(), size, &parsed)) return 0;
  Check(!parsed.names.empty(), "a parsed result without names");
  if (parsed.names.size() == 1 && !parsed.folder.empty()) {
    // "folder\0name\0\0" names one file the long way; built again it is the
    // one joined path, which is how the dialog itself reports a single file.
    parsed.names[0] = PfPathJoin(parsed.folder.c_str(), parsed.names[0].c_str());
    parsed.folder.clear();
  }

  const size_t needed = PfBuildMultiSelection(parsed.folder, parsed.names, nullptr, 0);
  for (size_t room : {needed - 1, needed, needed + 1}) {
    std::unique_ptr<char[]> out(new char[room ? room : 1]);
    const size_t got = PfBuildMultiSelection(parsed.folder, parsed.names, out.get(), room);
    Check(got == needed, "the needed size changes with the buffer");
    if (room < needed) continue;
    PfMultiSelection again;
    Check(PfParseMultiSelection(out.get(), room, &again), "a built result does not parse");
    Check(again.folder == parsed.folder && again.names == parsed.names, "a built result parses differently");
  }
  return 0;
}
