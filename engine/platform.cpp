// SPDX-License-Identifier: MIT
// The parts of platform.h that every system shares: a NativeFile's moves and
// end, and the folder of a name (UTF-8 on every system).
#include "platform.h"

#include <filesystem>

namespace tessarin::platform {

NativeFile::~NativeFile() {
  std::error_code ignored;
  Close(ignored);
}

NativeFile::NativeFile(NativeFile&& other) noexcept : handle_(other.handle_), owned_(other.owned_) {
  other.handle_ = -1;
}

NativeFile& NativeFile::operator=(NativeFile&& other) noexcept {
  if (this != &other) {
    std::error_code ignored;
    Close(ignored);
    handle_ = other.handle_;
    owned_ = other.owned_;
    other.handle_ = -1;
  }
  return *this;
}

std::string FolderOf(const std::string& name) {
  const std::filesystem::path folder =
      std::filesystem::path(std::u8string(name.begin(), name.end())).parent_path();
  if (folder.empty()) return ".";
  const std::u8string text = folder.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace tessarin::platform
