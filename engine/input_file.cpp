// SPDX-License-Identifier: MIT
// Opening the input, and the copy of a read-once input into a scratch file.
#include "input_file.h"

#include <algorithm>
#include <vector>

namespace tessarin {

namespace {

// Copy blocks are 1 MiB, or larger when the peek asks for more, so that the peeked bytes always
// fit in one block.
constexpr size_t kSpoolBlock = size_t{1} << 20;

}  // namespace

bool InputFile::Open(const std::string& name, bool standardInput) {
  error_.clear();
  failed_ = false;
  file_ = standardInput ? platform::StandardInput() : platform::OpenForReading(name, error_);
  if (!file_.IsOpen()) return false;
  // Standard input may be a regular file, but read from wherever its
  // reader left it: it too is read once.
  readOnce_ = standardInput || file_.Kind() != platform::FileKind::kRegular;
  // A read-once input has no known size until it is spooled, so Size() reports 0 for it until
  // then.
  size_ = readOnce_ ? 0 : file_.Size();
  return true;
}

bool InputFile::Peek(size_t size, std::string& start) {
  start.resize(size);
  size_t got = 0;
  while (got < size) {
    const size_t n = Read(start.data() + got, size - got);
    if (n == 0) break;
    got += n;
  }
  start.resize(got);
  // The start was read through Read, so a read error sets failed_; Rewind then sets the input back
  // to its first byte for the passes.
  return !failed_ && Rewind();
}

InputFile::SpoolEnd InputFile::Spool(const std::string& folder, size_t peek,
                                     const std::function<bool(std::string_view)>& accept,
                                     const CancelToken& cancel) {
  std::vector<char> block(std::max(peek, kSpoolBlock));
  size_t got = 0;
  while (got < peek) {
    const size_t n = Read(block.data() + got, peek - got);
    if (n == 0) break;
    got += n;
  }
  // Cancel and read failure are checked first, so `accept` judges only a start that was read
  // without error.
  if (cancel.Requested()) return SpoolEnd::kCancelled;
  if (failed_) return SpoolEnd::kReadFailed;
  if (!accept(std::string_view(block.data(), got))) return SpoolEnd::kRefused;

  platform::NativeFile scratch = platform::CreateScratchFile(folder, error_);
  // The output's folder may not take it; the system's folder may.
  if (!scratch.IsOpen() && !folder.empty()) {
    error_.clear();
    scratch = platform::CreateScratchFile({}, error_);
  }
  if (!scratch.IsOpen()) return SpoolEnd::kScratchFailed;
  uint64_t total = 0;
  // The first round writes the peeked bytes already in `block`; after that, Read refills it until
  // it returns 0.
  for (size_t n = got; n > 0; n = Read(block.data(), block.size())) {
    if (cancel.Requested()) return SpoolEnd::kCancelled;
    if (!scratch.Write(block.data(), n, error_)) return SpoolEnd::kScratchFailed;
    total += n;
  }
  if (cancel.Requested()) return SpoolEnd::kCancelled;
  // Read returns 0 on an error as well as at the end, so the loop cannot tell them apart and
  // failed_ is checked here.
  if (failed_) return SpoolEnd::kReadFailed;
  if (!scratch.Rewind(error_)) return SpoolEnd::kScratchFailed;
  file_ = std::move(scratch);
  size_ = total;
  readOnce_ = false;
  return SpoolEnd::kDone;
}

bool InputFile::Rewind() {
  if (!file_.Rewind(error_)) {
    failed_ = true;
    return false;
  }
  return true;
}

size_t InputFile::Read(char* buffer, size_t size) {
  // After a failure every Read returns 0, which looks like the end of input; callers check
  // Failed().
  if (!file_.IsOpen() || failed_) return 0;
  std::error_code error;
  const size_t n = file_.Read(buffer, size, error);
  if (error) {
    failed_ = true;
    error_ = error;
  }
  return n;
}

std::string WithReason(const std::string& name, const std::error_code& error) {
  if (!error) return name;
  return name + " (" + error.message() + ")";
}

}  // namespace tessarin
