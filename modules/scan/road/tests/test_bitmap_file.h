// A small 24-bit bitmap file for the tests that read lines through the
// image library.
#pragma once

#include <fstream>
#include <string>

#include "temp_folder.h"

namespace road_test {

inline void PutLe(std::ofstream& out, unsigned value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A 24-bit bitmap of `width` x `height` grey pixels (value = 40 x row).
inline std::string WriteBitmap(const suite_test::TempFolder& folder, int width, int height) {
  const std::string path = folder.path() + "/lines.bmp";
  std::ofstream out(path, std::ios::binary);
  const unsigned row = static_cast<unsigned>((width * 3 + 3) / 4 * 4);
  out << "BM";
  PutLe(out, 54 + row * static_cast<unsigned>(height), 4);
  PutLe(out, 0, 4);
  PutLe(out, 54, 4);
  PutLe(out, 40, 4);
  PutLe(out, static_cast<unsigned>(width), 4);
  PutLe(out, static_cast<unsigned>(height), 4);
  PutLe(out, 1, 2);
  PutLe(out, 24, 2);
  for (int i = 0; i < 6; ++i) PutLe(out, 0, 4);
  for (int y = height - 1; y >= 0; --y) {
    for (unsigned x = 0; x < row; ++x) out.put(static_cast<char>(x < static_cast<unsigned>(width) * 3 ? 40 * y : 0));
  }
  return path;
}

}  // namespace road_test
