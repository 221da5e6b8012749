// SPDX-License-Identifier: MIT
// De Boor's algorithm with the first derivative, one-sided tangents, and
// the first pass over the knot spans that finds the corners and measures
// how far each span runs and turns.
#include "smooth_curve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessarin {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Steps of the first pass over a knot span of degree 2 or more.
constexpr int kSpanSteps = 12;
// Lengths and derivatives below this fraction of the control polygon's size
// count as standing still.
constexpr double kStill = 1e-12;
// One-sided tangents further apart than this (radians) make a corner.
constexpr double kCornerAngle = 1e-7;

// The angle between two vectors, 0 to pi; 0 when one of them is zero.
double AngleBetween(Vec2 u, Vec2 v) { return std::atan2(std::fabs(u.Cross(v)), u.Dot(v)); }

}  // namespace

bool SmoothCurve::Reset(const WorkingCurve& curve, const CancelToken* cancel) {
  spans_.clear();
  stretches_.clear();
  const size_t n = curve.controls.size();
  const int p = curve.degree;
  if (p < 1 || n <= static_cast<size_t>(p) ||
      curve.knots.size() != n + static_cast<size_t>(p) + 1) {
    return false;
  }
  for (size_t i = 0; i < curve.knots.size(); ++i) {
    if (!std::isfinite(curve.knots[i])) return false;
    if (i > 0 && !(curve.knots[i - 1] <= curve.knots[i])) return false;
  }
  degree_ = p;
  rational_ = false;
  knots_ = curve.knots;
  hx_.resize(n);
  hy_.resize(n);
  hw_.resize(n);
  double minX = std::numeric_limits<double>::infinity(), maxX = -minX;
  double minY = minX, maxY = -minX;
  for (size_t i = 0; i < n; ++i) {
    const Tmypoi& c = curve.controls[i];
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.weight) ||
        !(c.weight > 0.0)) {
      return false;
    }
    hx_[i] = c.x * c.weight;
    hy_[i] = c.y * c.weight;
    hw_[i] = c.weight;
    rational_ = rational_ || c.weight != curve.controls[0].weight;  // exact: equal weights cancel
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  scale_ = Distance(Vec2{minX, minY}, Vec2{maxX, maxY});
  if (!std::isfinite(scale_)) return false;
  dx_.resize(static_cast<size_t>(p) + 1);
  dy_.resize(dx_.size());
  dw_.resize(dx_.size());
  // The domain is [knots[p], knots[n]]; its spans of positive length.
  for (size_t s = static_cast<size_t>(p); s < n; ++s) {
    if (!(knots_[s] < knots_[s + 1])) continue;
    KnotSpan span;
    span.from = knots_[s];
    span.to = knots_[s + 1];
    span.knot = s;
    spans_.push_back(span);
  }
  if (spans_.empty()) return false;
  for (KnotSpan& span : spans_) {
    if (!MeasureSpan(span, cancel)) return false;
    if (!std::isfinite(span.length) || !std::isfinite(span.turning)) return false;
  }
  FindStretches();
  return true;
}

PointDerivative SmoothCurve::Evaluate(double t, size_t span) const {
  const size_t p = static_cast<size_t>(degree_);
  const size_t s = spans_[span].knot;
  const double* u = knots_.data();
  for (size_t j = 0; j <= p; ++j) {
    dx_[j] = hx_[s - p + j];
    dy_[j] = hy_[s - p + j];
    dw_[j] = hw_[s - p + j];
  }
  // Levels 1 .. p - 1 of the triangle; at level r the point j blends its
  // neighbour with alpha = (t - u[i]) / (u[i + p + 1 - r] - u[i]), i the
  // control point's index. Every denominator spans [u[s], u[s + 1]], so it is
  // positive.
  for (size_t r = 1; r < p; ++r) {
    for (size_t j = p; j >= r; --j) {
      const size_t i = s - p + j;
      const double alpha = (t - u[i]) / (u[i + p + 1 - r] - u[i]);
      dx_[j] = (1.0 - alpha) * dx_[j - 1] + alpha * dx_[j];
      dy_[j] = (1.0 - alpha) * dy_[j - 1] + alpha * dy_[j];
      dw_[j] = (1.0 - alpha) * dw_[j - 1] + alpha * dw_[j];
    }
  }
  // The last two points of level p - 1 are the blossom values f(t.., u[s])
  // and f(t.., u[s + 1]); their difference gives the derivative A' = p (d[p]
  // - d[p - 1]) / (u[s + 1] - u[s]), their blend the point.
  const double width = u[s + 1] - u[s];
  const double scale = static_cast<double>(p) / width;
  const double ax = (dx_[p] - dx_[p - 1]) * scale;
  const double ay = (dy_[p] - dy_[p - 1]) * scale;
  const double aw = (dw_[p] - dw_[p - 1]) * scale;
  const double alpha = (t - u[s]) / width;
  const double x = (1.0 - alpha) * dx_[p - 1] + alpha * dx_[p];
  const double y = (1.0 - alpha) * dy_[p - 1] + alpha * dy_[p];
  const double w = (1.0 - alpha) * dw_[p - 1] + alpha * dw_[p];
  const Vec2 point{x / w, y / w};
  return PointDerivative{point, Vec2{(ax - point.x * aw) / w, (ay - point.y * aw) / w}};
}

