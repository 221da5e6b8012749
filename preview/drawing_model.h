// SPDX-License-Identifier: MIT
// The drawing as the preview shows it: model space and the blocks it inserts,
// read for display into shapes of bulge vertices in world coordinates.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "vec2.h"

namespace tessarin {

class ByteSource;

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// The colour of AutoCAD Color Index `index` (1 to 255; 7 is white); black
// for any other index.
Rgb AciColour(int index);

// An axis-aligned box of the xy plane; empty until a point is added.
struct Box {
  double minX = std::numeric_limits<double>::infinity();
  double minY = std::numeric_limits<double>::infinity();
  double maxX = -std::numeric_limits<double>::infinity();
  double maxY = -std::numeric_limits<double>::infinity();

  bool Empty() const { return !(minX <= maxX && minY <= maxY); }
  // Points that are not finite are left out.
  void Add(Vec2 p);
  void Add(const Box& other);
  bool Intersects(const Box& other) const {
    return minX <= other.maxX && other.minX <= maxX && minY <= other.maxY && other.minY <= maxY;
  }
  double Width() const { return maxX - minX; }
  double Height() const { return maxY - minY; }
};

// x' = a x + c y + e, y' = b x + d y + f: from the coordinates of a block or
// an entity's own coordinate system to the drawing's, projected onto its xy
// plane.
struct Affine {
  double a = 1.0, b = 0.0, c = 0.0, d = 1.0, e = 0.0, f = 0.0;

  Vec2 Apply(Vec2 p) const { return Vec2{a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  // This transform followed by `outer`.
  Affine Then(const Affine& outer) const;
  double Determinant() const { return a * d - b * c; }
  // Circles stay circles (rotation, uniform scale, mirror): a bulge carries
  // over, with its sign turned where the transform mirrors.
  bool Conformal() const;
};

// A vertex of a shape; the bulge (tangent of a quarter of the included
// angle, positive counter-clockwise) belongs to the segment to the next one.
struct Vertex {
  double x = 0.0;
  double y = 0.0;
  double bulge = 0.0;
};

enum class ShapeKind : uint8_t {
  kCurve,   // lines, arcs, circles, ellipses, polylines
  kSpline,  // a SPLINE entity's curve
  kPoint,   // a POINT: one vertex
};

struct Shape {
  ShapeKind kind = ShapeKind::kCurve;
  bool closed = false;
  uint32_t first = 0;  // its vertices: DrawingModel::vertices[first, first + count)
  uint32_t count = 0;
  Rgb colour;         // resolved: by layer and by block as the insert says
  int32_t layer = 0;  // index into DrawingModel::layers
  Box box;
};

inline constexpr uint32_t kNoShape = 0xFFFFFFFFu;

// Shapes and arcs with a coordinate beyond this magnitude (or none at all)
// are left out as cut: the differences and scales of the view must stay
// finite. No real drawing comes near it.
inline constexpr double kMaxCoordinate = 1e150;

// Whether `p` is a point the preview can show.
inline bool Showable(Vec2 p) {
  return std::abs(p.x) <= kMaxCoordinate && std::abs(p.y) <= kMaxCoordinate;
}

// A SPLINE of the input where it appears in model space: its number among
// the input's SPLINE entities (0 for the first in the file, wherever it
// stands: the order in which a run converts them) and the transform from its
// coordinates to the drawing's. A spline of a block inserted n times appears
// n times; one outside model space and its blocks not at all.
struct SplinePlacement {
  int64_t spline = 0;
  Affine transform;
  uint32_t shape = kNoShape;  // its curve, kNoShape where it has none to draw
};

struct DrawingModel {
  std::vector<std::string> layers;  // names as first met, "0" first
  std::vector<Vertex> vertices;
  std::vector<Shape> shapes;
  std::vector<SplinePlacement> splines;
  Box bounds;  // of every shape
  // Model-space entities by type, as the file holds them: an INSERT counts
  // once, the entities of its block not.
  std::map<std::string, int64_t> entities;
  // Entities of kinds that are not drawn, by type, in model space and in
  // the blocks, each once as the file holds it.
  std::map<std::string, int64_t> skipped;
  int64_t splineEntities = 0;  // SPLINE entities of the whole file
  // Something was left out: inserts nested too deep or beyond the size
  // limits, or memory ran out.
  bool truncated = false;
};

// Reads the drawing from `source`. Never fails: what cannot be read is left
// out, and a source that is no DXF gives an empty model.
DrawingModel ReadDrawingModel(ByteSource& source);
// The same for the file `path`; an empty model where it cannot be opened or
// is no regular file (standard input, a pipe: read by the run already).
DrawingModel ReadDrawingModelFile(const std::string& path);

}  // namespace tessarin
