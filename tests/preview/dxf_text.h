// SPDX-License-Identifier: MIT
// Small DXF drawings for the preview's tests, written as group pairs.
#pragma once

#include <string>
#include <string_view>

#include "byte_stream.h"
#include "drawing_model.h"

namespace tessarin::testing {

// Pairs given as "code value" lines: "0 LINE\n8 Kontur\n10 1.5\n" gives the
// lines 0, LINE, 8, Kontur, 10, 1.5. The value is everything after the first
// blank.
inline std::string Pairs(std::string_view lines) {
  std::string text;
  size_t start = 0;
  while (start < lines.size()) {
    size_t end = lines.find('\n', start);
    if (end == std::string_view::npos) end = lines.size();
    const std::string_view line = lines.substr(start, end - start);
    if (!line.empty()) {
      const size_t blank = line.find(' ');
      text += std::string(line.substr(0, blank)) + "\r\n";
      text += std::string(blank == std::string_view::npos ? "" : line.substr(blank + 1)) + "\r\n";
    }
    start = end + 1;
  }
  return text;
}

inline std::string Section(std::string_view name, std::string_view body) {
  return Pairs("0 SECTION\n2 " + std::string(name) + "\n") + Pairs(body) + Pairs("0 ENDSEC\n");
}

// A drawing of `entities` in model space, with `blocks` and `tables`.
inline std::string Drawing(std::string_view entities, std::string_view blocks = {},
                           std::string_view tables = {}) {
  return Section("TABLES", tables) + Section("BLOCKS", blocks) + Section("ENTITIES", entities) +
         Pairs("0 EOF\n");
}

inline DrawingModel ReadModel(const std::string& dxf) {
  MemorySource source(dxf);
  return ReadDrawingModel(source);
}

}  // namespace tessarin::testing