Vec2 SmoothCurve::Tangent(double t, size_t span, bool leaving) const {
  const KnotSpan& within = spans_[span];
  const double width = within.to - within.from;
  const PointDerivative at = Evaluate(t, span);
  const double speed = at.derivative.Length();
  if (std::isfinite(speed) && speed * width > kStill * scale_) return at.derivative / speed;
  // The curve stops at t: the direction to points a little further along.
  for (const double fraction : {1e-9, 1e-6, 1e-3, 1e-1}) {
    const double step = width * fraction;
    const Vec2 other = Evaluate(leaving ? t + step : t - step, span).point;
    const Vec2 direction = leaving ? other - at.point : at.point - other;
    const double length = direction.Length();
    if (std::isfinite(length) && length > kStill * scale_) return direction / length;
  }
  return Vec2{kNaN, kNaN};
}

size_t SmoothCurve::SpanAt(double t) const {
  const auto after =
      std::upper_bound(spans_.begin(), spans_.end(), t,
                       [](double value, const KnotSpan& s) { return value < s.from; });
  return after == spans_.begin() ? 0 : static_cast<size_t>(after - spans_.begin()) - 1;
}

bool SmoothCurve::MeasureSpan(KnotSpan& span, const CancelToken* cancel) const {
  const size_t index = static_cast<size_t>(&span - spans_.data());
  // A piece of degree 1 is straight, rational or not.
  const int steps = degree_ == 1 ? 1 : kSpanSteps;
  PointDerivative previous = Evaluate(span.from, index);
  double length = 0.0, turning = 0.0;
  for (int j = 1; j <= steps; ++j) {
    // An evaluation of a high degree is slow: the request is polled before each.
    if (CancelRequested(cancel)) return false;
    const double t = span.from + (span.to - span.from) * j / steps;
    const PointDerivative next = Evaluate(t, index);
    const Vec2 chord = next.point - previous.point;
    length += chord.Length();
    // The turn from the tangent to the chord and on to the next tangent
    // also sees a wiggle between two parallel tangents.
    turning += AngleBetween(previous.derivative, chord) + AngleBetween(chord, next.derivative);
    previous = next;
  }
  span.length = length;
  span.turning = turning;
  return true;
}

void SmoothCurve::FindStretches() {
  const double still = kStill * scale_;
  bool open = false;
  SmoothStretch stretch;
  for (size_t i = 0; i < spans_.size(); ++i) {
    // The curve stands still along this span: no chain runs through it.
    if (!(spans_[i].length > still)) {
      if (open) stretches_.push_back(stretch);
      open = false;
      continue;
    }
    if (open) {
      // The knot between spans i - 1 and i: a corner where it is repeated
      // degree times or more, or where the one-sided tangents differ.
      const double knot = spans_[i].from;
      const auto equal = std::equal_range(knots_.begin(), knots_.end(), knot);
      const bool repeated = equal.second - equal.first >= degree_;
      const Vec2 arriving = Tangent(knot, i - 1, false);
      const Vec2 leaving = Tangent(knot, i, true);
      const double gap = Distance(Evaluate(knot, i - 1).point, Evaluate(knot, i).point);
      const bool corner =
          repeated || !(AngleBetween(arriving, leaving) <= kCornerAngle) || !(gap <= still);
      if (!corner) {
        stretch.last = i;
        continue;
      }
      stretches_.push_back(stretch);
    }
    stretch = SmoothStretch{i, i};
    open = true;
  }
  if (open) stretches_.push_back(stretch);
}

}  // namespace tessarin
