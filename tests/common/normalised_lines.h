// SPDX-License-Identifier: MIT
// What a run writes for a drawing without splines: the input's lines by the
// line rules (LF or CR LF ends a line, a lone CR is dropped, a run of 0x1A
// at the very end is dropped; where the first 64 KiB hold a CR and no LF,
// CR and CR LF end lines too), each ended by CR LF, padded to whole pairs.
#pragma once

#include <string>
#include <string_view>

namespace tessarin::testing {

inline std::string Normalised(std::string_view input) {
  while (!input.empty() && input.back() == '\x1A') input.remove_suffix(1);
  const std::string_view head = input.substr(0, 64 * 1024);
  if (head.find('\r') != std::string_view::npos && head.find('\n') == std::string_view::npos) {
    // CR-ended lines: every CR, and a CR LF, is a line end.
    std::string lf;
    for (size_t i = 0; i < input.size(); ++i) {
      if (input[i] == '\r') {
        lf += '\n';
        if (i + 1 < input.size() && input[i + 1] == '\n') ++i;
      } else {
        lf += input[i];
      }
    }
    return Normalised(lf);
  }
  std::string out;
  size_t lines = 0;
  size_t start = 0;
  while (start < input.size()) {
    size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    for (size_t i = start; i < end; ++i) {
      if (input[i] != '\r') out += input[i];
    }
    out += "\r\n";
    ++lines;
    start = end + 1;
  }
  if (lines % 2 == 1) out += "\r\n";
  return out;
}

}  // namespace tessarin::testing
