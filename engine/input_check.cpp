// SPDX-License-Identifier: MIT
// The signatures and byte counts that tell text from other files, and the
// reading of CR-ended lines.
#include "input_check.h"

#include <algorithm>
#include <cstring>

namespace tessarin {

namespace {

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

// Control characters that text does not hold: all but TAB, LF, VT, FF, CR
// and 0x1A (the old end mark).
bool Binary(unsigned char c) { return c < 0x20 && (c < 0x09 || c > 0x0D) && c != 0x1A; }

// "AC1015" and the like: the version stamp a DWG file starts with.
bool DwgStamp(std::string_view start) {
  if (start.size() < 6 || !StartsWith(start, "AC1")) return false;
  return std::all_of(start.begin() + 3, start.begin() + 6,
                     [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

InputVerdict InspectInput(std::string_view start) {
  start = start.substr(0, kInspectedBytes);
  InputVerdict verdict;
  if (StartsWith(start, "AutoCAD Binary DXF")) {
    verdict.kind = InputKind::kBinaryDxf;
    return verdict;
  }
  if (StartsWith(start, "\xFF\xFE") || StartsWith(start, "\xFE\xFF")) {
    verdict.kind = InputKind::kUtf16;
    return verdict;
  }
  if (DwgStamp(start)) {
    verdict.kind = InputKind::kDwg;
    return verdict;
  }
  size_t binary = 0;
  size_t zeros[2] = {0, 0};  // NULs at even and at odd offsets
  for (size_t i = 0; i < start.size(); ++i) {
    const auto c = static_cast<unsigned char>(start[i]);
    binary += Binary(c);
    if (c == 0) ++zeros[i % 2];
  }
  if (binary * 16 > start.size()) {
    // UTF-16 without a byte order mark: the high bytes of ASCII characters
    // are 0, at every other offset and nowhere else.
    const size_t half = start.size() / 2;
    const bool utf16 = (zeros[1] * 2 > half && zeros[0] * 16 < half) ||
                       (zeros[0] * 2 > half && zeros[1] * 16 < half);
    verdict.kind = utf16 ? InputKind::kUtf16 : InputKind::kBinary;
    return verdict;
  }
  verdict.crLineEnds =
      start.find('\r') != std::string_view::npos && start.find('\n') == std::string_view::npos;
  return verdict;
}

size_t CrLineEndSource::Read(char* buffer, size_t size) {
  const size_t n = source_.Read(buffer, size);
  for (size_t i = 0; i < n; ++i) {
    const char c = buffer[i];
    if (c == '\r') {
      buffer[i] = '\n';
    } else if (c == '\n' && afterCr_) {
      buffer[i] = '\r';
    }
    afterCr_ = c == '\r';
  }
  return n;
}

PeekedSource::PeekedSource(ByteSource& source, size_t size) : source_(source) {
  start_.resize(size);
  size_t got = 0;
  while (got < size) {
    const size_t n = source_.Read(start_.data() + got, size - got);
    if (n == 0) break;
    got += n;
  }
  start_.resize(got);
}

size_t PeekedSource::Read(char* buffer, size_t size) {
  if (handedOut_ < start_.size()) {
    const size_t n = std::min(size, start_.size() - handedOut_);
    std::memcpy(buffer, start_.data() + handedOut_, n);
    handedOut_ += n;
    return n;
  }
  return source_.Read(buffer, size);
}

}  // namespace tessarin
