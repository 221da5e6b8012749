// SPDX-License-Identifier: MIT
// Files written whole, by UTF-8 names on every platform.
#include "file_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "byte_stream.h"

namespace tessarin {

namespace {

namespace fs = std::filesystem;

// The temporary file is new: where stdio can say so ("x", C11), an existing
// file of that name makes the opening fail instead of being written into.
#ifdef _WIN32
constexpr const char* kNewFile = "wb";  // Windows' own C library knows no "x"
#else
constexpr const char* kNewFile = "wbx";
#endif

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
  std::error_code code;
  const fs::file_status status = fs::status(PathOf(path), code);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    if (fs::is_directory(status)) {
      error = std::strerror(EISDIR);
      return false;
    }
    std::FILE* file = OpenFile(path, "wb");
    if (file == nullptr) {
      error = std::strerror(errno);
      return false;
    }
    return WriteAll(file, bytes, error);
  }
  const std::string temporary = path + ".tmp" + std::to_string(std::random_device{}() % 1000000);
  std::FILE* file = OpenFile(temporary, kNewFile);
  if (file == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  if (!WriteAll(file, bytes, error)) {
    fs::remove(PathOf(temporary), code);
    return false;
  }
  fs::rename(PathOf(temporary), PathOf(path), code);
  if (code) {
    error = code.message();
    fs::remove(PathOf(temporary), code);
    return false;
  }
  return true;
}

bool SameDestination(const std::string& path, const std::string& other) {
  if (SameFile(path, other)) return true;
  std::error_code code, otherCode;
  const fs::path a = fs::weakly_canonical(PathOf(path), code);
  const fs::path b = fs::weakly_canonical(PathOf(other), otherCode);
  return !code && !otherCode && a == b;
}

}  // namespace tessarin
