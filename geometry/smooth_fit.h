// SPDX-License-Identifier: MIT
// The smooth fit: a chain of biarcs between points of the spline with the
// spline's tangents there, tangent-continuous wherever the spline is, each
// biarc as long as the deviation limits allow.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "biarc.h"
#include "fit_point_polygon.h"
#include "fit_settings.h"
#include "fit_walk.h"
#include "smooth_curve.h"

namespace tessarin {

// What one candidate biarc from a to b measured.
struct BiarcCheck {
  bool built = false;   // a biarc exists between the two points and tangents
  bool within = false;  // it keeps both limits, margin included
  Biarc biarc;
  Vec2 end, endTangent;    // the curve's point and tangent at b
  double deviation = 0.0;  // the bound on the two-sided distance (a lower bound when not within)
  double perimeter = 0.0;  // of the triangle start, joint, end: the size the percent limit reads
};

// The fit of one curve after another; keeps its buffers between them.
//
// 1. The curve's knot spans are measured (length and turning) and split
//    into smooth stretches at its corners: knots repeated degree times or
//    more, one-sided tangents that differ, spans where it stands still.
// 2. Along each stretch, from its start a with the curve's tangent there,
//    the end b of the next biarc is searched: the rest of the stretch
//    first, later the last biarc's reach, doubled while the biarc keeps the
//    limits, halved while it does not; then bisection between the last end
//    that keeps them and the first that does not, to 1/64 of the reach. For
//    each b the joint is searched too (the ratio of the tangent lengths).
//    The biarc is taken, and b with its tangent starts the next one.
// 3. Consecutive arcs on one circle (or line) merge before they go out.
// Where even 1/1024 of a knot span fails, that short biarc is taken anyway,
// as the three-point fit takes its deepest intervals.
class SmoothFitter {
 public:
  explicit SmoothFitter(const FitSettings& settings) : settings_(settings) {}

  // Fits `curve`, handing each arc to `observer` and pumping it once per
  // candidate biarc; lowers `minima` with every biarc taken. nullopt when
  // the smooth fit does not take the curve (SmoothCurve::Reset): the caller
  // fits it by three points instead. Otherwise the number of arcs. A stop
  // through the pump or `cancel` (polled within the candidates' loops) ends
  // the fit with the arcs sent so far.
  std::optional<int64_t> Fit(const WorkingCurve& curve, FitObserver& observer, RunMinima& minima,
                             const CancelToken* cancel = nullptr);

  // Measures the biarc from a (point pa, unit tangent ta) to b on the
  // current curve: the spline's samples against the biarc both ways, with
  // a margin for what lies between samples. `spanA` holds a (from its
  // start), `spanB` holds b (up to its end).
  BiarcCheck Check(double a, size_t spanA, Vec2 pa, Vec2 ta, double b, size_t spanB);

  const SmoothCurve& curve() const { return curve_; }

 private:
  struct Sample {
    double t = 0.0;
    size_t span = 0;  // the piece evaluated, also for the interval after the sample
    PointDerivative at;
    Nearest nearest;
  };
  // An arc ready to go out, held back while the next may merge with it.
  struct Pending {
    ArcPiece piece;
    double deviation = 0.0, percent = 0.0, limit = 0.0;
  };

  // The search of the end of the biarc from a within a stretch: the farthest
  // end known to keep the limits (`good`, measured as `best`; a while none
  // is) and the nearest known not to (`bad`).
  struct EndSearch {
    const SmoothStretch& stretch;
    double a;
    size_t spanA;
    double hi;  // the stretch's end
    double good, bad;
    BiarcCheck best;
  };
  // A candidate biarc: from a (point pa, unit tangent ta) in span spanA to b
  // (point pb, tangent tb) in span spanB.
  struct Candidate {
    double a;
    size_t spanA;
    Vec2 pa, ta;
    double b;
    size_t spanB;
    Vec2 pb, tb;
  };
  // A joint of a candidate: the ratio of its tangent lengths, and the share
  // of the limit its biarc uses at the quick points (infinite: no biarc).
  struct Joint {
    double ratio, share;
  };

  void FitStretch(const SmoothStretch& stretch);
  // Searches the end of the biarc from a (the first try a + reach), takes
  // that biarc and returns its end; meaningless once stopped.
  double NextBiarc(const SmoothStretch& stretch, double a, double reach);
  // The biarc from the last end taken (at a) to b.
  BiarcCheck Measure(const EndSearch& search, double b);
  // Doubling while the biarc keeps the limits.
  void Grow(EndSearch& search);
  // Halving until it does, down to the smallest step.
  void Shrink(EndSearch& search, double smallest);
  // Where nothing keeps the limits: the smallest step, whatever it measures;
  // where not even a biarc exists there, the chain restarts after it.
  // Returns the step's end.
  double Force(const EndSearch& search, double smallest);
  // Bisection between the last end that keeps the limits and the first that
  // does not, to a small share of the reach.
  void Bisect(EndSearch& search);
  // The end of a biarc at b: the span that holds b up to its end.
  size_t SpanBefore(double b, const SmoothStretch& stretch) const;
  // The joints worth measuring, the better first: the equal tangent lengths
  // and, where they use much of the limit at the `quick` points, the ratio
  // that uses least.
  std::array<Joint, 2> ChooseJoints(const Candidate& c, std::span<const Vec2> quick) const;
  // The full measurement of each joint that passes at the quick points, the
  // better first, until one keeps the limits; fills `result` from its end on.
  void MeasureJoints(const Candidate& c, const std::array<Joint, 2>& joints, BiarcCheck& result);
  void Take(const BiarcCheck& check);
  void Push(const ArcPiece& piece, double deviation, double percent, double limit);
  // Whether the fit is to stop: it has been stopped, or the cancel request
  // is set.
  bool Stopped();
  void Flush();
  double Limit(double perimeter) const;
  // Samples of [a, b]: every knot span in it, each as densely as its
  // turning and length ask for the limit.
  void Resample(double a, size_t spanA, double b, size_t spanB, double limit);
  // The two-sided bound over the samples against `biarc`; refines the
  // samples where it reaches `accept`. False: not within.
  bool Bound(const Biarc& biarc, double accept, double& bound);
  // Cuts in two each interval between samples i and i + 1 where `cut[i]`.
  void Cut(const std::vector<bool>& cut);

  const FitSettings& settings_;
  SmoothCurve curve_;
  FitObserver* observer_ = nullptr;
  RunMinima* minima_ = nullptr;
  const CancelToken* cancel_ = nullptr;
  bool stopped_ = false;
  int64_t arcs_ = 0;
  std::vector<Sample> samples_, refined_;
  std::optional<Pending> pending_;
  // The end of the last biarc taken: the next one starts there.
  Vec2 point_, tangent_;
};

}  // namespace tessarin
