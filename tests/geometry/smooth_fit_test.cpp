// SPDX-License-Identifier: MIT
// The smooth fit: its curve evaluation against the three-point fit's, one
// arc for a circular piece, lines for straight ones, corners kept, and on
// random curves of every kind a chain that is tangent-continuous wherever
// the curve is and stays within the limit both ways by an independent dense
// check; stopping.
#include "smooth_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <vector>

#include "curves.h"
#include "fit_harness.h"
#include "nurbs.h"
#include "random_curves.h"

namespace tessarin {
namespace {

using testing::Fit;
using testing::FitOutcome;
using testing::FitRequest;
using testing::kDegree;
using testing::SplineOf;

FitRequest Smooth(double maxunits = 1.0, double maxpercent = 100.0) {
  FitRequest request;
  request.settings.method = FitMethod::kSmooth;
  request.settings.maxunits = maxunits;
  request.settings.maxpercent = maxpercent;
  return request;
}

// The curve point of the three-point fit's evaluation (the Cox-de Boor
// sum), which shares no code with the smooth fit's de Boor scheme.
Vec2 ReferencePoint(const WorkingCurve& curve, double t) {
  const int32_t n = static_cast<int32_t>(curve.controls.size());
  return CurvePoint(curve.knots, n - 1, curve.degree + 1, t, curve.controls).xy();
}

// Points along a fitted arc at most h apart, from its end points and bulge
// alone: the circle that the polyline's reader draws.
void AddArcPoints(const Arc& arc, double h, std::vector<Vec2>& points) {
  const Vec2 a = arc.start(), b = arc.end();
  const double chord = Distance(a, b);
  if (arc.bulge == 0.0) {
    const int steps = std::max(1, static_cast<int>(std::ceil(chord / h)));
    for (int i = 0; i <= steps; ++i) points.push_back(a + (b - a) * (double(i) / steps));
    return;
  }
  const double angle = 4.0 * std::atan(arc.bulge);  // included angle, signed
  const double radius = chord / (2.0 * std::sin(std::fabs(angle) / 2.0));
  const Vec2 middle = (a + b) * 0.5;
  const Vec2 normal = Vec2{-(b - a).y, (b - a).x} / chord;  // left of the chord
  // A positive bulge turns counter-clockwise: the centre lies left of the chord.
  const double offset = radius * std::cos(angle / 2.0) * (arc.bulge > 0 ? 1.0 : -1.0);
  const Vec2 centre = middle + normal * offset;
  const double from = std::atan2(a.y - centre.y, a.x - centre.x);
  const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(angle) * radius / h)));
  for (int i = 0; i <= steps; ++i) {
    const double t = from + angle * i / steps;
    points.push_back(centre + Vec2{radius * std::cos(t), radius * std::sin(t)});
  }
}

// Samples of the curve's domain, every knot span at most h apart.
std::vector<Vec2> CurveSamples(const WorkingCurve& curve, double h) {
  const size_t n = curve.controls.size();
  const double lo = curve.knots[static_cast<size_t>(curve.degree)], hi = curve.knots[n];
  std::vector<Vec2> points;
  for (size_t s = static_cast<size_t>(curve.degree); s < n; ++s) {
    const double from = curve.knots[s], to = curve.knots[s + 1];
    if (!(to > from)) continue;
    double length = 0.0;
    for (int i = 0; i < 64; ++i) {
      length += Distance(ReferencePoint(curve, from + (to - from) * i / 64),
                         ReferencePoint(curve, from + (to - from) * (i + 1) / 64 -
                                                   (i == 63 && to == hi ? (to - from) * 1e-9 : 0)));
    }
    const int steps = 4 * std::max(1, static_cast<int>(std::ceil(length / h)));
    for (int i = 0; i < steps; ++i)
      points.push_back(ReferencePoint(curve, from + (to - from) * i / steps));
  }
  points.push_back(ReferencePoint(curve, hi - (hi - lo) * 1e-12));
  return points;
}

