// SPDX-License-Identifier: MIT
// The run's input, opened once and read twice (handle scan, copy pass). An
// input that can be read only once (standard input, a pipe, a FIFO, a
// device) is first copied into a scratch file, and both passes read that.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "byte_stream.h"
#include "cancel_token.h"
#include "platform.h"

namespace tessarin {

class InputFile final : public ByteSource {
 public:
  // Opens `name`, or standard input where `standardInput`. False when that
  // failed; error() holds the system's reason.
  bool Open(const std::string& name, bool standardInput = false);

  // Whether the input is one that can be read only once.
  bool ReadOnce() const { return readOnce_; }

  // Up to `size` bytes of the start of a regular input, which is then read
  // from its start again. False on a read error.
  bool Peek(size_t size, std::string& start);

  enum class SpoolEnd { kDone, kRefused, kCancelled, kReadFailed, kScratchFailed };
  // Reads a read-once input to its end into a scratch file in `folder` (or
  // the system's folder for temporary files), which is then the input, read
  // from its start. Before anything is written, `accept` sees the first
  // `peek` bytes (fewer where the input is shorter); when it returns false,
  // nothing more is read (kRefused). `cancel` is polled after every block.
  SpoolEnd Spool(const std::string& folder, size_t peek,
                 const std::function<bool(std::string_view)>& accept, const CancelToken& cancel);

  // Back to the first byte, for the second pass.
  bool Rewind();

  size_t Read(char* buffer, size_t size) override;
  bool Failed() const override { return failed_; }
  uint64_t Size() const override { return size_; }
  // The system's reason for the last failure.
  const std::error_code& error() const { return error_; }

 private:
  platform::NativeFile file_;
  uint64_t size_ = 0;
  bool readOnce_ = false;
  bool failed_ = false;
  std::error_code error_;
};

// `name`, and the system's reason in parentheses where there is one: the
// argument of a message about a file that cannot be opened, read or written.
std::string WithReason(const std::string& name, const std::error_code& error);

}  // namespace tessarin
