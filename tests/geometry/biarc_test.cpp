// SPDX-License-Identifier: MIT
// Biarcs: tangent to both end tangents and to each other for every joint
// ratio, one arc where the tangents are symmetric, refusals; distances to an
// arc against a dense sampling of it; merging arcs of one circle.
#include "biarc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "curves.h"

namespace tessarin {
namespace {

using testing::kDegree;

Vec2 Direction(double degrees) {
  return Vec2{std::cos(degrees * kDegree), std::sin(degrees * kDegree)};
}

// The angle between two unit vectors, radians.
double AngleBetween(Vec2 u, Vec2 v) { return std::atan2(std::fabs(u.Cross(v)), u.Dot(v)); }

// A point on the piece, `share` of the way along it.
Vec2 PointOn(const ArcPiece& piece, double share) {
  if (piece.straight()) return piece.start + (piece.end - piece.start) * share;
  const Vec2 r = piece.start - piece.centre;
  const double a = piece.sweep * share;
  return piece.centre +
         Vec2{r.x * std::cos(a) - r.y * std::sin(a), r.x * std::sin(a) + r.y * std::cos(a)};
}

TEST(Biarc, MeetsBothTangentsAndItselfForEveryRatio) {
  struct Row {
    const char* name;
    Vec2 p1;
    double t0, t1;  // directions in degrees
    size_t pieces;  // with equal tangent lengths
  };
  const Row rows[] = {
      {"C-shape", {10, 0}, 40, -30, 2},
      {"S-shape", {10, 0}, 30, 30, 2},
      {"symmetric: one arc", {10, 0}, 35, -35, 1},
      {"along the chord: one line", {10, 0}, 0, 0, 1},
      {"steep C-shape", {3, 4}, 120, -60, 2},
      {"nearly parallel tangents", {10, 1}, 5.7, 5.8, 2},
  };
  const Vec2 p0{0, 0};
  for (const Row& row : rows) {
    for (const double ratio : {1.0, 0.05, 0.4, 3.0, 20.0}) {
      SCOPED_TRACE(std::string(row.name) + ", ratio " + std::to_string(ratio));
      Biarc biarc;
      ASSERT_TRUE(MakeBiarc(p0, Direction(row.t0), row.p1, Direction(row.t1), biarc, ratio));
      if (ratio == 1.0) {
        EXPECT_EQ(biarc.count, row.pieces);
      }
      const ArcPiece& first = biarc.pieces[0];
      const ArcPiece& last = biarc.pieces[biarc.count - 1];
      EXPECT_EQ(first.start.x, p0.x);
      EXPECT_EQ(first.start.y, p0.y);
      EXPECT_EQ(last.end.x, row.p1.x);
      EXPECT_EQ(last.end.y, row.p1.y);
      EXPECT_LT(AngleBetween(first.StartTangent(), Direction(row.t0)), 1e-9);
      EXPECT_LT(AngleBetween(last.EndTangent(), Direction(row.t1)), 1e-9);
      if (biarc.count == 2) {
        EXPECT_EQ(first.end.x, biarc.pieces[1].start.x);
        EXPECT_EQ(first.end.y, biarc.pieces[1].start.y);
        EXPECT_LT(AngleBetween(first.EndTangent(), biarc.pieces[1].StartTangent()), 1e-9);
      }
      for (size_t i = 0; i < biarc.count; ++i) {
        // Each piece is what its bulge says: a point halfway along lies on
        // the circle of the bulge through its ends.
        const ArcPiece& piece = biarc.pieces[i];
        const Arc arc = piece.ToArc();
        EXPECT_NEAR(arc.bulge, std::tan(piece.sweep / 4.0), 1e-15);
        EXPECT_LE(std::fabs(piece.sweep), std::numbers::pi + 1e-12);
        if (!piece.straight()) {
          EXPECT_NEAR(Distance(PointOn(piece, 0.5), piece.centre), piece.radius,
                      1e-9 * piece.radius);
          EXPECT_NEAR(Distance(piece.end, piece.centre), piece.radius, 1e-9 * piece.radius);
        }
      }
    }
  }
}

TEST(Biarc, RefusesWhereThereIsNone) {
  Biarc biarc;
  // Equal points.
  EXPECT_FALSE(MakeBiarc({1, 1}, Direction(0), {1, 1}, Direction(90), biarc));
  // Both tangents pointing back along the chord.
  EXPECT_FALSE(MakeBiarc({0, 0}, Direction(180), {10, 0}, Direction(180), biarc));
  // No positive ratio.
  EXPECT_FALSE(MakeBiarc({0, 0}, Direction(30), {10, 0}, Direction(-30), biarc, 0.0));
  // Not a number.
  EXPECT_FALSE(MakeBiarc({0, 0}, Direction(30), {NAN, 0}, Direction(-30), biarc));
}

TEST(Biarc, DistanceAndPositionMatchADenseSampling) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> coordinate(-20.0, 20.0);
  const ArcPiece pieces[] = {
      ArcFromTangent({0, 0}, Direction(50), {8, 0}),   // clockwise, 100 degrees
      ArcFromTangent({0, 0}, Direction(-80), {3, 0}),  // counter-clockwise, 160 degrees
      ArcFromTangent({1, 2}, Direction(20), {9, 5}),   // about 1 degree: a large radius
      ArcFromTangent({0, 0}, Direction(0), {5, 0}),    // straight
      ArcFromTangent({-3, 1}, Direction(90), {3, 1}),  // half circle
  };
  for (size_t p = 0; p < std::size(pieces); ++p) {
    SCOPED_TRACE("piece " + std::to_string(p));
    const ArcPiece& piece = pieces[p];
    constexpr int kDense = 20000;
    for (int q = 0; q < 200; ++q) {
      const Vec2 point{coordinate(random), coordinate(random)};
      double best = INFINITY, along = 0.0;
      for (int i = 0; i <= kDense; ++i) {
        const double d = Distance(point, PointOn(piece, static_cast<double>(i) / kDense));
        if (d < best) {
          best = d;
          along = piece.length * i / kDense;
        }
      }
      const double step = piece.length / kDense;
      const Nearest nearest = NearestOnPiece(piece, point);
      EXPECT_NEAR(nearest.distance, best, step);
      EXPECT_NEAR(DistanceToPiece(piece, point), nearest.distance, 1e-12);
      // Where the nearest point is unique, the position is where it is.
      if (best > 1e-6 && Distance(point, piece.centre) > 1e-3) {
        EXPECT_NEAR(nearest.along, along, 2 * step + 1e-9 * piece.length);
      }
    }
  }
}

TEST(Biarc, MergesOnlyPiecesOfOneCircleAndWay) {
  const ArcPiece whole = ArcFromTangent({10, 0}, Direction(90), {0, 10});  // a quarter, ccw
  const Vec2 middle{10 * std::cos(45 * kDegree), 10 * std::sin(45 * kDegree)};
  const ArcPiece first = ArcFromTangent({10, 0}, Direction(90), middle);
  const ArcPiece second = ArcFromTangent(middle, first.EndTangent(), {0, 10});
  ArcPiece merged;
  ASSERT_TRUE(MergePieces(first, second, 1e-9, merged));
  EXPECT_NEAR(merged.sweep, whole.sweep, 1e-12);
  EXPECT_NEAR(merged.radius, 10.0, 1e-12);
  EXPECT_EQ(merged.end.x, second.end.x);

  // Another circle, the other way round, or beyond a half circle: no merge.
  const ArcPiece wider = ArcFromTangent(middle, first.EndTangent(), {-2, 12});
  EXPECT_FALSE(MergePieces(first, wider, 1e-9, merged));
  const ArcPiece back = ArcFromTangent(middle, first.EndTangent() * -1.0, {10, 0});
  EXPECT_FALSE(MergePieces(first, back, 1e-9, merged));
  const ArcPiece beyond = ArcFromTangent({0, 10}, Direction(180), {-10, 0});
  const ArcPiece furthest = ArcFromTangent({-10, 0}, Direction(270), {0, -10});
  ArcPiece half;
  ASSERT_TRUE(MergePieces(whole, beyond, 1e-9, half));
  EXPECT_NEAR(std::fabs(half.sweep), std::numbers::pi, 1e-12);
  EXPECT_FALSE(MergePieces(half, furthest, 1e-9, merged));

  // Lines merge where the second goes on along the first.
  const ArcPiece line1 = ArcFromTangent({0, 0}, Direction(0), {1, 0});
  const ArcPiece line2 = ArcFromTangent({1, 0}, Direction(0), {3, 0});
  ASSERT_TRUE(MergePieces(line1, line2, 0.0, merged));
  EXPECT_TRUE(merged.straight());
  EXPECT_EQ(merged.length, 3.0);
  const Vec2 aside{2, 0.35};
  const ArcPiece bent = ArcFromTangent({1, 0}, aside / aside.Length(), {3, 0.35});
  ASSERT_TRUE(bent.straight());
  EXPECT_FALSE(MergePieces(line1, bent, 0.0, merged));
}

}  // namespace
}  // namespace tessarin