// How many of `from` lie farther than r from every point of `to` (a grid of
// cells of size r over `to`).
size_t FartherThan(const std::vector<Vec2>& from, const std::vector<Vec2>& to, double r) {
  std::map<std::pair<int64_t, int64_t>, std::vector<Vec2>> cells;
  const auto cell = [r](double v) { return static_cast<int64_t>(std::floor(v / r)); };
  for (const Vec2 p : to) cells[{cell(p.x), cell(p.y)}].push_back(p);
  size_t farther = 0;
  for (const Vec2 p : from) {
    bool near = false;
    for (int64_t dx = -1; dx <= 1 && !near; ++dx) {
      for (int64_t dy = -1; dy <= 1 && !near; ++dy) {
        const auto found = cells.find({cell(p.x) + dx, cell(p.y) + dy});
        if (found == cells.end()) continue;
        for (const Vec2 q : found->second) {
          if (Distance(p, q) <= r) {
            near = true;
            break;
          }
        }
      }
    }
    farther += !near;
  }
  return farther;
}

// Unit tangents of a fitted arc at its start and end, from its bulge.
std::pair<Vec2, Vec2> EndTangents(const Arc& arc) {
  const Vec2 chord = arc.end() - arc.start();
  const Vec2 d = chord / chord.Length();
  const double half = 2.0 * std::atan(arc.bulge);
  const auto turn = [d](double a) {
    return Vec2{d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a)};
  };
  return {turn(-half), turn(half)};
}

double AngleBetween(Vec2 u, Vec2 v) { return std::atan2(std::fabs(u.Cross(v)), u.Dot(v)); }

TEST(SmoothCurve, PointsMatchTheThreePointEvaluationAndDerivativesTheirDifferences) {
  std::mt19937_64 random(11);
  const testing::KnotKind kinds[] = {testing::KnotKind::kClamped, testing::KnotKind::kUnclamped,
                                     testing::KnotKind::kPeriodic, testing::KnotKind::kRepeated};
  for (const int degree : {1, 2, 3, 5}) {
    for (const testing::KnotKind kind : kinds) {
      for (const bool rational : {false, true}) {
        const testing::RandomCurve made =
            testing::MakeRandomCurve(random, degree, degree + 6, kind, rational, 10.0);
        SCOPED_TRACE(made.name);
        SmoothCurve curve;
        ASSERT_TRUE(curve.Reset(made.curve));
        for (size_t s = 0; s < curve.spans().size(); ++s) {
          const KnotSpan& span = curve.spans()[s];
          for (const double share : {0.0, 0.3, 0.77}) {
            const double t = span.from + (span.to - span.from) * share;
            const PointDerivative at = curve.Evaluate(t, s);
            const Vec2 expected = ReferencePoint(made.curve, t);
            EXPECT_NEAR(at.point.x, expected.x, 1e-9 * (1 + std::fabs(expected.x)));
            EXPECT_NEAR(at.point.y, expected.y, 1e-9 * (1 + std::fabs(expected.y)));
            const double step = (span.to - span.from) * 1e-6;
            const Vec2 difference =
                (curve.Evaluate(t + step, s).point - curve.Evaluate(t - step, s).point) /
                (2 * step);
            EXPECT_NEAR(at.derivative.x, difference.x, 1e-5 * (1 + difference.Length()));
            EXPECT_NEAR(at.derivative.y, difference.y, 1e-5 * (1 + difference.Length()));
          }
        }
      }
    }
  }
}

