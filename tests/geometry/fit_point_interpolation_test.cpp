// SPDX-License-Identifier: MIT
// The cubic through the fit points: it passes every fit point with the end
// tangents asked for, takes the parameters of a stored knot vector, and
// handles the sets that give a line or no curve. (The control points
// against ezdxf's are checked by the engine's tests, through whole DXF
// files.)
#include "fit_point_interpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "nurbs.h"

namespace tessarin {
namespace {

const std::vector<Tmypoi> kWave = {{0, 0, 0, 1},  {2, 3, 0, 1},  {5, 2, 1, 1},
                                   {7, -1, 1, 1}, {11, 0, 2, 1}, {12, 4, 2, 1}};

double Largest(const std::vector<Tmypoi>& points) {
  double largest = 1.0;
  for (const Tmypoi& p : points) {
    largest = std::max({largest, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
  }
  return largest;
}

// The point at u, by the plain Cox-de Boor sum; the end of the domain is
// taken as the last control point (a clamped curve ends there).
Tmypoi At(const WorkingCurve& curve, double u) {
  if (u == curve.knots.back()) return curve.controls.back();
  return CurvePoint(curve.knots, static_cast<int32_t>(curve.controls.size()) - 1, 4, u,
                    curve.controls);
}

void ExpectNear(const Tmypoi& a, const Tmypoi& b, double tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// The direction of the derivative at each end: P1 - P0 and Pn+2 - Pn+1.
std::pair<Tmypoi, Tmypoi> EndDirections(const WorkingCurve& curve) {
  const auto& c = curve.controls;
  const size_t m = c.size();
  return {{c[1].x - c[0].x, c[1].y - c[0].y, c[1].z - c[0].z, 0},
          {c[m - 1].x - c[m - 2].x, c[m - 1].y - c[m - 2].y, c[m - 1].z - c[m - 2].z, 0}};
}

// |a x b| / (|a| |b|): 0 for parallel vectors.
double Sine(const Tmypoi& a, const Tmypoi& b) {
  const double x = a.y * b.z - a.z * b.y, y = a.z * b.x - a.x * b.z, z = a.x * b.y - a.y * b.x;
  return std::sqrt(x * x + y * y + z * z) / (std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z) *
                                             std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z));
}

TEST(InterpolateFitPoints, PassesEveryFitPointWithTheTangentsAskedFor) {
  struct Row {
    const char* name;
    std::optional<Tmypoi> start, end;
  };
  const Row rows[] = {
      {"estimated tangents", std::nullopt, std::nullopt},
      {"stored tangents", Tmypoi{0, 1, 0, 1}, Tmypoi{1, 1, 1, 1}},
      {"start tangent only", Tmypoi{-1, 2, 0, 1}, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::optional<WorkingCurve> curve = InterpolateFitPoints(kWave, row.start, row.end);
    ASSERT_TRUE(curve.has_value());
    // n fit points give n + 2 control points and n + 6 knots.
    ASSERT_EQ(curve->controls.size(), kWave.size() + 2);
    ASSERT_EQ(curve->knots.size(), kWave.size() + 6);
    EXPECT_EQ(curve->degree, 3);
    for (size_t k = 0; k < kWave.size(); ++k) {
      SCOPED_TRACE(k);
      ExpectNear(At(*curve, curve->knots[k + 3]), kWave[k], 1e-12 * Largest(kWave));
    }
    const auto [first, last] = EndDirections(*curve);
    if (row.start) {
      EXPECT_LT(Sine(first, *row.start), 1e-12);
    }
    if (row.end) {
      EXPECT_LT(Sine(last, *row.end), 1e-12);
    }
  }
}

TEST(InterpolateFitPoints, TakesTheParametersOfAStoredKnotVector) {
  const std::optional<WorkingCurve> natural = InterpolateFitPoints(kWave, {}, {});
  ASSERT_TRUE(natural.has_value());
  // The natural knots scaled and moved: the same curve, parametrised anew.
  std::vector<double> scaled;
  for (const double u : natural->knots) scaled.push_back(40.0 + 7.0 * u);
  const std::optional<WorkingCurve> same = InterpolateFitPoints(kWave, {}, {}, scaled);
  ASSERT_TRUE(same.has_value());
  EXPECT_EQ(same->knots, scaled);
  for (size_t i = 0; i < same->controls.size(); ++i) {
    ExpectNear(same->controls[i], natural->controls[i], 1e-12 * Largest(kWave));
  }
  // Uniform parameters: another curve, through the fit points at them.
  const std::vector<double> uniform = {0, 0, 0, 0, 1, 2, 3, 4, 5, 5, 5, 5};
  const std::optional<WorkingCurve> other = InterpolateFitPoints(kWave, {}, {}, uniform);
  ASSERT_TRUE(other.has_value());
  EXPECT_EQ(other->knots, uniform);
  for (size_t k = 0; k < kWave.size(); ++k) {
    ExpectNear(At(*other, uniform[k + 3]), kWave[k], 1e-12 * Largest(kWave));
  }
  EXPECT_GT(std::fabs(other->controls[2].x - natural->controls[2].x), 1e-3);
  // A vector that is no full one for these fit points is passed over.
  const std::vector<std::vector<double>> unusable = {
      {0, 0, 0, 0, 1, 2, 3, 4, 5, 5, 5},       // one short
      {0, 0, 0, 1, 1, 2, 3, 4, 5, 5, 5, 5},    // not clamped
      {0, 0, 0, 0, 1, 2, 2, 4, 5, 5, 5, 5},    // two fit points, one parameter
      {0, 0, 0, 0, 1, 2, NAN, 4, 5, 5, 5, 5},  // not a number
      {0, 0, 0, 0, 1, 3, 2, 4, 5, 5, 5, 5},    // falling
  };
  for (const std::vector<double>& knots : unusable) {
    const std::optional<WorkingCurve> passed = InterpolateFitPoints(kWave, {}, {}, knots);
    ASSERT_TRUE(passed.has_value());
    EXPECT_EQ(passed->knots, natural->knots);
  }
}

TEST(InterpolateFitPoints, LinesAndSetsWithoutACurve) {
  // Two points: the straight line, evenly parametrised; also a set on one
  // line, whose tangent estimate has nothing to weigh.
  const std::vector<std::vector<Tmypoi>> lines = {
      {{1, 2, 0, 1}, {7, -1, 0, 1}},
      {{0, 5, 0, 1}, {1, 5, 0, 1}, {3, 5, 0, 1}, {7, 5, 0, 1}},
  };
  for (const std::vector<Tmypoi>& fit : lines) {
    SCOPED_TRACE(fit.size());
    const std::optional<WorkingCurve> curve = InterpolateFitPoints(fit, {}, {});
    ASSERT_TRUE(curve.has_value());
    const Tmypoi& a = fit.front();
    const Tmypoi& b = fit.back();
    for (const Tmypoi& p : curve->controls) {
      // On the line through the first and last fit point.
      EXPECT_NEAR((p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x), 0.0, 1e-12);
    }
    if (fit.size() == 2) {
      ExpectNear(curve->controls[1], {3, 1, 0, 1}, 1e-12);
      ExpectNear(curve->controls[2], {5, 0, 0, 1}, 1e-12);
    }
  }
  // A repeated point counts once.
  std::vector<Tmypoi> repeated = kWave;
  repeated.insert(repeated.begin() + 2, kWave[2]);
  const std::optional<WorkingCurve> once = InterpolateFitPoints(repeated, {}, {});
  const std::optional<WorkingCurve> plain = InterpolateFitPoints(kWave, {}, {});
  ASSERT_TRUE(once && plain);
  EXPECT_EQ(once->knots, plain->knots);
  // No curve: no point, one point, one point repeated, nothing finite.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<std::vector<Tmypoi>> none = {
      {}, {{1, 1, 0, 1}}, {{1, 1, 0, 1}, {1, 1, 0, 1}}, {{nan, 1, 0, 1}, {2, nan, 0, 1}}};
  for (const std::vector<Tmypoi>& fit : none) {
    EXPECT_FALSE(InterpolateFitPoints(fit, {}, {}).has_value()) << fit.size();
  }
  // A zero tangent is no tangent: the estimate stands in.
  const std::optional<WorkingCurve> zero =
      InterpolateFitPoints(kWave, Tmypoi{0, 0, 0, 1}, Tmypoi{0, 0, 0, 1});
  ASSERT_TRUE(zero.has_value());
  EXPECT_EQ(zero->controls[1].x, plain->controls[1].x);
}

}  // namespace
}  // namespace tessarin
