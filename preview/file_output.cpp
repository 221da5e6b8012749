// SPDX-License-Identifier: MIT
// Files written whole.
#include "file_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

namespace tessarin {

namespace {

// Writes and closes; the reason in `error` when either fails.
bool WriteAll(std::FILE* file, std::string_view bytes, std::string& error) {
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  int reason = written ? 0 : errno;
  if (std::fclose(file) != 0 && reason == 0) reason = errno;
  if (written && reason == 0) return true;
  error = std::strerror(reason != 0 ? reason : EIO);
  return false;
}

}  // namespace

bool WriteFileReplacing(const std::string& path, std::string_view bytes, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code code;
  const fs::file_status status = fs::status(path, code);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    if (fs::is_directory(status)) {
      error = std::strerror(EISDIR);
      return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
      error = std::strerror(errno);
      return false;
    }
    return WriteAll(file, bytes, error);
  }
  const std::string temporary = path + ".tmp" + std::to_string(std::random_device{}() % 1000000);
  std::FILE* file = std::fopen(temporary.c_str(), "wbx");
  if (file == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  if (!WriteAll(file, bytes, error)) {
    fs::remove(temporary, code);
    return false;
  }
  fs::rename(temporary, path, code);
  if (code) {
    error = code.message();
    fs::remove(temporary, code);
    return false;
  }
  return true;
}

bool SameDestination(const std::string& path, const std::string& other) {
  namespace fs = std::filesystem;
  std::error_code code, otherCode;
  if (fs::equivalent(path, other, code) && !code) return true;
  const fs::path a = fs::weakly_canonical(path, code), b = fs::weakly_canonical(other, otherCode);
  return !code && !otherCode && a == b;
}

}  // namespace tessarin
