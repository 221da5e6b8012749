// SPDX-License-Identifier: MIT
// The segment between two polyline vertices with a bulge: its arc, box,
// points along it and distance to a point.
#pragma once

#include <optional>
#include <vector>

#include "drawing_model.h"
#include "vec2.h"

namespace tessarin {

// The arc of a segment with a bulge: centre, radius, the angle of the start
// point about the centre and the sweep to the end point, positive
// counter-clockwise (4 atan bulge).
struct BulgeArc {
  Vec2 centre;
  double radius = 0.0;
  double start = 0.0;
  double sweep = 0.0;
};

// Below this bulge a segment is taken as straight: it strays less than
// 1e-9 of its length from the chord, and its centre would lie so far away
// that the arithmetic about it loses every digit.
inline constexpr double kStraightBulge = 1e-9;

// Nothing for a straight segment: |bulge| below kStraightBulge or not
// finite, or coincident or not finite ends.
std::optional<BulgeArc> ArcOfBulge(Vec2 a, Vec2 b, double bulge);

// The exact box of the segment from `a` to `b` with `bulge`.
Box SegmentBox(Vec2 a, Vec2 b, double bulge);

// Points of that segment after `a`, up to and including `b`, on `pieces`
// equal parts of its arc (a straight segment gives `b` only).
void AppendSegmentPoints(Vec2 a, Vec2 b, double bulge, int pieces, std::vector<Vec2>& points);

// The distance from `p` to the segment.
double SegmentDistance(Vec2 p, Vec2 a, Vec2 b, double bulge);

}  // namespace tessarin
