// SPDX-License-Identifier: MIT
// What the start of an input tells before anything is converted: whether it
// is ASCII DXF text at all, and which bytes end its lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "byte_stream.h"

namespace tessarin {

// Bytes of the start that the check looks at.
inline constexpr size_t kInspectedBytes = 64 * 1024;

enum class InputKind {
  kText,       // converted; also with a UTF-8 byte order mark, without EOF
  kBinaryDxf,  // starts with "AutoCAD Binary DXF"
  kUtf16,      // a UTF-16 byte order mark, or every other byte 0
  kDwg,        // a DWG drawing ("AC1" and a version number)
  kBinary,     // anything else that is no text: images, archives, noise
};

struct InputVerdict {
  InputKind kind = InputKind::kText;
  // The lines end in CR alone (old Mac writers): the start holds a CR and
  // no LF.
  bool crLineEnds = false;
};

// Judges an input by its first bytes (up to kInspectedBytes). Text may hold
// any byte but a few control characters; where more than one byte in 16 is
// one of those (NUL, and 0x01-0x08, 0x0E-0x19, 0x1B-0x1F), it is no text.
InputVerdict InspectInput(std::string_view start);

// Reads a source whose lines end in CR alone as one whose lines end in LF,
// byte for byte: every CR becomes LF, and an LF right after a CR becomes a
// CR, which the line rules then drop, so that CR LF still ends one line.
class CrLineEndSource final : public ByteSource {
 public:
  explicit CrLineEndSource(ByteSource& source) : source_(source) {}
  size_t Read(char* buffer, size_t size) override;
  bool Failed() const override { return source_.Failed(); }
  uint64_t Size() const override { return source_.Size(); }

 private:
  ByteSource& source_;
  bool afterCr_ = false;
};

// A source whose first bytes have been read ahead for InspectInput; it hands
// them out again before the rest.
class PeekedSource final : public ByteSource {
 public:
  PeekedSource(ByteSource& source, size_t size);
  std::string_view start() const { return start_; }
  size_t Read(char* buffer, size_t size) override;
  bool Failed() const override { return source_.Failed(); }
  uint64_t Size() const override { return source_.Size(); }

 private:
  ByteSource& source_;
  std::string start_;
  size_t handedOut_ = 0;
};

}  // namespace tessarin
