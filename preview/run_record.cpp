// SPDX-License-Identifier: MIT
// Keeping a run's arcs for the preview.
#include "run_record.h"

#include "pair_stream.h"
#include "spline_entity.h"

namespace tessarin {

void RunRecord::SplineCaptured(const SplineEntity& spline) {
  splines_.push_back(RecordedSpline{std::string(TrimDxf(spline.layer)), arcs_.size(), 0});
}

void RunRecord::ArcAccepted(const FittedArc& fitted) {
  // An arc before any spline cannot come from a run; it has no place.
  if (splines_.empty()) return;
  if (arcs_.size() >= kMaxArcs) {
    ++dropped_;
    return;
  }
  const Arc& arc = fitted.arc;
  arcs_.push_back(RecordedArc{arc.start(), arc.end(), arc.bulge, fitted.deviation, fitted.percent});
  ++splines_.back().count;
}

}  // namespace tessarin