TEST(SmoothCurve, StretchesBreakAtCornersOnly) {
  struct Row {
    const char* name;
    WorkingCurve curve;
    size_t stretches;
  };
  // A quadratic whose middle knot is doubled (the degree) with a corner
  // there, and the same knot doubled where the curve stays smooth.
  WorkingCurve corner;
  corner.degree = 2;
  corner.controls = {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 0, 0, 1}, {3, 1, 0, 1}, {4, 0, 0, 1}};
  corner.knots = {0, 0, 0, 1, 1, 2, 2, 2};
  WorkingCurve tangent = corner;
  tangent.controls[3] = {3, -1, 0, 1};  // (1,1) (2,0) (3,-1) in a line
  WorkingCurve polygon;                 // degree 1: a corner at every interior knot
  polygon.degree = 1;
  polygon.controls = {{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {2, 1, 0, 1}};
  polygon.knots = {0, 0, 1, 2, 3, 3};
  WorkingCurve still = testing::WavyCubic();  // a span where it stands still
  still.controls = {{0, 0, 0, 1}, {1, 1, 0, 1}, {1, 1, 0, 1}, {1, 1, 0, 1},
                    {1, 1, 0, 1}, {2, 0, 0, 1}, {3, 1, 0, 1}};
  const Row rows[] = {
      {"smooth cubic", testing::WavyCubic(), 1},  {"corner at a double knot", corner, 2},
      {"double knot, smooth there", tangent, 2},  {"polygon", polygon, 3},
      {"standing still in the middle", still, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SmoothCurve curve;
    ASSERT_TRUE(curve.Reset(row.curve));
    EXPECT_EQ(curve.stretches().size(), row.stretches);
  }
}

TEST(SmoothFit, CircularPieceIsOneArc) {
  const double tan20 = std::tan(20 * kDegree);
  for (const auto& [from, to, bulge] :
       {std::tuple{20.0, 100.0, tan20}, std::tuple{200.0, 120.0, -tan20},
        std::tuple{140.0, 220.0, tan20}}) {
    SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
    const FitOutcome fit = Fit(SplineOf(testing::CircularArc(from, to)), Smooth(0.01));
    ASSERT_EQ(fit.arcs.size(), 1u);
    const Arc& arc = fit.arcs[0].arc;
    EXPECT_NEAR(arc.bulge, bulge, 1e-12);
    EXPECT_NEAR(arc.arcradius, 10.0, 1e-9);
    EXPECT_NEAR(Distance(arc.centre(), Vec2{0, 0}), 0.0, 1e-9);
    EXPECT_NEAR(arc.x1, 10 * std::cos(from * kDegree), 1e-12);
    EXPECT_NEAR(arc.y3, 10 * std::sin(to * kDegree), 1e-12);
  }
}

TEST(SmoothFit, QuartersOfACircleMergeIntoHalves) {
  // The rational quadratic circle of four quarters, its knots doubled at
  // every quarter: corners by multiplicity, yet one circle throughout.
  const double w = std::sqrt(0.5);
  WorkingCurve circle;
  circle.degree = 2;
  circle.controls = {{10, 0, 0, 1},   {10, 10, 0, w},  {0, 10, 0, 1},
                     {-10, 10, 0, w}, {-10, 0, 0, 1},  {-10, -10, 0, w},
                     {0, -10, 0, 1},  {10, -10, 0, w}, {10, 0, 0, 1}};
  circle.knots = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4};
  const FitOutcome fit = Fit(SplineOf(circle), Smooth(0.001));
  ASSERT_EQ(fit.arcs.size(), 2u);
  for (const FittedArc& arc : fit.arcs) {
    EXPECT_NEAR(std::fabs(arc.arc.bulge), 1.0, 1e-9);  // half circles
    EXPECT_NEAR(arc.arc.arcradius, 10.0, 1e-9);
  }
}

TEST(SmoothFit, StraightCubicIsOneLineToItsVeryEnd) {
  WorkingCurve line;
  line.degree = 3;
  line.controls = {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 2, 0, 1}, {3, 3, 0, 1}};
  line.knots = {0, 0, 0, 0, 1, 1, 1, 1};
  const FitOutcome fit = Fit(SplineOf(line), Smooth(0.01));
  ASSERT_EQ(fit.arcs.size(), 1u);
  EXPECT_EQ(fit.arcs[0].arc.bulge, 0.0);
  EXPECT_EQ(fit.arcs[0].arc.x1, 0.0);
  EXPECT_EQ(fit.arcs[0].arc.x3, 3.0);
  EXPECT_EQ(fit.arcs[0].arc.y3, 3.0);
}

