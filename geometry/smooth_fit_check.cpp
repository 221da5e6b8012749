// SPDX-License-Identifier: MIT
// The measurement of one candidate biarc of the smooth fit against the
// spline, both ways: its joint chosen at a few curve points, then the
// samples of the curve against it with a margin for what lies between them.
//
// The bound. Between two consecutive samples C0 = C(t0) and C1 = C(t1) the
// curve stays within e of the chord C0 C1 (and every chord point has a
// curve point within e), where for a cubic polynomial piece
//   e = 4/27 (t1 - t0) (|C'(t0) x u| + |C'(t1) x u|),  u the chord direction,
// is exact: it bounds the normal part of the cubic Hermite interpolant, which
// is the piece itself (for other pieces a close approximation, taken with a
// factor). Let p0 and p1 be the points of the biarc nearest to C0 and C1, at
// s0 and s1 along it. The chord p0 p1 is within |C0 - p0| and |C1 - p1| of
// the chord C0 C1 point for point (the difference of two linear maps is
// largest at an end), and the biarc between s0 and s1 is within its sagitta
// l^2 / (8 r) of its chord p0 p1 (l = |s1 - s0|, r its smallest radius).
// Since the first sample is the biarc's start and the last its end, the
// intervals [s0, s1] cover the whole biarc, so the two-sided distance is at
// most
//   max over consecutive samples of max(|C0 - p0|, |C1 - p1|) + e + l^2 / (8 r).
// Where that reaches the limit while the samples keep it, the intervals
// concerned are cut in two and measured again: the margin is spent only
// near the limit. The samples themselves follow the curve's turning.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>

#include "smooth_fit.h"

