// What the pixtool tests share about files.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

// The bytes of a file; empty when it cannot be read.
inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}
