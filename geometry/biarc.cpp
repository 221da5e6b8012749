// SPDX-License-Identifier: MIT
// Arcs from a point, a tangent and an end point; the equal-tangent-length
// biarc; nearest points on arcs; merging arcs of one circle.
#include "biarc.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace tessarin {

namespace {

constexpr double kPi = std::numbers::pi;
// A chord within this angle (radians) of the tangent gives a straight piece:
// the arc would bow out by less than 1e-12 of its chord.
constexpr double kStraightAngle = 2e-12;
// Sweeps this far beyond pi still count as at most pi (rounding of a half
// circle).
constexpr double kSweepSlack = 1e-12;

// The tangent's left normal: the tangent turned a quarter counter-clockwise.
Vec2 LeftNormal(Vec2 t) { return Vec2{-t.y, t.x}; }

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

bool FinitePiece(const ArcPiece& piece) {
  return Finite(piece.start) && Finite(piece.end) && std::isfinite(piece.length) &&
         std::isfinite(piece.sweep) && (piece.straight() || Finite(piece.centre));
}

}  // namespace

Vec2 ArcPiece::StartTangent() const {
  if (straight()) return (end - start) / length;
  const Vec2 radial = (start - centre) / radius;
  return sweep > 0.0 ? LeftNormal(radial) : LeftNormal(radial) * -1.0;
}

Vec2 ArcPiece::EndTangent() const {
  if (straight()) return (end - start) / length;
  const Vec2 radial = (end - centre) / radius;
  return sweep > 0.0 ? LeftNormal(radial) : LeftNormal(radial) * -1.0;
}

Arc ArcPiece::ToArc() const {
  Arc arc;
  arc.x1 = start.x;
  arc.y1 = start.y;
  arc.x3 = end.x;
  arc.y3 = end.y;
  if (straight()) return arc;  // bulge, radius and angles 0
  arc.bulge = std::tan(sweep / 4.0);
  arc.arcmx = centre.x;
  arc.arcmy = centre.y;
  arc.arcradius = radius;
  const double from = PointAngle(start.x, start.y, centre.x, centre.y);
  const double to = PointAngle(end.x, end.y, centre.x, centre.y);
  arc.arcwinkel1 = sweep > 0.0 ? from : to;
  arc.arcwinkel2 = sweep > 0.0 ? to : from;
  return arc;
}

ArcPiece ArcFromTangent(Vec2 start, Vec2 tangent, Vec2 end) {
  ArcPiece piece;
  piece.start = start;
  piece.end = end;
  const Vec2 chord = end - start;
  const double length = chord.Length();
  piece.length = length;
  if (!(length > 0.0)) return piece;
  // The chord makes half the sweep with the tangent (the tangent-chord angle).
  const double half = std::atan2(tangent.Cross(chord), tangent.Dot(chord));
  if (std::fabs(half) <= kStraightAngle) return piece;
  piece.sweep = 2.0 * half;
  piece.radius = length / (2.0 * std::fabs(std::sin(half)));
  const Vec2 normal = LeftNormal(tangent);
  piece.centre = start + (half > 0.0 ? normal : normal * -1.0) * piece.radius;
  piece.length = piece.radius * std::fabs(piece.sweep);
  return piece;
}

double DistanceToPiece(const ArcPiece& piece, Vec2 q) {
  if (piece.straight()) {
    if (!(piece.length > 0.0)) return Distance(q, piece.start);
    const Vec2 direction = (piece.end - piece.start) / piece.length;
    double along = (q - piece.start).Dot(direction);
    along = along < 0.0 ? 0.0 : (along > piece.length ? piece.length : along);
    return Distance(q, piece.start + direction * along);
  }
  // Within the sector of an arc of at most pi: on the travelling side of
  // the ray to the start and not beyond the ray to the end.
  const Vec2 v = q - piece.centre;
  const double turn = piece.sweep > 0.0 ? 1.0 : -1.0;
  if (turn * (piece.start - piece.centre).Cross(v) >= 0.0 &&
      turn * v.Cross(piece.end - piece.centre) >= 0.0) {
    return std::fabs(v.Length() - piece.radius);
  }
  return std::min(Distance(q, piece.start), Distance(q, piece.end));
}

Nearest NearestOnPiece(const ArcPiece& piece, Vec2 q) {
  const double distance = DistanceToPiece(piece, q);
  if (piece.straight()) {
    if (!(piece.length > 0.0)) return Nearest{distance, 0.0};
    const Vec2 direction = (piece.end - piece.start) / piece.length;
    const double along = (q - piece.start).Dot(direction);
    return Nearest{distance, along < 0.0 ? 0.0 : (along > piece.length ? piece.length : along)};
  }
  // The angle of q about the centre, counted from the start in the
  // direction of travel, clamped to the arc.
  const Vec2 from = piece.start - piece.centre;
  const Vec2 v = q - piece.centre;
  const double turn = piece.sweep > 0.0 ? 1.0 : -1.0;
  double angle = std::atan2(turn * from.Cross(v), from.Dot(v));
  const double extent = std::fabs(piece.sweep);
  // Beyond the ends: the nearer end (the angle's far side wraps past pi).
  if (angle < 0.0 || angle > extent) {
    angle = Distance(q, piece.start) <= Distance(q, piece.end) ? 0.0 : extent;
  }
  return Nearest{distance, piece.radius * angle};
}