namespace tessarin {

namespace {

// The bound must stay this share below the limit: room for the rounding of
// merged arcs and of the written numbers.
constexpr double kReserve = 0.002;
// Samples of a candidate: at least this many, and so many that the curve
// turns by at most kStepTurn radians from one to the next (estimated from
// the first pass) and the margin stays near a tenth of the limit.
constexpr size_t kMinSamples = 16;
constexpr double kStepTurn = 0.05;
constexpr size_t kMaxSamples = size_t{1} << 15;
// Rounds of cutting intervals whose margin reaches the limit.
constexpr int kRefineRounds = 6;
// Evenly spread points that reject a candidate before it is sampled.
constexpr int kQuickPoints = 16;
// The joint: when the equal tangent lengths use less than this share of the
// limit at the quick points, they are taken; otherwise the ratio of the
// tangent lengths is searched within exp(+-kRatioRange) in kRatioSteps.
constexpr double kGoodEnough = 0.5;
constexpr double kRatioRange = 8.0;
constexpr int kRatioSteps = 16;
constexpr double kGolden = 0.6180339887498949;
// Cubic Hermite normal part: max of s (1 - s)^2 over [0, 1].
constexpr double kHermite = 4.0 / 27.0;
// Margin factor for pieces that are not cubic polynomials, where the
// Hermite bound is an approximation.
constexpr double kHermiteSafety = 1.5;
// Relative size below which distances count as rounding.
constexpr double kRounding = 1e-12;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The size the percent limit reads: the perimeter of the triangle of the
// biarc's start, joint and end.
double Perimeter(const Biarc& biarc, Vec2 start, Vec2 end) {
  return Distance(biarc.joint, start) + Distance(end, biarc.joint) + Distance(end, start);
}

// The smallest value of `f` over [lo, hi] found by a golden-section search
// in `steps` steps, and where it is.
struct Minimum {
  double x, value;
};
template <typename Function>
Minimum GoldenSection(const Function& f, double lo, double hi, int steps) {
  double x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo);
  double f1 = f(x1), f2 = f(x2);
  for (int i = 0; i < steps; ++i) {
    if (f1 <= f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - kGolden * (hi - lo);
      f1 = f(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + kGolden * (hi - lo);
      f2 = f(x2);
    }
  }
  return f1 <= f2 ? Minimum{x1, f1} : Minimum{x2, f2};
}

}  // namespace

BiarcCheck SmoothFitter::Check(double a, size_t spanA, Vec2 pa, Vec2 ta, double b, size_t spanB) {
  BiarcCheck result;
  if ((observer_ != nullptr && observer_->Pump()) || Stopped()) {
    stopped_ = true;
    return result;
  }
  result.end = curve_.Evaluate(b, spanB).point;
  result.endTangent = curve_.Tangent(b, spanB, false);
  if (!Finite(pa) || !Finite(ta) || !Finite(result.end) || !Finite(result.endTangent)) {
    return result;
  }
  // A few points along the curve choose the joint and reject most
  // candidates that miss.
  std::array<Vec2, kQuickPoints - 1> quick;
  for (int k = 1; k < kQuickPoints; ++k) {
    if (Stopped()) return result;
    const double t = a + (b - a) * k / kQuickPoints;
    const size_t span = std::clamp(curve_.SpanAt(t), spanA, spanB);
    quick[static_cast<size_t>(k - 1)] = curve_.Evaluate(t, span).point;
  }
  const Candidate candidate{a, spanA, pa, ta, b, spanB, result.end, result.endTangent};
  MeasureJoints(candidate, ChooseJoints(candidate, quick), result);
  if (stopped_ || result.within) return result;
  // Not within: what the quick points measured where nothing more was.
  if (!std::isfinite(result.deviation)) {
    result.deviation = 0.0;
    for (const Vec2 q : result.built ? std::span<const Vec2>(quick) : std::span<const Vec2>()) {
      result.deviation = std::max(result.deviation, result.biarc.DistanceTo(q));
    }
  }
  return result;
}

std::array<SmoothFitter::Joint, 2> SmoothFitter::ChooseJoints(const Candidate& c,
                                                              std::span<const Vec2> quick) const {
  // How much of its limit the biarc of a tangent-length ratio uses at the
  // quick points; infinite where there is no such biarc.
  const auto share = [&](double ratio) {
    Biarc biarc;
    if (!MakeBiarc(c.pa, c.ta, c.pb, c.tb, biarc, ratio)) return kInfinity;
    double worst = 0.0;
    for (const Vec2 q : quick) worst = std::max(worst, biarc.DistanceTo(q));
    const double limit = Limit(Perimeter(biarc, c.pa, c.pb)) * (1.0 - kReserve);
    return limit > 0.0 ? worst / limit : kInfinity;
  };
  // The equal tangent lengths first; where they use much of the limit, a
  // golden-section search over log(ratio) for the joint that uses least.
  std::array<Joint, 2> joints{Joint{1.0, share(1.0)}, Joint{1.0, kInfinity}};
  if (!(joints[0].share < kGoodEnough)) {
    const Minimum least = GoldenSection([&](double x) { return share(std::exp(x)); }, -kRatioRange,
                                        kRatioRange, kRatioSteps);
    joints[1] = Joint{std::exp(least.x), least.value};
    if (joints[1].share < joints[0].share) std::swap(joints[0], joints[1]);
  }
  return joints;
}

void SmoothFitter::MeasureJoints(const Candidate& c, const std::array<Joint, 2>& joints,
                                 BiarcCheck& result) {
  result.deviation = kInfinity;
  Biarc biarc;
  for (const Joint& joint : joints) {
    if (!MakeBiarc(c.pa, c.ta, c.pb, c.tb, biarc, joint.ratio)) continue;
    const double perimeter = Perimeter(biarc, c.pa, c.pb);
    if (!result.built) {
      result.built = true;
      result.biarc = biarc;
      result.perimeter = perimeter;
    }
    if (!(joint.share < 1.0)) continue;
    const double accept = Limit(perimeter) * (1.0 - kReserve);
    Resample(c.a, c.spanA, c.b, c.spanB, accept);
    if (stopped_) return;
    samples_.front().at.point = c.pa;
    samples_.back().at.point = c.pb;
    double bound = 0.0;
    const bool within = Bound(biarc, accept, bound);
    if (stopped_) return;
    if (within || bound < result.deviation) {
      result.biarc = biarc;
      result.perimeter = perimeter;
      result.deviation = bound;
    }
    if (within) {
      result.within = true;
      return;
    }
  }
}

void SmoothFitter::Resample(double a, size_t spanA, double b, size_t spanB, double limit) {
  const auto spans = curve_.spans();
  // The first pass's turning and length, in proportion to the share of
  // each span that [a, b] covers.
  const auto share = [&](size_t i) {
    const KnotSpan& span = spans[i];
    const double from = std::max(a, span.from), to = std::min(b, span.to);
    return to > from ? (to - from) / (span.to - span.from) : 0.0;
  };
  double turning = 0.0, length = 0.0;
  for (size_t i = spanA; i <= spanB; ++i) {
    turning += spans[i].turning * share(i);
    length += spans[i].length * share(i);
  }
  // Between samples a step h along a curve turning by phi leaves a margin of
  // about h phi / 4; with n samples h phi is about length turning / n^2.
  double wanted = std::max<double>(kMinSamples, std::ceil(turning / kStepTurn));
  if (limit > 0.0) wanted = std::max(wanted, std::ceil(std::sqrt(3.0 * length * turning / limit)));
  const double total = std::min(wanted, static_cast<double>(kMaxSamples));
  const size_t least = curve_.degree() == 1 ? 1 : 2;
  samples_.clear();
  for (size_t i = spanA; i <= spanB; ++i) {
    const double from = std::max(a, spans[i].from), to = std::min(b, spans[i].to);
    if (!(to > from)) continue;
    const double part =
        0.5 * (turning > 0.0 ? spans[i].turning * share(i) / turning : 0.0) +
        0.5 * (length > 0.0 ? spans[i].length * share(i) / length : (to - from) / (b - a));
    const size_t count = std::max(least, static_cast<size_t>(std::ceil(total * part)));
    for (size_t k = 0; k < count; ++k) {
      if (Stopped()) return;
      const double t = from + (to - from) * static_cast<double>(k) / static_cast<double>(count);
      samples_.push_back(Sample{t, i, curve_.Evaluate(t, i), {}});
    }
  }
  samples_.push_back(Sample{b, spanB, curve_.Evaluate(b, spanB), {}});
}

bool SmoothFitter::Bound(const Biarc& biarc, double accept, double& bound) {
  const double length = biarc.Length();
  const double still = kRounding * (curve_.scale() + std::fabs(accept));
  const double safety = curve_.degree() <= 3 && !curve_.rational() ? 1.0 : kHermiteSafety;
  for (int round = 0;; ++round) {
    if (Stopped()) return false;
    double largest = 0.0;
    for (Sample& sample : samples_) {
      sample.nearest = biarc.NearestTo(sample.at.point);
      largest = std::max(largest, sample.nearest.distance);
    }
    // The ends are the biarc's ends.
    samples_.front().nearest = Nearest{0.0, 0.0, 0};
    samples_.back().nearest = Nearest{0.0, length, biarc.count - 1};
    bound = largest;
    if (!(largest < accept)) return false;
    bool refine = false;
    double worst = 0.0;
    std::vector<bool> cut(samples_.size(), false);
    for (size_t i = 0; i + 1 < samples_.size(); ++i) {
      const Sample& s0 = samples_[i];
      const Sample& s1 = samples_[i + 1];
      const double dt = s1.t - s0.t;
      const Vec2 chord = s1.at.point - s0.at.point;
      const double h = chord.Length();
      const Vec2 m0 = s0.at.derivative, m1 = s1.at.derivative;
      bool resolved = true;
      double e = 0.0;
      if (!(h > still)) {
        resolved = (m0.Length() + m1.Length()) * dt <= still;
      } else {
        const Vec2 u = chord / h;
        const double alpha = m0.Dot(u) * dt / h, beta = m1.Dot(u) * dt / h;
        // The Hermite piece runs along the chord without turning back.
        resolved = alpha >= 0.0 && beta >= 0.0 && alpha <= 3.0 && beta <= 3.0;
        e = safety * kHermite * dt * (std::fabs(m0.Cross(u)) + std::fabs(m1.Cross(u)));
      }
      const double along = std::fabs(s1.nearest.along - s0.nearest.along);
      // Neighbouring samples far apart on the biarc: it does not follow the
      // curve there, and no finer sampling changes that.
      if (along > 4.0 * (h + s0.nearest.distance + s1.nearest.distance) + still) return false;
      // The biarc between the two nearest points lies within its sagitta of
      // their chord; the arcs it runs along give the radius.
      const double radius = biarc.SmallestRadius(std::min(s0.nearest.piece, s1.nearest.piece),
                                                 std::max(s0.nearest.piece, s1.nearest.piece));
      double sagitta = 0.0;
      if (std::isfinite(radius)) {
        if (along > radius) resolved = false;
        sagitta = along * along / (8.0 * radius);
      }
      const double here = std::max(s0.nearest.distance, s1.nearest.distance) + e + sagitta;
      if (!std::isfinite(here)) return false;
      worst = std::max(worst, here);
      if (!resolved || !(here < accept)) {
        cut[i] = true;
        refine = true;
      }
    }
    bound = worst;
    if (!refine) return true;
    if (round == kRefineRounds || samples_.size() >= kMaxSamples) return false;
    Cut(cut);
  }
}

void SmoothFitter::Cut(const std::vector<bool>& cut) {
  refined_.clear();
  for (size_t i = 0; i < samples_.size(); ++i) {
    refined_.push_back(samples_[i]);
    if (i + 1 < samples_.size() && cut[i]) {
      const double t = samples_[i].t + (samples_[i + 1].t - samples_[i].t) / 2.0;
      refined_.push_back(Sample{t, samples_[i].span, curve_.Evaluate(t, samples_[i].span), {}});
    }
  }
  samples_.swap(refined_);
}

}  // namespace tessarin