TEST(SmoothFit, CornerIsAJunctionWithTheCurvesOwnTurn) {
  WorkingCurve corner;
  corner.degree = 2;
  corner.controls = {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 0, 0, 1}, {3, 1, 0, 1}, {4, 0, 0, 1}};
  corner.knots = {0, 0, 0, 1, 1, 2, 2, 2};
  const FitOutcome fit = Fit(SplineOf(corner), Smooth(0.01));
  int corners = 0;
  for (size_t i = 0; i + 1 < fit.arcs.size(); ++i) {
    const Arc& a = fit.arcs[i].arc;
    const Arc& b = fit.arcs[i + 1].arc;
    const double kink = AngleBetween(EndTangents(a).second, EndTangents(b).first);
    if (a.x3 == 2.0 && a.y3 == 0.0) {
      ++corners;
      // From (1,1)-(2,0) to (2,0)-(3,1): 90 degrees.
      EXPECT_NEAR(kink, 90 * kDegree, 1e-9);
    } else {
      EXPECT_LT(kink, 1e-7);
    }
  }
  EXPECT_EQ(corners, 1);
}

// Random curves of every kind at three limits: the chain is continuous,
// tangent-continuous except at the curve's corners, and within the limit of
// the curve both ways by the reference evaluation.
TEST(SmoothFit, RandomCurvesKeepTheLimitBothWaysAndTheirTangents) {
  std::mt19937_64 random(23);
  const testing::KnotKind kinds[] = {testing::KnotKind::kClamped, testing::KnotKind::kUnclamped,
                                     testing::KnotKind::kPeriodic, testing::KnotKind::kRepeated};
  int curves = 0;
  for (const double limit : {1.0, 0.1, 0.01}) {
    for (const int degree : {2, 3, 4}) {
      for (const testing::KnotKind kind : kinds) {
        const testing::RandomCurve made =
            testing::MakeRandomCurve(random, degree, 8, kind, random() % 2 == 0, 5.0);
        SCOPED_TRACE(made.name + ", limit " + std::to_string(limit));
        const auto& knots = made.curve.knots;
        if (!(knots[static_cast<size_t>(degree)] < knots[made.curve.controls.size()])) continue;
        const FitOutcome fit = Fit(SplineOf(made.curve), Smooth(limit));
        ASSERT_FALSE(fit.arcs.empty());
        // Corners: where knots repeat degree times.
        std::vector<Vec2> corners;
        for (size_t s = static_cast<size_t>(degree) + 1; s < made.curve.controls.size(); ++s) {
          const auto& k = made.curve.knots;
          if (std::count(k.begin(), k.end(), k[s]) >= degree && k[s] > k[s - 1]) {
            corners.push_back(ReferencePoint(made.curve, k[s]));
          }
        }
        for (size_t i = 0; i + 1 < fit.arcs.size(); ++i) {
          const Arc& a = fit.arcs[i].arc;
          const Arc& b = fit.arcs[i + 1].arc;
          ASSERT_EQ(a.x3, b.x1);
          ASSERT_EQ(a.y3, b.y1);
          const bool atCorner = std::any_of(corners.begin(), corners.end(), [&](Vec2 c) {
            return Distance(c, b.start()) < 1e-9 * (1 + c.Length());
          });
          if (!atCorner) {
            EXPECT_LT(AngleBetween(EndTangents(a).second, EndTangents(b).first), 1e-6)
                << "junction " << i;
          }
        }
        const double h = limit / 20.0;
        std::vector<Vec2> arcs;
        for (const FittedArc& arc : fit.arcs) AddArcPoints(arc.arc, h, arcs);
        const std::vector<Vec2> samples = CurveSamples(made.curve, h);
        EXPECT_EQ(FartherThan(samples, arcs, limit + h), 0u);
        EXPECT_EQ(FartherThan(arcs, samples, limit + h), 0u);
        ++curves;
      }
    }
  }
  EXPECT_GE(curves, 30);  // the others drew knots without a domain
}

