// SPDX-License-Identifier: MIT
// The memory streams.
#include "byte_stream.h"

#include <algorithm>
#include <cstring>

namespace tessarin {

// Copies at most the bytes left after the offset and advances it, so once the end is reached every
// read returns 0.
size_t MemorySource::Read(char* buffer, size_t size) {
  const size_t n = std::min(size, bytes_.size() - offset_);
  std::memcpy(buffer, bytes_.data() + offset_, n);
  offset_ += n;
  return n;
}

void MemorySink::Clear() {
  // A buffer above 4 MiB is released by swapping in an empty string, while a smaller one keeps its
  // capacity for reuse.
  constexpr size_t kKept = size_t{1} << 22;
  if (bytes_.capacity() > kKept) {
    std::string().swap(bytes_);
  } else {
    bytes_.clear();
  }
}

}  // namespace tessarin
