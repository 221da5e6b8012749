// SPDX-License-Identifier: MIT
// Where the output goes, and its temporary file published or discarded.
#include "output_file.h"

#include <cerrno>

namespace tessarin {

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Create(const std::string& name, bool standardOutput) {
  using platform::FileKind;
  error_.clear();
  failed_ = false;
  target_.clear();
  if (standardOutput) {
    temp_.file = platform::StandardOutput();
    return true;
  }
  const std::string target = platform::ResolveLinks(name);
  const FileKind kind = platform::KindOf(target);
  if (kind == FileKind::kDirectory) {
    error_ = std::make_error_code(std::errc::is_a_directory);
    return false;
  }
  if (kind == FileKind::kOther) {
    temp_.file = platform::OpenForWriting(target, error_);
    return temp_.file.IsOpen();
  }
  // A file the user may not write is not replaced either.
  if (kind == FileKind::kRegular && !platform::Writable(target)) {
    error_ = std::make_error_code(std::errc::permission_denied);
    return false;
  }
  temp_ = platform::CreateTempBeside(target, error_);
  if (temp_.file.IsOpen()) {
    target_ = target;
    return true;
  }
  // A folder that takes no new file: an existing file there is written in
  // place, as it always could be.
  const bool folderRefuses =
      error_ == std::errc::permission_denied || error_ == std::errc::operation_not_permitted;
  if (kind == FileKind::kRegular && folderRefuses) {
    std::error_code inPlace;
    temp_.file = platform::OpenForWriting(target, inPlace);
    if (temp_.file.IsOpen()) {
      error_.clear();
      return true;
    }
  }
  return false;
}

bool OutputFile::Write(std::string_view bytes) {
  if (failed_ || !temp_.file.IsOpen()) return false;
  if (!temp_.file.Write(bytes.data(), bytes.size(), error_)) failed_ = true;
  return !failed_;
}

bool OutputFile::Close() {
  if (failed_) return false;
  if (target_.empty()) {
    if (!temp_.file.IsOpen()) return true;
    // In place: what was written is where it belongs once it is durable.
    failed_ = !temp_.file.Sync(error_) || !temp_.file.Close(error_);
    return !failed_;
  }
  failed_ = !platform::PublishTempFile(temp_, target_, error_);
  if (failed_) platform::DiscardTempFile(temp_);
  target_.clear();
  return !failed_;
}

void OutputFile::Discard() {
  if (!target_.empty()) platform::DiscardTempFile(temp_);
  target_.clear();
  std::error_code ignored;
  temp_.file.Close(ignored);
}

bool OutputFile::Truncate(uint64_t size) {
  return temp_.file.IsOpen() && temp_.file.Truncate(size, error_);
}

}  // namespace tessarin
