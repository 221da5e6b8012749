// SPDX-License-Identifier: MIT
// The drawing as its reader keeps it before it is placed: model space and
// each block in their own coordinates, their shapes, splines and inserts.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <numbers>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "drawing_model.h"
#include "dxf_number.h"
#include "vec2.h"

namespace tessarin::drawing {

inline constexpr double kPi = std::numbers::pi;

// How an entity's colour is given: by layer, by block, or as a colour.
struct ColourRef {
  enum class Kind : uint8_t { kByLayer, kByBlock, kRgb };
  Kind kind = Kind::kByLayer;
  Rgb rgb;
};

// One group of an entity: the code and the trimmed value.
struct Group {
  int code = -1;
  std::string value;
};

// Block and layer names compare in ASCII upper case.
inline std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

inline double Number(const Group& group, double fallback = 0.0) {
  return ParseDxfDouble(group.value).value_or(fallback);
}

inline int Integer(const Group& group, int fallback = 0) {
  if (const auto value = ParseDxfInt(group.value)) return *value;
  const double number = Number(group, fallback);
  return std::abs(number) < 2e9 ? static_cast<int>(number) : fallback;
}

// A shape in the coordinates of its block (or of model space).
struct LocalShape {
  ShapeKind kind = ShapeKind::kCurve;
  bool closed = false;
  uint32_t first = 0;
  uint32_t count = 0;
  ColourRef colour;
  int32_t layer = 0;
};

struct InsertRef {
  std::string block;  // upper case
  Vec2 point;         // insertion point, code 10/20, in the insert's own coordinates
  double z = 0.0;     // code 30
  double scaleX = 1.0, scaleY = 1.0;             // codes 41, 42
  double rotation = 0.0;                         // code 50, degrees
  int columns = 1, rows = 1;                     // codes 70, 71
  double columnSpacing = 0.0, rowSpacing = 0.0;  // codes 44, 45
  std::array<double, 3> normal{0.0, 0.0, 1.0};   // extrusion, codes 210, 220, 230
  ColourRef colour;
  int32_t layer = 0;
};

struct LocalSpline {
  int64_t spline = 0;
  int64_t shape = -1;  // index into the container's shapes
};

// Model space or a block, as read.
struct Container {
  Vec2 base;  // the block's base point, codes 10/20
  std::vector<Vertex> vertices;
  std::vector<LocalShape> shapes;
  std::vector<InsertRef> inserts;
  std::vector<LocalSpline> splines;
};

struct Layer {
  std::string name;
  Rgb colour = AciColour(7);
};

// What the reader keeps of the drawing for its placement.
struct ReadDrawing {
  std::vector<Layer> layers;  // "0" first
  Container modelSpace;
  std::deque<Container> blocks;                        // stable addresses while blocks are read
  std::unordered_map<std::string, size_t> blockIndex;  // upper-case name to block
};

}  // namespace tessarin::drawing
