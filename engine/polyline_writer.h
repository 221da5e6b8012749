// SPDX-License-Identifier: MIT
// The LWPOLYLINE entity that replaces a spline: its vertices are collected
// while arcs are accepted, then written after the header with the count.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "arc.h"
#include "pair_stream.h"
#include "spline_entity.h"

namespace tessarin {

// The size a clean polyline's shortest segment is measured against: the
// larger side of the bounding box of the spline's control points, or of its
// fit points where it has none; 0 for a spline without a finite point.
double SplineExtent(const SplineEntity& spline);

// A clean polyline has no segment shorter than this part of SplineExtent.
inline constexpr double kCleanSegmentFactor = 1e-9;

class PolylineWriter {
 public:
  // Starts the vertex list of a new spline.
  void Begin();
  // Appends the arc's two vertices, both carrying its bulge.
  void AddArcVertices(const Arc& arc);
  int32_t vertexcount() const { return vertexcount_; }

  // Writes the entity with the next handle after `handlecounter` (which it
  // advances), the spline's layer, owner and attributes, and the vertices.
  // The closing flag is written only when the spline is closed and the last
  // vertex lies within `closeTolerance` of the first: open geometry flagged
  // closed would otherwise gain a segment that is not in the drawing.
  void WritePolyline(const SplineEntity& spline, uint64_t& handlecounter, double closeTolerance,
                     PairWriter& out);

  // Writes the entity as WritePolyline does, with the clean vertices of
  // `arcs` (the spline's accepted arcs, in order along it) instead of the
  // collected ones: one vertex per junction, carrying the bulge of the arc
  // that starts there; a point closer than kCleanSegmentFactor x
  // SplineExtent (or written with the same text) to the vertex before it
  // merges into that vertex; a gap between two arcs is bridged by a straight
  // segment; the last vertex has bulge 0. A closed polyline (the same test
  // as WritePolyline's) drops its last vertex, which repeats the first: the
  // last arc becomes the closing segment.
  void WriteCleanPolyline(const SplineEntity& spline, std::span<const Arc> arcs,
                          uint64_t& handlecounter, double closeTolerance, PairWriter& out);

 private:
  // A vertex of a clean polyline: the texts of its coordinates, the
  // position they give, and the bulge of the segment that starts there.
  struct CleanVertex {
    std::string x, y;
    Vec2 at;
    double bulge = 0.0;
  };

  void WriteEntity(const SplineEntity& spline, uint64_t& handlecounter, int32_t count, bool closes,
                   PairWriter& out);

  std::string vertexlines_;  // six lines per vertex, CR LF ended
  int32_t vertexcount_ = 0;
  double firstX_ = 0.0, firstY_ = 0.0, lastX_ = 0.0, lastY_ = 0.0;
  std::vector<CleanVertex> clean_;  // reused from spline to spline
};

}  // namespace tessarin
