// SPDX-License-Identifier: MIT
// The arcs of a run as the preview keeps them: for every spline of the
// input its layer and each accepted arc with its measured deviation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "run_observer.h"
#include "vec2.h"

namespace tessarin {

// An accepted arc in the coordinates of its spline.
struct RecordedArc {
  Vec2 start;
  Vec2 end;
  double bulge = 0.0;
  double deviation = 0.0;  // drawing units
  double percent = 0.0;    // of the perimeter of the arc's three points
};

struct RecordedSpline {
  std::string layer;  // code 8, trimmed
  size_t first = 0;   // its arcs: RunRecord::arcs()[first, first + count)
  size_t count = 0;
};

// Listens to a run (EngineOptions::observer). Keeps at most kMaxArcs arcs;
// later ones are counted but not kept.
class RunRecord final : public RunObserver {
 public:
  static constexpr size_t kMaxArcs = 2'000'000;

  void SplineCaptured(const SplineEntity& spline) override;
  void ArcAccepted(const FittedArc& arc) override;

  const std::vector<RecordedSpline>& splines() const { return splines_; }
  const std::vector<RecordedArc>& arcs() const { return arcs_; }
  // Arcs the run accepted beyond kMaxArcs.
  int64_t dropped() const { return dropped_; }

 private:
  std::vector<RecordedSpline> splines_;
  std::vector<RecordedArc> arcs_;
  int64_t dropped_ = 0;
};

}  // namespace tessarin
