// SPDX-License-Identifier: MIT
// Where the pair stream gets its bytes from and puts them to: the run's files
// (input_file.h, output_file.h), or memory for tests and fuzzing. Errors are
// kept, never thrown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessarin {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `size` bytes into `buffer`; 0 at the end or after an error.
  virtual size_t Read(char* buffer, size_t size) = 0;
  // True once a read has failed (not at a normal end).
  virtual bool Failed() const = 0;
  // Size of the whole input in bytes, 0 where it is not known.
  virtual uint64_t Size() const = 0;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes all of `bytes`; returns false when that failed.
  virtual bool Write(std::string_view bytes) = 0;
  // The run keeps what was written: makes it durable and puts it in place,
  // as far as the platform lets us see errors (a full disk shows itself
  // here at the latest).
  virtual bool Close() = 0;
  // The run failed: what was written is not kept, where that can be undone.
  virtual void Discard() {}
  // Cuts what was written back to its first `size` bytes; false where the
  // sink cannot.
  virtual bool Truncate(uint64_t /*size*/) { return false; }
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  size_t Read(char* buffer, size_t size) override;
  bool Failed() const override { return false; }
  uint64_t Size() const override { return bytes_.size(); }

 private:
  std::string_view bytes_;
  size_t offset_ = 0;
};

class MemorySink final : public ByteSink {
 public:
  bool Write(std::string_view bytes) override {
    bytes_.append(bytes);
    return true;
  }
  bool Close() override { return true; }
  bool Truncate(uint64_t size) override {
    if (size < bytes_.size()) bytes_.resize(size);
    return true;
  }
  const std::string& bytes() const { return bytes_; }
  // Empties it; a large buffer is given back.
  void Clear();

 private:
  std::string bytes_;
};

}  // namespace tessarin