TEST(SmoothFit, DegenerateCurvesEndWithFiniteArcs) {
  struct Row {
    const char* name;
    WorkingCurve curve;
    double maxunits;
    size_t most;     // arcs at most
    bool connected;  // every arc starts where the one before ends
  };
  const auto curve = [](int degree, std::vector<Tmypoi> controls, std::vector<double> knots) {
    return WorkingCurve{std::move(controls), degree, std::move(knots)};
  };
  const Tmypoi p{1, 1, 0, 1};
  WorkingCurve doubled = testing::WavyCubic();
  doubled.knots = {0, 0, 0, 0, 1, 1, 3, 4, 4, 4, 4};  // a span of length 0
  const Row rows[] = {
      {"all control points equal", curve(3, {p, p, p, p, p}, {0, 0, 0, 0, 1, 2, 2, 2, 2}), 0.01, 0,
       true},
      {"a cusp", curve(3, {{0, 0}, {1, 1}, {0, 1}, {1, 0}}, {0, 0, 0, 0, 1, 1, 1, 1}), 0.01, 200,
       true},
      {"a loop", curve(3, {{0, 0}, {4, 3}, {-1, 3}, {3, 0}}, {0, 0, 0, 0, 1, 1, 1, 1}), 0.01, 200,
       true},
      {"a span of length 0", doubled, 0.01, 200, true},
      {"a jump: a knot repeated degree + 1 times",
       curve(3, {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {5, 5}, {6, 6}, {7, 6}, {8, 5}},
             {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2}),
       0.01, 200, false},
      {"back and forth along a line", curve(2, {{0, 0}, {2, 0}, {1, 0}}, {0, 0, 0, 1, 1, 1}), 0.01,
       200, true},
      {"maxunits 0: every stretch cut to the smallest step", testing::WavyCubic(), 0.0,
       4 * 1024 * 2, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const FitOutcome fit = Fit(SplineOf(row.curve), Smooth(row.maxunits));
    EXPECT_EQ(fit.arcs.size(), static_cast<size_t>(fit.count));
    EXPECT_LE(fit.arcs.size(), row.most);
    for (size_t i = 0; i < fit.arcs.size(); ++i) {
      const Arc& arc = fit.arcs[i].arc;
      for (const double v : {arc.x1, arc.y1, arc.x3, arc.y3, arc.bulge, arc.arcradius,
                             fit.arcs[i].deviation, fit.arcs[i].percent}) {
        ASSERT_TRUE(std::isfinite(v)) << "arc " << i;
      }
      if (row.connected && i > 0) {
        EXPECT_EQ(fit.arcs[i - 1].arc.x3, arc.x1) << i;
        EXPECT_EQ(fit.arcs[i - 1].arc.y3, arc.y1) << i;
      }
    }
    EXPECT_TRUE(std::isfinite(fit.minima.minpercent) && std::isfinite(fit.minima.mindeviation));
  }
}

TEST(SmoothFit, StopEndsTheFitAtOnce) {
  const testing::TestSpline spline = SplineOf(testing::WavyCubic());
  const FitOutcome whole = Fit(spline, Smooth(0.001));
  ASSERT_GT(whole.pumps, 10);
  FitRequest request = Smooth(0.001);
  request.stopAtPump = 10;
  const FitOutcome stopped = Fit(spline, request);
  EXPECT_EQ(stopped.pumps, 10);
  ASSERT_LT(stopped.arcs.size(), whole.arcs.size());
  for (size_t i = 0; i < stopped.arcs.size(); ++i) {
    EXPECT_TRUE(testing::SameBits(stopped.arcs[i], whole.arcs[i])) << "arc " << i;
  }
}

}  // namespace
}  // namespace tessarin
