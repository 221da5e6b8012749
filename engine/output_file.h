// SPDX-License-Identifier: MIT
// The run's output: written into a temporary file beside OUT that replaces
// OUT in one step when the run keeps what it wrote, so that OUT is never
// seen half written, a failed or killed run leaves it as it was, and of two
// runs into one OUT one whole drawing remains.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "byte_stream.h"
#include "platform.h"

namespace tessarin {

class OutputFile final : public ByteSink {
 public:
  OutputFile() = default;
  // A temporary file that was neither published nor discarded is removed.
  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Prepares the output `name`, or standard output where `standardOutput`.
  // Written in place, with no temporary file: standard output, a device or
  // FIFO, and an existing file the user may write in a folder that takes no
  // new file. A folder, a missing folder and an existing file the user may
  // not write cannot be outputs. False when that failed; error() holds the
  // system's reason.
  bool Create(const std::string& name, bool standardOutput = false);

  bool Write(std::string_view bytes) override;
  // Puts what was written in place of OUT: the temporary file is made
  // durable and renamed over OUT (over the target of a link named OUT).
  bool Close() override;
  // Removes the temporary file; OUT stays as it was. Output written in
  // place cannot be taken back.
  void Discard() override;
  bool Truncate(uint64_t size) override;

  // The system's reason for the last failure.
  const std::error_code& error() const { return error_; }

 private:
  platform::TempFile temp_;  // temp_.file is the file written, also in place
  std::string target_;       // what Close replaces; empty when written in place
  bool failed_ = false;
  std::error_code error_;
};

}  // namespace tessarin
