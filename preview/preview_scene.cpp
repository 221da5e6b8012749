// SPDX-License-Identifier: MIT
// The run's arcs placed on the drawing, and finding one under the cursor.
#include "preview_scene.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "bulge_segment.h"
#include "run_record.h"

namespace tessarin {

namespace {

// Pieces of a full turn for an arc that a transform turns into an ellipse.
constexpr int kPiecesPerTurn = 64;
// Arcs the scene holds at most: a block of splines inserted a million times
// would otherwise fill the memory.
constexpr size_t kMaxSceneArcs = 2'000'000;

// Appends `arc` as it lies after `transform`.
void PlaceArc(const RecordedArc& arc, const Affine& transform, Closeness closeness,
              std::vector<SceneArc>& arcs, Box& box) {
  // A conformal transform keeps circles, so only the ends move and the bulge keeps its size; a
  // mirroring transform (negative determinant) reverses the turning direction, so the bulge's sign
  // flips.
  if (transform.Conformal()) {
    const Vec2 start = transform.Apply(arc.start), end = transform.Apply(arc.end);
    const double bulge = transform.Determinant() < 0.0 ? -arc.bulge : arc.bulge;
    arcs.push_back(SceneArc{start, end, bulge, closeness});
    box.Add(SegmentBox(start, end, bulge));
    return;
  }
  // Otherwise the arc is cut into straight pieces in proportion to its sweep, 64 per full turn and
  // at least 2: a quarter turn gives 16, and a sweep of 0.05 rad gives ceil(0.51) = 1, raised to
  // 2. Where `ArcOfBulge` yields no circle, the single piece is the chord.
  int pieces = 1;
  if (const auto circle = ArcOfBulge(arc.start, arc.end, arc.bulge)) {
    pieces = std::max(2, static_cast<int>(std::ceil(std::abs(circle->sweep) /
                                                    (2.0 * std::numbers::pi) * kPiecesPerTurn)));
  }
  // The list starts with the arc's start so that each consecutive pair is one piece; each pair is
  // transformed and stored with bulge 0, and both ends go into the box since a straight piece lies
  // between them.
  std::vector<Vec2> points{arc.start};
  AppendSegmentPoints(arc.start, arc.end, arc.bulge, pieces, points);
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const Vec2 a = transform.Apply(points[i]), b = transform.Apply(points[i + 1]);
    arcs.push_back(SceneArc{a, b, 0.0, closeness});
    box.Add(a);
    box.Add(b);
  }
}

}  // namespace

// For example, a deviation of 0.02 with `maxunits` 0.1 gives 0.2, and 3 percent with `maxpercent`
// 5 gives 0.6, so the share is 0.6. A NaN, as 0 / 0 gives, becomes infinity so that it counts as
// at the limit.
double LimitShare(double deviation, double percent, const FitSettings& limits) {
  const double share = std::max(deviation / limits.maxunits, percent / limits.maxpercent);
  return std::isnan(share) ? std::numeric_limits<double>::infinity() : share;
}

// Below 0.5 is well within, 0.5 up to just under 0.9 is near, and 0.9 or more (infinity included)
// is at the limit.
Closeness ClosenessOf(double share) {
  if (share < kNearShare) return Closeness::kWell;
  if (share < kAtShare) return Closeness::kNear;
  return Closeness::kAt;
}

PreviewScene BuildPreviewScene(DrawingModel drawing, const RunRecord& run,
                               const FitSettings& limits) {
  PreviewScene scene;
  scene.drawing = std::move(drawing);
  scene.limits = limits;
  scene.bounds = scene.drawing.bounds;
  // The scene counts as cut if the drawing was cut or the run kept fewer arcs than it produced.
  scene.truncated = scene.drawing.truncated || run.dropped() > 0;
  const std::vector<RecordedSpline>& splines = run.splines();
  // An empty list means the drawing has none of the run's splines; each recorded spline then gets
  // the identity transform and no shape, standing where the run measured it.
  std::vector<SplinePlacement> placements = scene.drawing.splines;
  if (placements.empty()) {
    for (size_t i = 0; i < splines.size(); ++i) {
      placements.push_back(SplinePlacement{static_cast<int64_t>(i), Affine{}, kNoShape});
    }
  }
  for (const SplinePlacement& placement : placements) {
    // A placement whose spline number lies outside the run's splines is passed over.
    if (placement.spline < 0 || static_cast<size_t>(placement.spline) >= splines.size()) continue;
    // Once a spline's recorded arcs would push the scene past the cap, this spline and every later
    // one are left out.
    if (scene.arcs.size() + splines[static_cast<size_t>(placement.spline)].count > kMaxSceneArcs) {
      scene.truncated = true;
      break;
    }
    const RecordedSpline& spline = splines[static_cast<size_t>(placement.spline)];
    ScenePolyline polyline;
    polyline.layer = spline.layer;
    polyline.spline = placement.spline;
    polyline.shape = placement.shape;
    polyline.first = scene.arcs.size();
    // `arcs` keeps the run's count for the hover text, while `count` (set after the loop) is what
    // the scene holds; they differ where arcs were split into pieces or left out.
    polyline.arcs = static_cast<int64_t>(spline.count);
    for (size_t i = spline.first; i < spline.first + spline.count; ++i) {
      const RecordedArc& arc = run.arcs()[i];
      // An arc with an unshowable end or a non-finite bulge is not drawn and marks the scene as
      // cut; it also does not count towards the polyline's largest deviation.
      if (!Showable(arc.start) || !Showable(arc.end) || !std::isfinite(arc.bulge)) {
        scene.truncated = true;
        continue;
      }
      polyline.deviation = std::max(polyline.deviation, arc.deviation);
      polyline.percent = std::max(polyline.percent, arc.percent);
      PlaceArc(arc, placement.transform,
               ClosenessOf(LimitShare(arc.deviation, arc.percent, limits)), scene.arcs,
               polyline.box);
    }
    polyline.count = scene.arcs.size() - polyline.first;
    scene.bounds.Add(polyline.box);
    scene.polylines.push_back(std::move(polyline));
  }
  return scene;
}

PreviewScene BuildPreviewScene(const std::string& input, const RunRecord& run,
                               const FitSettings& limits) {
  // The drawing is read again from `input`, then placed as in the overload above.
  return BuildPreviewScene(ReadDrawingModelFile(input), run, limits);
}

// Polylines whose box misses the square of side 2 × `radius` around the point are skipped.
// `nearest` starts at `radius`, so only arcs within it count, and with `<=` a later polyline at an
// equal distance replaces an earlier one.
std::optional<size_t> PolylineAt(const PreviewScene& scene, Vec2 point, double radius) {
  Box near;
  near.Add(point - Vec2{radius, radius});
  near.Add(point + Vec2{radius, radius});
  std::optional<size_t> found;
  double nearest = radius;
  for (size_t i = 0; i < scene.polylines.size(); ++i) {
    const ScenePolyline& polyline = scene.polylines[i];
    if (!polyline.box.Intersects(near)) continue;
    for (size_t a = polyline.first; a < polyline.first + polyline.count; ++a) {
      const SceneArc& arc = scene.arcs[a];
      const double distance = SegmentDistance(point, arc.start, arc.end, arc.bulge);
      if (distance <= nearest) {
        nearest = distance;
        found = i;
      }
    }
  }
  return found;
}

}  // namespace tessarin
