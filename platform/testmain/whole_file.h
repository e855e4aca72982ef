// The whole content of a file, for tests that read back what was written.
//
//   const std::string text = suite_test::ReadWholeFile(path);
//   const auto bytes = suite_test::ReadWholeFile<std::vector<uint8_t>>(path);
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace suite_test {

// The bytes of the file at `path`, in a container of chars or bytes
// (std::string, std::vector<uint8_t>, ...); empty when the file cannot be
// opened, which *opened tells apart from an empty file when given.
template <typename Bytes = std::string>
Bytes ReadWholeFile(const std::string& path, bool* opened = nullptr) {
  std::ifstream in(path, std::ios::binary);
  if (opened) *opened = static_cast<bool>(in);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace suite_test
