// SPDX-License-Identifier: MIT
// File names are UTF-8 text in the program; these turn them into paths and
// back, on Windows through the wide-character names.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tessarin {

inline std::filesystem::path PathFromUtf8(std::string_view name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace tessarin
