// SPDX-License-Identifier: MIT
// The curve as the smooth fit reads it: point and first derivative on each
// polynomial piece, one-sided tangents, how far each knot span runs and
// turns, and the smooth stretches between the curve's corners.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "cancel_token.h"
#include "fit_point_polygon.h"
#include "vec2.h"

namespace tessarin {

// A point of the curve and the derivative there with respect to the knot
// parameter.
struct PointDerivative {
  Vec2 point;
  Vec2 derivative;
};

// A knot span [from, to] of positive length inside the domain, with what a
// first pass over it measured: the length of its polygon of samples and
// the turning of the curve along it (radians, summed over the samples).
struct KnotSpan {
  double from = 0.0, to = 0.0;
  size_t knot = 0;  // index s of knots[s] = from, so that knots[s + 1] = to
  double length = 0.0;
  double turning = 0.0;
};

// Consecutive knot spans spans[first .. last] along which the curve's
// tangent turns without a jump: the chain of biarcs runs through them
// without a break.
struct SmoothStretch {
  size_t first = 0, last = 0;
};

class SmoothCurve {
 public:
  // Takes a copy of the curve. False when the smooth fit does not take it:
  // degree below 1, knots that are not finite and non-decreasing, control
  // points or weights that are not finite, a weight of 0 or below, or no
  // domain. Also false once `cancel` is set: the first pass over the spans
  // polls it.
  bool Reset(const WorkingCurve& curve, const CancelToken* cancel = nullptr);

  // The point and derivative at t of the polynomial piece of spans()[span],
  // also at and slightly beyond the span's ends (de Boor's algorithm on the
  // homogeneous control points; the rational derivative by the quotient
  // rule C' = (A' - C w') / w).
  PointDerivative Evaluate(double t, size_t span) const;

  // The unit tangent at t of the piece of spans()[span], the direction of
  // travel. Where the derivative vanishes (a cusp, repeated control
  // points), the direction towards a point slightly further along (towards
  // the end of the span with `leaving`, else from its start). NaN where the
  // curve stands still.
  Vec2 Tangent(double t, size_t span, bool leaving) const;

  std::span<const KnotSpan> spans() const { return spans_; }
  std::span<const SmoothStretch> stretches() const { return stretches_; }
  // The index of the span that holds t (the last one from its start on,
  // the first one before it).
  size_t SpanAt(double t) const;
  // The size of the control polygon: the diagonal of its bounding box.
  double scale() const { return scale_; }
  int degree() const { return degree_; }
  // Some weights differ: the curve is rational.
  bool rational() const { return rational_; }

 private:
  // False when `cancel` stopped the measurement.
  bool MeasureSpan(KnotSpan& span, const CancelToken* cancel) const;
  void FindStretches();

  int degree_ = 0;
  std::vector<double> knots_;
  // Homogeneous control points: x w, y w, w.
  std::vector<double> hx_, hy_, hw_;
  std::vector<KnotSpan> spans_;
  std::vector<SmoothStretch> stretches_;
  double scale_ = 0.0;
  bool rational_ = false;
  // De Boor's triangle of one evaluation.
  mutable std::vector<double> dx_, dy_, dw_;
};

}  // namespace tessarin
