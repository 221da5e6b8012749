// SPDX-License-Identifier: MIT
// The greedy biarc walk along each smooth stretch of the curve: the search of
// each biarc's end, and the arcs held back while the next may merge with them.
// The measurement of one candidate is in smooth_fit_check.cpp.
#include "smooth_fit.h"

#include <algorithm>
#include <cmath>

namespace tessarin {

namespace {

// The bisection stops when the end is known to this share of the reach.
constexpr double kBisectionShare = 1.0 / 64.0;
// With the 1/64 share, six halvings usually close the gap that doubling or halving leaves (bad -
// good equal to good - a); this cap bounds the loop in every case.
constexpr int kMaxBisections = 16;
// Where nothing keeps the limits, biarcs of this share of a knot span are
// taken anyway: at most this many per span.
constexpr double kForcedDivisions = 1024.0;
// Merged arcs may move by this share of the smaller limit.
constexpr double kMergeSlack = 1e-3;

}  // namespace

// Reset measures the curve and splits it into stretches, so it must succeed before any stretch is
// walked; arcs go to the observer only through Flush.
std::optional<int64_t> SmoothFitter::Fit(const WorkingCurve& curve, FitObserver& observer,
                                         RunMinima& minima, const CancelToken* cancel) {
  if (!curve_.Reset(curve, cancel)) {
    // A cancel during Reset yields 0 arcs rather than nullopt, so a cancelled curve is not passed
    // on to another fit.
    if (CancelRequested(cancel)) return 0;
    return std::nullopt;
  }
  cancel_ = cancel;
  observer_ = &observer;
  minima_ = &minima;
  // The fitter is reused between curves, so the state of the previous run is cleared here.
  stopped_ = false;
  arcs_ = 0;
  pending_.reset();
  for (const SmoothStretch& stretch : curve_.stretches()) {
    FitStretch(stretch);
    if (stopped_) return arcs_;  // the arc held back is not sent after the stop
  }
  // The last arc is still held back for a possible merge; this sends it.
  Flush();
  return arcs_;
}

size_t SmoothFitter::SpanBefore(double b, const SmoothStretch& stretch) const {
  size_t span = curve_.SpanAt(b);
  // A b exactly on a span's start is taken as the end of the earlier span. Example: spans [0, 1]
  // and [1, 2], b = 1: SpanAt gives 1, and the piece used is span 0.
  if (span > stretch.first && b == curve_.spans()[span].from) --span;  // exact: b is that knot
  return std::clamp(span, stretch.first, stretch.last);
}

void SmoothFitter::FitStretch(const SmoothStretch& stretch) {
  const auto spans = curve_.spans();
  const double lo = spans[stretch.first].from;
  const double hi = spans[stretch.last].to;
  point_ = curve_.Evaluate(lo, stretch.first).point;
  tangent_ = curve_.Tangent(lo, stretch.first, true);
  double a = lo;
  double reach = hi - lo;  // the first biarc tries the whole stretch
  while (a < hi) {
    const double end = NextBiarc(stretch, a, reach);
    if (stopped_) return;
    // The next biarc first tries the length of this one. Example: a = 0.2, end = 0.5 gives the
    // next try up to 0.8.
    reach = end - a;
    a = end;
  }
}

double SmoothFitter::NextBiarc(const SmoothStretch& stretch, double a, double reach) {
  const double hi = curve_.spans()[stretch.last].to;
  const size_t spanA = std::clamp(curve_.SpanAt(a), stretch.first, stretch.last);
  // good starts at a, meaning no end is known to keep the limits yet, and bad starts at the
  // stretch's end.
  EndSearch search{stretch, a, spanA, hi, a, hi, {}};
  const double first = std::min(hi, a + reach);
  const BiarcCheck measured = Measure(search, first);
  if (stopped_) return a;
  if (measured.within) {
    search.good = first;
    search.best = measured;
    Grow(search);
  } else {
    const KnotSpan& span = curve_.spans()[spanA];
    // For example, a span of width 2 gives a smallest step of 2 / 1024.
    const double smallest = (span.to - span.from) / kForcedDivisions;
    search.bad = first;
    Shrink(search, smallest);
    if (stopped_) return a;
    if (search.good == a) return Force(search, smallest);  // exact: nothing was found
  }
  if (stopped_) return a;
  Bisect(search);
  if (stopped_) return a;
  Take(search.best);
  return search.good;
}

BiarcCheck SmoothFitter::Measure(const EndSearch& search, double b) {
  return Check(search.a, search.spanA, point_, tangent_, b, SpanBefore(b, search.stretch));
}

void SmoothFitter::Grow(EndSearch& search) {
  while (search.good < search.hi) {
    // This doubles the distance from a. Example: a = 1, good = 1.1 gives next = 1.2, capped at hi.
    const double next = std::min(search.hi, search.a + 2.0 * (search.good - search.a));
    const BiarcCheck measured = Measure(search, next);
    if (stopped_) return;
    if (!measured.within) {
      search.bad = next;
      return;
    }
    search.good = next;
    search.best = measured;
  }
}

void SmoothFitter::Shrink(EndSearch& search, double smallest) {
  for (;;) {
    const double next = search.a + (search.bad - search.a) / 2.0;
    // This stops once half the distance to bad falls below the smallest step, leaving good at a.
    if (!(next - search.a >= smallest)) return;
    const BiarcCheck measured = Measure(search, next);
    if (stopped_) return;
    if (measured.within) {
      search.good = next;
      search.best = measured;
      return;
    }
    search.bad = next;
  }
}

double SmoothFitter::Force(const EndSearch& search, double smallest) {
  double forced = std::min(search.hi, search.a + smallest);
  // Where a + smallest rounds back to a, the next double above a still makes progress.
  if (!(forced > search.a)) forced = std::nextafter(search.a, search.hi);
  const BiarcCheck measured = Measure(search, forced);
  if (stopped_) return forced;
  if (measured.built) {
    Take(measured);
  } else {
    // No biarc covers [a, forced]; the chain starts again from the curve's point and tangent at
    // forced.
    const size_t after = SpanBefore(forced, search.stretch);
    point_ = curve_.Evaluate(forced, after).point;
    tangent_ = curve_.Tangent(forced, after, true);
  }
  return forced;
}

void SmoothFitter::Bisect(EndSearch& search) {
  const double a = search.a;
  for (int i = 0; i < kMaxBisections && search.good < search.hi &&
                  search.bad - search.good > (search.good - a) * kBisectionShare;
       ++i) {
    const double middle = search.good + (search.bad - search.good) / 2.0;
    // Once rounding leaves no double strictly between good and bad, further halving cannot help.
    if (!(middle > search.good && middle < search.bad)) return;
    const BiarcCheck measured = Measure(search, middle);
    if (stopped_) return;
    if (measured.within) {
      search.good = middle;
      search.best = measured;
    } else {
      search.bad = middle;
    }
  }
}

double SmoothFitter::Limit(double perimeter) const {
  // This takes the stricter of the two limits. Example: maxunits 0.01, maxpercent 0.5 and
  // perimeter 4 give min(0.01, 0.02) = 0.01.
  return std::min(settings_.maxunits, settings_.maxpercent * perimeter / 100.0);
}

bool SmoothFitter::Stopped() {
  stopped_ = stopped_ || CancelRequested(cancel_);
  return stopped_;
}

void SmoothFitter::Take(const BiarcCheck& check) {
  const double deviation = check.deviation;
  const double percent = deviation * 100.0 / check.perimeter;
  // A zero perimeter makes the percent infinite or NaN; such a value must not lower the minima.
  if (minima_ != nullptr && std::isfinite(percent)) minima_->Lower(percent, deviation);
  const double limit = std::max(0.0, Limit(check.perimeter));
  for (size_t i = 0; i < check.biarc.count; ++i) {
    Push(check.biarc.pieces[i], deviation, percent, limit);
  }
  point_ = check.end;
  tangent_ = check.endTangent;
}

void SmoothFitter::Push(const ArcPiece& piece, double deviation, double percent, double limit) {
  if (pending_) {
    ArcPiece merged;
    const double slack = kMergeSlack * std::min(pending_->limit, limit);
    // Only pieces that meet at exactly the same coordinates are tried for a merge.
    if (pending_->piece.end.x == piece.start.x && pending_->piece.end.y == piece.start.y &&
        MergePieces(pending_->piece, piece, slack, merged)) {  // exact: one junction
      pending_->piece = merged;
      // The merged arc reports the worst deviation and percent of its parts and keeps the tightest
      // limit.
      pending_->deviation = std::max(pending_->deviation, deviation);
      pending_->percent = std::max(pending_->percent, percent);
      pending_->limit = std::min(pending_->limit, limit);
      return;
    }
    // Pieces that cannot merge send the held arc, so arcs leave in curve order.
    Flush();
  }
  pending_ = Pending{piece, deviation, percent, limit};
}

void SmoothFitter::Flush() {
  if (!pending_) return;
  observer_->Accept(FittedArc{pending_->piece.ToArc(), pending_->deviation, pending_->percent});
  ++arcs_;
  pending_.reset();
}

}  // namespace tessarin
