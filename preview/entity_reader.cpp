// SPDX-License-Identifier: MIT
// The entity readers of the drawing model: each entity's groups turned into
// bulge vertices, arcs kept as bulges where the transform keeps circles.
#include "entity_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "bulge_segment.h"
#include "fit_point_interpolation.h"
#include "spline_entity.h"

namespace tessarin::drawing {

namespace {

// Points drawn of one spline at most, and per knot span.
constexpr size_t kMaxSplinePoints = 4096;
// At most this many points per knot span, even where the budget of 4096 would allow more: with 10
// spans each gets min(4096 / 10, 64) = 64 points.
constexpr int kPointsPerKnotSpan = 64;
// A spline above this degree draws no points, so it adds no shape.
constexpr int32_t kMaxDrawnDegree = 64;
// Pieces of a full turn where an arc or ellipse must become points.
constexpr int kPiecesPerTurn = 128;

// The pieces of an arc of `sweep` radians, either direction, in proportion to 128 per turn and
// never fewer than 2: a quarter turn gives ceil(0.25 * 128) = 32, a tiny sweep gives ceil to 1,
// raised to 2.
int PiecesOf(double sweep) {
  return std::max(2, static_cast<int>(std::ceil(std::abs(sweep) / (2.0 * kPi) * kPiecesPerTurn)));
}

}  // namespace

// Maps a point of the coordinate system with normal (nx, ny, nz) to the drawing's xy plane: (a, b)
// is its x axis, (c, d) its y axis and (e, f) the offset of elevation `z` along the normal, each
// with the z part dropped. For N = (0, 0, 1) this is the identity; for N = (0, 0, -1) it gives x'
// = -x, y' = y.
Affine ObjectCoordinates(double nx, double ny, double nz, double z) {
  const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
  // A zero, infinite or NaN normal length falls back to the identity.
  if (!(length > 0.0) || !std::isfinite(length)) return Affine{};
  nx /= length;
  ny /= length;
  nz /= length;
  constexpr double kNearZ = 1.0 / 64.0;
  // Ax = Wy x N near the z axis, Wz x N elsewhere.
  double ax, ay, az;
  // Wy x N = (nz, 0, -nx) and Wz x N = (-ny, nx, 0); the branch keeps Ax away from zero length,
  // since outside it nx or ny is at least 1/64.
  if (std::abs(nx) < kNearZ && std::abs(ny) < kNearZ) {
    ax = nz, ay = 0.0, az = -nx;
  } else {
    ax = -ny, ay = nx, az = 0.0;
  }
  const double axLength = std::sqrt(ax * ax + ay * ay + az * az);
  ax /= axLength, ay /= axLength, az /= axLength;
  // Ay = N x Ax.
  const double bx = ny * az - nz * ay;
  const double by = nz * ax - nx * az;
  return Affine{ax, ay, bx, by, z * nx, z * ny};
}

Affine EntityCoordinates(std::span<const Group> groups, double z) {
  const auto n = Triple(groups, 210, {0.0, 0.0, 1.0});
  return ObjectCoordinates(n[0], n[1], n[2], z);
}

// Reads `code`, `code` + 10 and `code` + 20 as x, y and z (10, 20, 30 or 210, 220, 230). The last
// group of a code wins, and a value that does not parse keeps what came before.
std::array<double, 3> Triple(std::span<const Group> groups, int code,
                             std::array<double, 3> fallback) {
  for (const Group& group : groups) {
    for (int axis = 0; axis < 3; ++axis) {
      if (group.code == code + 10 * axis) fallback[axis] = Number(group, fallback[axis]);
    }
  }
  return fallback;
}

// Where the transform keeps circles, vertices are mapped with their bulges, the sign flipped where
// the determinant is negative because a mirror reverses the turn. Otherwise each arc becomes
// points on PiecesOf(sweep) pieces, mapped with bulge 0. The image of an arc is then no arc.
void AppendTransformed(std::span<const Vertex> vertices, bool closed, const Affine& transform,
                       std::vector<Vertex>& out) {
  if (transform.Conformal()) {
    const double turn = transform.Determinant() < 0.0 ? -1.0 : 1.0;
    for (const Vertex& v : vertices) {
      const Vec2 p = transform.Apply(Vec2{v.x, v.y});
      out.push_back({p.x, p.y, v.bulge * turn});
    }
    return;
  }
  std::vector<Vec2> points;
  for (size_t i = 0; i < vertices.size(); ++i) {
    const Vertex& v = vertices[i];
    points.assign(1, Vec2{v.x, v.y});
    const bool last = i + 1 == vertices.size();
    // The last vertex of an open shape has no segment; a closed shape's last segment runs back to
    // vertex 0.
    if (!last || closed) {
      const Vertex& next = vertices[last ? 0 : i + 1];
      if (const auto arc = ArcOfBulge(Vec2{v.x, v.y}, Vec2{next.x, next.y}, v.bulge)) {
        AppendSegmentPoints(Vec2{v.x, v.y}, Vec2{next.x, next.y}, v.bulge, PiecesOf(arc->sweep),
                            points);
        points.pop_back();  // the next vertex comes on its own
      }
    }
    for (const Vec2 p : points) {
      const Vec2 q = transform.Apply(p);
      out.push_back({q.x, q.y, 0.0});
    }
  }
}

// Nothing is added for no vertices. The shape's range starts at the container's current vertex
// count and counts what AppendTransformed appended through `ocs`.
void AddShape(Container& container, ShapeKind kind, std::span<const Vertex> vertices, bool closed,
              const Affine& ocs, const ColourRef& colour, int32_t layer) {
  if (vertices.empty()) return;
  LocalShape shape{kind, closed, static_cast<uint32_t>(container.vertices.size()),
                   0,    colour, layer};
  AppendTransformed(vertices, closed, ocs, container.vertices);
  shape.count = static_cast<uint32_t>(container.vertices.size() - shape.first);
  if (shape.count > 0) container.shapes.push_back(shape);
}

// Both ends are taken in the drawing's coordinates with no extrusion: only x and y are kept.
void EntityReader::Line(std::span<const Group> groups, Container& container,
                        const ColourRef& colour, int32_t layer) {
  const auto a = Triple(groups, 10, {0.0, 0.0, 0.0});
  const auto b = Triple(groups, 11, {0.0, 0.0, 0.0});
  const Vertex vertices[] = {{a[0], a[1], 0.0}, {b[0], b[1], 0.0}};
  AddShape(container, ShapeKind::kCurve, vertices, false, Affine{}, colour, layer);
}

void EntityReader::Point(std::span<const Group> groups, Container& container,
                         const ColourRef& colour, int32_t layer) {
  const auto p = Triple(groups, 10, {0.0, 0.0, 0.0});
  const Vertex vertices[] = {{p[0], p[1], 0.0}};
  AddShape(container, ShapeKind::kPoint, vertices, false, Affine{}, colour, layer);
}

// A radius that is not positive or not finite draws nothing. A circle is two opposite vertices,
// each with bulge 1 (half a turn), closed.
void EntityReader::CircleOrArc(std::span<const Group> groups, bool circle, Container& container,
                               const ColourRef& colour, int32_t layer) {
  const auto c = Triple(groups, 10, {0.0, 0.0, 0.0});
  double radius = 0.0, start = 0.0, end = 360.0;
  for (const Group& group : groups) {
    if (group.code == 40) radius = Number(group);
    if (group.code == 50) start = Number(group);
    if (group.code == 51) end = Number(group);
  }
  if (!(radius > 0.0) || !std::isfinite(radius)) return;
  const Affine ocs = EntityCoordinates(groups, c[2]);
  if (circle) {
    const Vertex vertices[] = {{c[0] + radius, c[1], 1.0}, {c[0] - radius, c[1], 1.0}};
    AddShape(container, ShapeKind::kCurve, vertices, true, ocs, colour, layer);
    return;
  }
  // Counter-clockwise from start to end, a whole turn where they meet;
  // more than half a turn in two halves.
  double sweep = std::fmod(end - start, 360.0);
  if (!(sweep > 0.0)) sweep += 360.0;
  if (!std::isfinite(sweep)) return;
  // Start 0, end 270: two halves of 135 degrees, each with bulge tan(33.75 degrees); no bulge
  // exceeds tan(45 degrees) = 1.
  const int halves = sweep > 180.0 ? 2 : 1;
  const double bulge = std::tan(sweep / halves * kPi / 180.0 / 4.0);
  Vertex vertices[3];
  for (int i = 0; i <= halves; ++i) {
    const double angle = (start + sweep * i / halves) * kPi / 180.0;
    vertices[i] = {c[0] + radius * std::cos(angle), c[1] + radius * std::sin(angle),
                   i < halves ? bulge : 0.0};
  }
  AddShape(container, ShapeKind::kCurve, std::span(vertices, halves + 1), false, ocs, colour,
           layer);
}

// Points c + M cos t + m sin t, with M the major axis of codes 11/21/31 and m = ratio times N x M
// over |N|, only their x and y kept, so the shape goes in with the identity.
void EntityReader::Ellipse(std::span<const Group> groups, Container& container,
                           const ColourRef& colour, int32_t layer) {
  const auto c = Triple(groups, 10, {0.0, 0.0, 0.0});
  const auto m = Triple(groups, 11, {1.0, 0.0, 0.0});
  auto n = Triple(groups, 210, {0.0, 0.0, 1.0});
  double ratio = 1.0, start = 0.0, end = 2.0 * kPi;
  for (const Group& group : groups) {
    if (group.code == 40) ratio = Number(group, 1.0);
    if (group.code == 41) start = Number(group);
    if (group.code == 42) end = Number(group, 2.0 * kPi);
  }
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // A zero or NaN normal falls back to up, and the minor axis is then scaled by ratio alone.
  if (!(length > 0.0)) n = {0.0, 0.0, 1.0};
  // The minor axis: ratio x (N x major), N of unit length.
  const double scale = length > 0.0 ? ratio / length : ratio;
  const Vec2 major{m[0], m[1]};
  const Vec2 minor{(n[1] * m[2] - n[2] * m[1]) * scale, (n[2] * m[0] - n[0] * m[2]) * scale};
  double sweep = end - start;
  // Start 5, end 1: fmod(-4, 2 pi) + 2 pi is about 2.28; start equal to end gives a whole turn.
  if (!(sweep > 0.0)) sweep = std::fmod(sweep, 2.0 * kPi) + 2.0 * kPi;
  if (!std::isfinite(sweep) || !std::isfinite(ratio)) return;
  sweep = std::min(sweep, 2.0 * kPi);
  const bool whole = sweep >= 2.0 * kPi - 1e-12;
  const int pieces = PiecesOf(sweep);
  std::vector<Vertex>& points = scratch_;
  points.clear();
  // A whole ellipse leaves out the point at t = start + 2 pi, the same as the first, and closes
  // the shape instead.
  for (int i = 0; i <= pieces - (whole ? 1 : 0); ++i) {
    const double t = start + sweep * i / pieces;
    const Vec2 p = Vec2{c[0], c[1]} + major * std::cos(t) + minor * std::sin(t);
    points.push_back({p.x, p.y, 0.0});
  }
  AddShape(container, ShapeKind::kCurve, points, whole, Affine{}, colour, layer);
}

void EntityReader::LightPolyline(std::span<const Group> groups, Container& container,
                                 const ColourRef& colour, int32_t layer) {
  int flags = 0;
  double elevation = 0.0;
  std::vector<Vertex>& vertices = scratch_;
  vertices.clear();
  // Each code 10 opens a vertex, and codes 20 and 42 fill in the latest one; a 20 or 42 before any
  // 10 is dropped.
  for (const Group& group : groups) {
    switch (group.code) {
      case 70:
        flags = Integer(group);
        break;
      case 38:
        elevation = Number(group);
        break;
      case 10:
        vertices.push_back({Number(group), 0.0, 0.0});
        break;
      case 20:
        if (!vertices.empty()) vertices.back().y = Number(group);
        break;
      case 42:
        if (!vertices.empty()) vertices.back().bulge = Number(group);
        break;
      default:
        break;
    }
  }
  AddShape(container, ShapeKind::kCurve, vertices, (flags & 1) != 0,
           EntityCoordinates(groups, elevation), colour, layer);
}

void EntityReader::Insert(std::span<const Group> groups, Container& container,
                          const ColourRef& colour, int32_t layer) {
  InsertRef insert;
  insert.colour = colour;
  insert.layer = layer;
  // Scales that do not parse stay 1, and columns and rows are at least 1.
  for (const Group& group : groups) {
    switch (group.code) {
      case 2:
        insert.block = UpperAscii(group.value);
        break;
      case 41:
        insert.scaleX = Number(group, 1.0);
        break;
      case 42:
        insert.scaleY = Number(group, 1.0);
        break;
      case 50:
        insert.rotation = Number(group);
        break;
      case 70:
        insert.columns = std::max(1, Integer(group, 1));
        break;
      case 71:
        insert.rows = std::max(1, Integer(group, 1));
        break;
      case 44:
        insert.columnSpacing = Number(group);
        break;
      case 45:
        insert.rowSpacing = Number(group);
        break;
      default:
        break;
    }
  }
  const auto point = Triple(groups, 10, {0.0, 0.0, 0.0});
  insert.point = Vec2{point[0], point[1]};
  insert.z = point[2];
  insert.normal = Triple(groups, 210, {0.0, 0.0, 1.0});
  container.inserts.push_back(std::move(insert));
}

// True only when AddShape pushed a shape; ModelReader::Spline stores that shape's index, or -1.
bool EntityReader::Spline(const SplineEntity& spline, Container& container, const ColourRef& colour,
                          int32_t layer) {
  const size_t shapes = container.shapes.size();
  SplineCurve(spline, scratch_);
  AddShape(container, ShapeKind::kSpline, scratch_, false, Affine{}, colour, layer);
  return container.shapes.size() > shapes;
}

// Control points are used where there are any, otherwise the curve interpolated through the fit
// points. With neither, `points` stays empty and no shape is added.
void EntityReader::SplineCurve(const SplineEntity& spline, std::vector<Vertex>& points) {
  points.clear();
  if (!spline.ctrlpoints.empty()) {
    CurvePoints(spline.ctrlpoints, spline.degree, spline.knots, points);
  } else if (const auto curve = InterpolateFitPoints(spline.fitpoints, spline.startTangent,
                                                     spline.endTangent, spline.knots)) {
    CurvePoints(curve->controls, curve->degree, curve->knots, points);
  }
}

// Knots are used as given only where there are n + degree + 1 of them, otherwise uniform ones
// replace them. The domain is knots[degree] to knots[n]. For 4 controls of degree 3 with knots
// 0,0,0,0,1,1,1,1 there is one span: 64 points at t = 0 to 63/64, plus one just below 1.
void EntityReader::CurvePoints(std::span<const Tmypoi> controls, int32_t degree,
                               std::span<const double> given, std::vector<Vertex>& points) {
  const auto n = static_cast<int64_t>(controls.size());
  if (degree < 1 || degree > kMaxDrawnDegree || n < degree + 1) return;
  const int32_t k = degree + 1;
  std::vector<double> knots(given.begin(), given.end());
  if (static_cast<int64_t>(knots.size()) != n + k) {
    knots.assign(static_cast<size_t>(n + k), 0.0);
    UniformKnots(knots, static_cast<int32_t>(n - 1), k);
  }
  curve_.Reset(controls, knots, k);
  curve_.Prepare(curveScratch_);
  // Each span of the domain gets the same number of points, as many as
  // the budget allows.
  int64_t spans = 0;
  // Only spans of positive length count; all zero draws nothing.
  for (int64_t s = degree; s < n; ++s) spans += knots[s + 1] > knots[s];
  if (spans == 0) return;
  const int64_t perSpan =
      std::clamp<int64_t>(static_cast<int64_t>(kMaxSplinePoints) / spans, 1, kPointsPerKnotSpan);
  const auto add = [&](double t) {
    const Tmypoi p = curve_.Point(t, curveScratch_);
    // Points that are not finite are dropped, so the count can fall below the span total.
    if (std::isfinite(p.x) && std::isfinite(p.y)) points.push_back({p.x, p.y, 0.0});
  };
  // Once the budget is reached no further span starts, and spans times perSpan never exceeds it.
  for (int64_t s = degree; s < n && points.size() < kMaxSplinePoints; ++s) {
    const double t0 = knots[s], t1 = knots[s + 1];
    if (!(t1 > t0)) continue;
    for (int64_t j = 0; j < perSpan; ++j) add(t0 + (t1 - t0) * j / perSpan);
  }
  // The curve has no point at its last knot: the end of the domain is
  // taken just inside it.
  add(std::nextafter(knots[n], -std::numeric_limits<double>::infinity()));
}

}  // namespace tessarin::drawing
