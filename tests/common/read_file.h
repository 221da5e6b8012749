// SPDX-License-Identifier: MIT
// A whole file's bytes, for the tests that compare what a run reads and
// writes.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tessarin::testing {

// The bytes of the file; empty where it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace tessarin::testing
