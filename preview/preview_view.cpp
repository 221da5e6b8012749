// SPDX-License-Identifier: MIT
// View arithmetic and the drawing in pixels.
#include "preview_view.h"

#include <algorithm>
#include <cmath>

#include "bulge_segment.h"

namespace tessarin {

namespace {

// Caps the number of straight pieces per arc, so an arc that is huge on screen still gives a
// bounded number of points.
constexpr int kMaxArcPieces = 512;

// Adds `p` unless it lies within half a pixel of the last point added.
void AddThinned(Vec2 p, std::vector<Vec2>& pixels) {
  // 0.25 is half a pixel squared, so a point less than 0.5 px from the last kept one is dropped.
  if (!pixels.empty() && SquaredDistance(pixels.back(), p) < 0.25) return;
  pixels.push_back(p);
}

}  // namespace

View FitView(const Box& bounds, double left, double top, double width, double height,
             double margin) {
  // The inner area is kept at least one pixel across so the scale stays positive; e.g. width 10
  // with margin 8 gives an inner width of 1, not -6.
  const double innerWidth = std::max(width - 2.0 * margin, 1.0);
  const double innerHeight = std::max(height - 2.0 * margin, 1.0);
  View view;
  Vec2 centre;
  if (!bounds.Empty()) {
    centre = Vec2{(bounds.minX + bounds.maxX) / 2.0, (bounds.minY + bounds.maxY) / 2.0};
    const double spanX = bounds.Width(), spanY = bounds.Height();
    // Each axis gives its pixels per drawing unit, and the smaller one fits both. A zero span (a
    // horizontal or vertical line) gives HUGE_VAL and so drops out. E.g. a box of 100 by 50 in an
    // inner area of 1000 by 400 gives min(10, 8) = 8.
    double scale = std::min(spanX > 0.0 ? innerWidth / spanX : HUGE_VAL,
                            spanY > 0.0 ? innerHeight / spanY : HUGE_VAL);
    // A single point: one unit across the area.
    if (!std::isfinite(scale)) scale = std::min(innerWidth, innerHeight);
    view.scale = scale;
  }
  // The origin is chosen so that the drawing's centre lands on the area's middle pixel: (centre.x
  // - origin.x) * scale = left + width / 2. An empty box keeps centre (0, 0) and scale 1.
  view.origin = Vec2{centre.x - (left + width / 2.0) / view.scale,
                     centre.y + (top + height / 2.0) / view.scale};
  return view;
}

View ZoomedAt(const View& view, Vec2 pixel, double factor) {
  const Vec2 fixed = view.ToDrawing(pixel);
  View zoomed;
  zoomed.scale = view.scale * factor;
  // The new origin is solved from ToDrawing(pixel) = fixed at the new scale, so the point under
  // the cursor does not move.
  zoomed.origin = Vec2{fixed.x - pixel.x / zoomed.scale, fixed.y + pixel.y / zoomed.scale};
  return zoomed;
}

View Panned(const View& view, Vec2 delta) {
  View panned = view;
  // Dragging right by delta.x pixels moves the origin left by delta.x / scale units. The y sign
  // flips because pixel y runs down.
  panned.origin = Vec2{view.origin.x - delta.x / view.scale, view.origin.y + delta.y / view.scale};
  return panned;
}

int ArcPieces(double radius, double sweep) {
  // The negated comparison also sends a NaN radius to one piece.
  if (!(radius > kPixelTolerance)) return 1;
  // A piece of angle phi strays radius (1 - cos(phi / 2)) from the arc.
  const double step = 2.0 * std::acos(1.0 - kPixelTolerance / radius);
  const double pieces = std::ceil(std::abs(sweep) / step);
  return static_cast<int>(std::clamp(pieces, 1.0, static_cast<double>(kMaxArcPieces)));
}

void AppendSegmentPixels(const View& view, Vec2 a, Vec2 b, double bulge,
                         std::vector<Vec2>& pixels) {
  const auto arc = ArcOfBulge(a, b, bulge);
  if (!arc) {
    pixels.push_back(view.ToPixel(b));
    return;
  }
  const int pieces = ArcPieces(arc->radius * view.scale, arc->sweep);
  // Only the inner points are computed from cos and sin. The end is pushed as `b` itself, so the
  // segment ends exactly on its vertex.
  for (int i = 1; i < pieces; ++i) {
    const double angle = arc->start + arc->sweep * i / pieces;
    pixels.push_back(
        view.ToPixel(arc->centre + Vec2{std::cos(angle), std::sin(angle)} * arc->radius));
  }
  pixels.push_back(view.ToPixel(b));
}

void ShapePixels(const DrawingModel& model, const Shape& shape, const View& view,
                 std::vector<Vec2>& pixels) {
  pixels.clear();
  if (shape.count == 0) return;
  const Vertex* v = model.vertices.data() + shape.first;
  std::vector<Vec2> segment;
  pixels.push_back(view.ToPixel(Vec2{v[0].x, v[0].y}));
  // A closed shape has one segment more, from its last vertex back to the first through the modulo
  // below.
  const uint32_t segments = shape.closed ? shape.count : shape.count - 1;
  for (uint32_t i = 0; i < segments; ++i) {
    const Vertex& from = v[i];
    const Vertex& to = v[(i + 1) % shape.count];
    segment.clear();
    AppendSegmentPixels(view, Vec2{from.x, from.y}, Vec2{to.x, to.y}, from.bulge, segment);
    for (const Vec2 p : segment) AddThinned(p, pixels);
  }
  // The last point always stands, so that a shape ends where it ends.
  const Vertex& last = v[shape.closed ? 0 : shape.count - 1];
  const Vec2 end = view.ToPixel(Vec2{last.x, last.y});
  // When every segment point was thinned away, the end is still added so the polyline has two
  // points. Otherwise it is added only if it differs from the last kept point.
  if (pixels.size() == 1 || SquaredDistance(pixels.back(), end) > 0.0) pixels.push_back(end);
}

}  // namespace tessarin
