// SPDX-License-Identifier: MIT
// Biarcs: two circular arcs that leave one point along a given tangent,
// meet with a common tangent and reach a second point along another; and
// the nearest point of such a chain to a point.
#pragma once

#include <array>
#include <cstddef>

#include "arc.h"
#include "vec2.h"

namespace tessarin {

// One arc (or straight segment) of a chain, walked from `start` to `end`.
struct ArcPiece {
  Vec2 start, end;
  Vec2 centre;          // no meaning for a straight piece
  double radius = 0.0;  // 0 for a straight piece
  double sweep = 0.0;   // signed included angle, > 0 counter-clockwise; 0 straight
  double length = 0.0;  // along the piece

  bool straight() const { return sweep == 0.0; }
  // The unit tangents at the start and at the end, in the direction of travel.
  Vec2 StartTangent() const;
  Vec2 EndTangent() const;
  // The piece as the polyline carries it: a bulge of tan(sweep / 4), with
  // the centre, radius and angles of Arc (counter-clockwise from arcwinkel1).
  Arc ToArc() const;
};

// The arc that leaves `start` along the unit tangent `tangent` and ends at
// `end`: its sweep is twice the angle from the tangent to the chord. A chord
// along the tangent gives a straight piece; equal points a piece of length 0.
ArcPiece ArcFromTangent(Vec2 start, Vec2 tangent, Vec2 end);

// Where a point lies nearest on a chain of pieces: the distance and the
// position along the chain (0 at the start of the first piece).
struct Nearest {
  double distance = 0.0;
  double along = 0.0;
  size_t piece = 0;  // which piece of the chain holds the nearest point
};
Nearest NearestOnPiece(const ArcPiece& piece, Vec2 q);
// Only the distance; for arcs of at most pi.
double DistanceToPiece(const ArcPiece& piece, Vec2 q);

// A biarc from p0 (unit tangent t0) to p1 (unit tangent t1), G1 throughout.
struct Biarc {
  std::array<ArcPiece, 2> pieces;
  size_t count = 0;  // 1 when both arcs lie on one circle (or a line), else 2
  Vec2 joint;        // where the two arcs meet (on the one arc when count is 1)

  double Length() const {
    return count == 2 ? pieces[0].length + pieces[1].length : pieces[0].length;
  }
  Nearest NearestTo(Vec2 q) const;
  double DistanceTo(Vec2 q) const;
  // The smallest radius of its arcs from piece `first` to piece `last`;
  // infinite where they are straight.
  double SmallestRadius(size_t first = 0, size_t last = 1) const;
};

// The biarc whose tangent lengths d0 (from p0 along t0) and d1 (back from p1
// along t1) have the given ratio d0 / d1: with the control points q0 = p0 + d0
// t0 and q1 = p1 - d1 t1, |q1 - q0| = d0 + d1 and the joint lies d0 from q0
// towards q1, where both arcs have the direction of q1 - q0.
//
// The ratio 1 is the equal-tangent-length construction, the one chosen as
// the start: it exists for C- and S-shaped tangent pairs alike (the incenter
// of the tangent triangle needs tangent lines that meet ahead of both
// points), needs no case analysis, and puts the joint near the middle, where
// a piece of smoothly varying curvature is matched best by two arcs of about
// equal length; with symmetric end tangents it gives the one arc through
// both points. Other ratios move the joint along the circle of possible
// joints, for pieces whose curvature changes unevenly.
//
// d1 solves |v - d1 w| = d1 (1 + ratio) with v = p1 - p0, w = ratio t0 + t1:
//   d1^2 (|w|^2 - (1 + ratio)^2) - 2 d1 v.w + |v|^2 = 0,
// whose positive root is written as |v|^2 / (b + sqrt(b^2 - a c)) so that it
// stays accurate for nearly equal tangents (a -> 0).
//
// Returns false when there is no such biarc (equal points, tangents against
// the chord with no positive root, a sweep beyond pi, numbers that are not
// finite).
bool MakeBiarc(Vec2 p0, Vec2 t0, Vec2 p1, Vec2 t1, Biarc& biarc, double ratio = 1.0);

// Two consecutive pieces on one circle (or line), turning the same way,
// within `slack` in centre and radius: the one piece they make, when its
// sweep stays within pi.
bool MergePieces(const ArcPiece& first, const ArcPiece& second, double slack, ArcPiece& merged);

}  // namespace tessarin
