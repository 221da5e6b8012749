// SPDX-License-Identifier: MIT
// Bulge segments: the arc through the bulge's geometry, and what the
// preview needs of it.
#include "bulge_segment.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessarin {

namespace {

constexpr double kPi = std::numbers::pi;

// Whether the direction `angle` from the centre lies within the arc.
bool WithinSweep(const BulgeArc& arc, double angle) {
  double along = arc.sweep > 0.0 ? angle - arc.start : arc.start - angle;
  along = std::fmod(along, 2.0 * kPi);
  if (along < 0.0) along += 2.0 * kPi;
  return along <= std::abs(arc.sweep);
}

}  // namespace

std::optional<BulgeArc> ArcOfBulge(Vec2 a, Vec2 b, double bulge) {
  if (!(std::abs(bulge) >= kStraightBulge) || !std::isfinite(bulge)) return std::nullopt;
  const Vec2 chord = b - a;
  const double length = chord.Length();
  if (!(length > 0.0) || !std::isfinite(length)) return std::nullopt;
  // The centre lies on the chord's perpendicular bisector, at
  // length (1 - bulge^2) / (4 bulge) to the left of the chord.
  const Vec2 left{-chord.y / length, chord.x / length};
  const Vec2 centre = (a + b) * 0.5 + left * (length * (1.0 - bulge * bulge) / (4.0 * bulge));
  BulgeArc arc;
  arc.centre = centre;
  arc.radius = Distance(a, centre);
  arc.start = std::atan2(a.y - centre.y, a.x - centre.x);
  arc.sweep = 4.0 * std::atan(bulge);
  return arc;
}

Box SegmentBox(Vec2 a, Vec2 b, double bulge) {
  Box box;
  box.Add(a);
  box.Add(b);
  const auto arc = ArcOfBulge(a, b, bulge);
  if (!arc) return box;
  // The arc reaches the box's sides where it passes the angles 0, 90, 180
  // and 270 degrees about its centre.
  for (int quarter = 0; quarter < 4; ++quarter) {
    const double angle = quarter * kPi / 2.0;
    if (WithinSweep(*arc, angle)) {
      box.Add(arc->centre + Vec2{std::cos(angle), std::sin(angle)} * arc->radius);
    }
  }
  return box;
}

void AppendSegmentPoints(Vec2 a, Vec2 b, double bulge, int pieces, std::vector<Vec2>& points) {
  if (const auto arc = ArcOfBulge(a, b, bulge)) {
    for (int i = 1; i < pieces; ++i) {
      const double angle = arc->start + arc->sweep * i / pieces;
      points.push_back(arc->centre + Vec2{std::cos(angle), std::sin(angle)} * arc->radius);
    }
  }
  points.push_back(b);
}

double SegmentDistance(Vec2 p, Vec2 a, Vec2 b, double bulge) {
  if (const auto arc = ArcOfBulge(a, b, bulge)) {
    // Within the arc's angles the nearest point lies on the arc, elsewhere
    // at one of its ends.
    const double angle = std::atan2(p.y - arc->centre.y, p.x - arc->centre.x);
    if (WithinSweep(*arc, angle)) return std::abs(Distance(p, arc->centre) - arc->radius);
    return std::min(Distance(p, a), Distance(p, b));
  }
  const Vec2 chord = b - a;
  const double squared = chord.SquaredLength();
  const double t = squared > 0.0 ? std::clamp((p - a).Dot(chord) / squared, 0.0, 1.0) : 0.0;
  return Distance(p, a + chord * t);
}

}  // namespace tessarin
