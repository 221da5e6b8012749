// SPDX-License-Identifier: MIT
// Where the drawing lies on the screen or picture: the view's scale and
// place, zoom and pan, and the drawing's shapes and arcs as pixel polylines
// with as much detail as their size on screen needs.
#pragma once

#include <vector>

#include "drawing_model.h"
#include "vec2.h"

namespace tessarin {

// Pixels run right and down from the top left; the drawing's y runs up.
struct View {
  double scale = 1.0;  // pixels per drawing unit
  Vec2 origin;         // the drawing point at pixel (0, 0)

  Vec2 ToPixel(Vec2 p) const { return Vec2{(p.x - origin.x) * scale, (origin.y - p.y) * scale}; }
  Vec2 ToDrawing(Vec2 q) const { return Vec2{origin.x + q.x / scale, origin.y - q.y / scale}; }
};

// `bounds` in the middle of the area at `left`, `top` of `width` by
// `height` pixels, as large as fits with `margin` pixels around it. An empty
// box gives a view of the area round the origin; a point or a line, one
// with the scale of its longer side.
View FitView(const Box& bounds, double left, double top, double width, double height,
             double margin);

// The view magnified by `factor` with the drawing point under `pixel`
// staying there.
View ZoomedAt(const View& view, Vec2 pixel, double factor);

// The view moved along with the mouse by `delta` pixels.
View Panned(const View& view, Vec2 delta);

// Detail: pixels an arc may stray from its straight pieces.
inline constexpr double kPixelTolerance = 0.25;

// Pieces that draw an arc of `radius` pixels and `sweep` radians within
// kPixelTolerance.
int ArcPieces(double radius, double sweep);

// The pixel points of the segment from `a` to `b` with `bulge` after the
// point for `a`, which the caller has added.
void AppendSegmentPixels(const View& view, Vec2 a, Vec2 b, double bulge, std::vector<Vec2>& pixels);

// The pixel polyline of `shape`, closed shapes back to their first point.
// Points closer than half a pixel to the previous one are left out, except
// the last.
void ShapePixels(const DrawingModel& model, const Shape& shape, const View& view,
                 std::vector<Vec2>& pixels);

}  // namespace tessarin