Nearest Biarc::NearestTo(Vec2 q) const {
  // The distances decide the piece; only its position needs an angle.
  if (count == 2 && DistanceToPiece(pieces[1], q) < DistanceToPiece(pieces[0], q)) {
    Nearest second = NearestOnPiece(pieces[1], q);
    second.along += pieces[0].length;
    second.piece = 1;
    return second;
  }
  return NearestOnPiece(pieces[0], q);
}

double Biarc::DistanceTo(Vec2 q) const {
  const double first = DistanceToPiece(pieces[0], q);
  return count == 2 ? std::min(first, DistanceToPiece(pieces[1], q)) : first;
}

double Biarc::SmallestRadius(size_t first, size_t last) const {
  double smallest = std::numeric_limits<double>::infinity();
  for (size_t i = first; i <= last && i < count; ++i) {
    if (!pieces[i].straight() && pieces[i].radius < smallest) smallest = pieces[i].radius;
  }
  return smallest;
}

bool MakeBiarc(Vec2 p0, Vec2 t0, Vec2 p1, Vec2 t1, Biarc& biarc, double ratio) {
  const Vec2 v = p1 - p0;
  const double c = v.Dot(v);
  if (!(c > 0.0) || !std::isfinite(c) || !(ratio > 0.0)) return false;
  const Vec2 w = t0 * ratio + t1;
  const double a = 2.0 * ratio * (t0.Dot(t1) - 1.0);  // |w|^2 - (1 + ratio)^2, at most 0
  const double b = v.Dot(w);
  const double discriminant = b * b - a * c;
  const double denominator = b + std::sqrt(discriminant > 0.0 ? discriminant : 0.0);
  if (!(denominator > 0.0)) return false;
  const double d1 = c / denominator;
  const double d0 = ratio * d1;
  if (!(d1 > 0.0) || !std::isfinite(d0)) return false;
  const Vec2 q0 = p0 + t0 * d0;
  const Vec2 q1 = p1 - t1 * d1;
  const Vec2 across = q1 - q0;
  const Vec2 joint = q0 + across * (d0 / (d0 + d1));
  const double acrossLength = across.Length();
  if (!(acrossLength > 0.0)) return false;
  const ArcPiece first = ArcFromTangent(p0, t0, joint);
  const ArcPiece second = ArcFromTangent(joint, across / acrossLength, p1);
  if (!FinitePiece(first) || !FinitePiece(second)) return false;
  if (std::fabs(first.sweep) > kPi + kSweepSlack || std::fabs(second.sweep) > kPi + kSweepSlack) {
    return false;
  }
  biarc.joint = joint;
  // Both straight, or both on one circle (symmetric end tangents): one
  // piece, the arc leaving p0 along t0 through p1.
  const double scale = first.straight() ? 0.0 : first.radius;
  ArcPiece merged;
  if (first.length > 0.0 && second.length > 0.0 &&
      MergePieces(first, second, 1e-9 * scale, merged)) {
    biarc.pieces[0] = merged;
    biarc.count = 1;
    return FinitePiece(merged);
  }
  if (!(first.length > 0.0) || !(second.length > 0.0)) {
    biarc.pieces[0] = first.length > 0.0 ? first : second;
    biarc.count = 1;
    return true;
  }
  biarc.pieces = {first, second};
  biarc.count = 2;
  return true;
}

bool MergePieces(const ArcPiece& first, const ArcPiece& second, double slack, ArcPiece& merged) {
  if (first.straight() != second.straight()) return false;
  if (first.straight()) {
    // One line, the same way: the second continues along the first.
    const Vec2 along = first.EndTangent();
    const Vec2 next = second.StartTangent();
    const Vec2 whole = second.end - first.start;
    const double wholeLength = whole.Length();
    if (!(along.Dot(next) > 0.0) || !(wholeLength > 0.0)) return false;
    if (std::fabs(along.Cross(next)) > kStraightAngle) return false;
    if (std::fabs(along.Cross(whole / wholeLength)) > kStraightAngle) return false;
    merged = ArcPiece{};
    merged.start = first.start;
    merged.end = second.end;
    merged.length = wholeLength;
    return true;
  }
  if ((first.sweep > 0.0) != (second.sweep > 0.0)) return false;
  if (std::fabs(first.sweep + second.sweep) > kPi + kSweepSlack) return false;
  if (!(Distance(first.centre, second.centre) <= slack) ||
      !(std::fabs(first.radius - second.radius) <= slack)) {
    return false;
  }
  merged = ArcFromTangent(first.start, first.StartTangent(), second.end);
  // The merged arc must still be one arc of that turn, not a straight piece
  // or the long way round.
  return !merged.straight() && (merged.sweep > 0.0) == (first.sweep > 0.0) &&
         std::fabs(merged.sweep) <= kPi + kSweepSlack && FinitePiece(merged);
}

}  // namespace tessarin
