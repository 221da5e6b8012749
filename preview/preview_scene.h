// SPDX-License-Identifier: MIT
// What the preview shows: the drawing, and each converted spline's arcs
// where the spline lies in it, coloured by how close they come to the limits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "drawing_model.h"
#include "fit_settings.h"
#include "vec2.h"

namespace tessarin {

class RunRecord;

// How much of its limits an arc's measured deviation takes: well within
// (below kNearShare), near (up to kAtShare) or at them.
enum class Closeness : uint8_t { kWell, kNear, kAt };
inline constexpr double kNearShare = 0.5;
inline constexpr double kAtShare = 0.9;

// The larger of deviation / maxunits and percent / maxpercent: 1 at the
// limit an arc must stay below. A limit of 0 (or a deviation that is no
// number) gives infinity.
double LimitShare(double deviation, double percent, const FitSettings& limits);
Closeness ClosenessOf(double share);

// An arc in the drawing's coordinates. Where its spline lies in a block
// inserted with unequal scales, the arc is an elliptic one, drawn as
// straight pieces.
struct SceneArc {
  Vec2 start;
  Vec2 end;
  double bulge = 0.0;
  Closeness closeness = Closeness::kWell;
};

// A converted spline's polyline where it lies in the drawing.
struct ScenePolyline {
  std::string layer;          // its spline's
  int64_t spline = 0;         // its spline's number among the input's
  uint32_t shape = kNoShape;  // its spline's curve among the drawing's shapes
  size_t first = 0;           // its arcs: PreviewScene::arcs[first, first + count)
  size_t count = 0;
  int64_t arcs = 0;        // as the run accepted them
  double deviation = 0.0;  // the largest, in drawing units
  double percent = 0.0;    // the largest, in percent
  Box box;
};

struct PreviewScene {
  DrawingModel drawing;
  FitSettings limits;
  std::vector<SceneArc> arcs;
  std::vector<ScenePolyline> polylines;
  Box bounds;  // of the drawing and the arcs
  // Something is not shown: the drawing was cut short or the run had more
  // arcs than were kept.
  bool truncated = false;
};

// Places the run's arcs on the splines of the drawing: each spline where it
// lies in model space, once per insert of its block. Where the drawing has
// none of the run's splines (it could not be read again), every spline's
// arcs stand where the run measured them.
PreviewScene BuildPreviewScene(DrawingModel drawing, const RunRecord& run,
                               const FitSettings& limits);

// The drawing of `input` (read again) with the arcs of the run on it.
PreviewScene BuildPreviewScene(const std::string& input, const RunRecord& run,
                               const FitSettings& limits);

// The polyline with an arc nearest to `point`, if one passes within
// `radius`.
std::optional<size_t> PolylineAt(const PreviewScene& scene, Vec2 point, double radius);

}  // namespace tessarin
