// SPDX-License-Identifier: MIT
// Pictures written as the run writes its output (OutputFile): beside the
// target and renamed over it, or in place where the target is a device.
#include "file_output.h"

#include <filesystem>
#include <system_error>

#include "output_file.h"
#include "platform.h"

namespace tessarin {

bool WriteFileReplacing(const std::string& path, std::string_view bytes, std::string& error) {
  OutputFile file;
  if (!file.Create(path) || !file.Write(bytes) || !file.Close()) {
    error = file.error() ? file.error().message() : std::string("write error");
    file.Discard();
    return false;
  }
  return true;
}

bool SameDestination(const std::string& path, const std::string& other) {
  if (platform::SameFile(path, other)) return true;
  // Neither exists yet: the same place by name, links resolved.
  std::error_code code, otherCode;
  const std::filesystem::path a =
      std::filesystem::weakly_canonical(platform::ResolveLinks(path), code);
  const std::filesystem::path b =
      std::filesystem::weakly_canonical(platform::ResolveLinks(other), otherCode);
  return !code && !otherCode && a == b;
}

}  // namespace tessarin
