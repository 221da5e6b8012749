// SPDX-License-Identifier: MIT
// The entity readers of the drawing model: lines, points, circles, arcs,
// ellipses, light polylines and spline curves read into shapes of bulge
// vertices in the coordinates of their block, inserts into block references;
// and the transforms that carry them to the drawing's plane.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "drawing_model.h"
#include "drawing_parts.h"
#include "nurbs.h"

namespace tessarin {

struct SplineEntity;

namespace drawing {

// The x axis of an entity's own coordinate system for extrusion `n` (the
// arbitrary axis algorithm of DXF), and the transform of its xy plane at
// height `z` onto the drawing's xy plane. A zero extrusion counts as +z.
Affine ObjectCoordinates(double nx, double ny, double nz, double z);

// The coordinates of an entity with the extrusion of `groups` (210, 220,
// 230) at height `z`.
Affine EntityCoordinates(std::span<const Group> groups, double z);

// The point of codes `code`, `code` + 10 and `code` + 20; `fallback` for
// each one missing.
std::array<double, 3> Triple(std::span<const Group> groups, int code,
                             std::array<double, 3> fallback);

// Vertices transformed by `transform`, appended to `out`. Where the
// transform does not keep circles, arcs become points first.
void AppendTransformed(std::span<const Vertex> vertices, bool closed, const Affine& transform,
                       std::vector<Vertex>& out);

// Appends a shape of `vertices` in the entity's own coordinates `ocs`.
void AddShape(Container& container, ShapeKind kind, std::span<const Vertex> vertices, bool closed,
              const Affine& ocs, const ColourRef& colour, int32_t layer);

// Each entity reader appends what it reads of the entity whose groups it is
// given to `container`: its shape, if it has one to draw, or for an INSERT
// the reference to its block. One object keeps the scratch memory for the
// whole drawing.
class EntityReader {
 public:
  void Line(std::span<const Group> groups, Container& container, const ColourRef& colour,
            int32_t layer);
  void Point(std::span<const Group> groups, Container& container, const ColourRef& colour,
             int32_t layer);
  // A CIRCLE where `circle` is set, otherwise an ARC.
  void CircleOrArc(std::span<const Group> groups, bool circle, Container& container,
                   const ColourRef& colour, int32_t layer);
  void Ellipse(std::span<const Group> groups, Container& container, const ColourRef& colour,
               int32_t layer);
  void LightPolyline(std::span<const Group> groups, Container& container, const ColourRef& colour,
                     int32_t layer);
  // An INSERT: the block reference, placed with the model.
  void Insert(std::span<const Group> groups, Container& container, const ColourRef& colour,
              int32_t layer);
  // The curve of a captured SPLINE; false where it has none to draw.
  bool Spline(const SplineEntity& spline, Container& container, const ColourRef& colour,
              int32_t layer);

 private:
  // Points along the spline's curve: the NURBS curve of its control points,
  // or for a spline with fit points only the cubic CAD programs draw
  // through them (the curve the conversion fits by default).
  void SplineCurve(const SplineEntity& spline, std::vector<Vertex>& points);
  // Points of the curve of `controls` over its domain, knot p to knot n; the
  // clamped uniform knot vector where `given` does not fit, as the fit takes it.
  void CurvePoints(std::span<const Tmypoi> controls, int32_t degree, std::span<const double> given,
                   std::vector<Vertex>& points);

  NurbsCurve curve_;
  CurveScratch curveScratch_;
  std::vector<Vertex> scratch_;
};

}  // namespace drawing
}  // namespace tessarin
