// SPDX-License-Identifier: MIT
// What a run shows an onlooker of each spline it converts: the captured
// entity and the arcs the fit accepted for it, for a view of the result.
#pragma once

#include "fit_walk.h"

namespace tessarin {

struct SplineEntity;

// Called on the run's thread, in the order of the input.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // A SPLINE entity has been captured; its arcs follow. Every spline start
  // of the input comes here, numbered by its place among them.
  virtual void SplineCaptured(const SplineEntity& spline) = 0;
  // An arc the fit accepted for the spline captured last, in order along
  // the curve, with its measured deviation.
  virtual void ArcAccepted(const FittedArc& arc) = 0;
};

}  // namespace tessarin
