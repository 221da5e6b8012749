// SPDX-License-Identifier: MIT
// The view: fitting, zooming at a point and panning, and arcs drawn in
// pixels as finely as the screen needs and no finer.
#include "preview_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "bulge_segment.h"

namespace tessarin {
namespace {

TEST(PreviewView, FitZoomAndPan) {
  Box bounds;
  bounds.Add(Vec2{-10, 0});
  bounds.Add(Vec2{30, 10});
  // Width decides: 40 units in 800 - 2 x 20 pixels.
  const View fitted = FitView(bounds, 0, 0, 800, 600, 20);
  EXPECT_DOUBLE_EQ(fitted.scale, 19.0);
  const Vec2 topLeft = fitted.ToPixel(Vec2{-10, 10});
  const Vec2 bottomRight = fitted.ToPixel(Vec2{30, 0});
  EXPECT_NEAR(topLeft.x, 20.0, 1e-9);
  EXPECT_NEAR(bottomRight.x, 780.0, 1e-9);
  EXPECT_NEAR((topLeft.y + bottomRight.y) / 2.0, 300.0, 1e-9);  // centred

  const Vec2 cursor{123, 456};
  const Vec2 under = fitted.ToDrawing(cursor);
  const View zoomed = ZoomedAt(fitted, cursor, 2.5);
  EXPECT_DOUBLE_EQ(zoomed.scale, 47.5);
  EXPECT_NEAR(zoomed.ToPixel(under).x, cursor.x, 1e-9);
  EXPECT_NEAR(zoomed.ToPixel(under).y, cursor.y, 1e-9);

  const View panned = Panned(zoomed, Vec2{-30, 40});
  EXPECT_NEAR(panned.ToPixel(under).x, cursor.x - 30, 1e-9);
  EXPECT_NEAR(panned.ToPixel(under).y, cursor.y + 40, 1e-9);

  // A point and nothing at all still give a usable view.
  Box point;
  point.Add(Vec2{5, 5});
  const View onPoint = FitView(point, 0, 0, 100, 100, 10);
  EXPECT_GT(onPoint.scale, 0.0);
  EXPECT_NEAR(onPoint.ToPixel(Vec2{5, 5}).x, 50.0, 1e-9);
  EXPECT_TRUE(std::isfinite(FitView(Box{}, 0, 0, 100, 100, 10).origin.x));
}

// The largest distance from the pieces' corners and middles to the arc.
double Stray(const std::vector<Vec2>& pixels, const BulgeArc& arc) {
  double worst = 0.0;
  for (size_t i = 0; i + 1 < pixels.size(); ++i) {
    for (const Vec2 p : {pixels[i], (pixels[i] + pixels[i + 1]) * 0.5}) {
      worst = std::max(worst, std::abs(Distance(p, arc.centre) - arc.radius));
    }
  }
  return worst;
}

TEST(PreviewView, ArcsGetAsManyPiecesAsTheirSizeOnScreenNeeds) {
  struct Row {
    double radius;  // pixels
    double bulge;
    int most;  // pieces
  };
  const Row rows[] = {
      {0.1, 1.0, 1}, {2.0, 1.0, 4}, {50.0, 0.4, 12}, {1000.0, 1.0, 120}, {1e6, 1.0, 512}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.radius);
    // A view of scale 1 with y running up as pixels: the arc in pixels.
    View view;
    view.origin = Vec2{0, 0};
    const double sweep = 4.0 * std::atan(row.bulge);
    const double chord = 2.0 * row.radius * std::sin(sweep / 2.0);
    const Vec2 a{0, 0}, b{chord, 0};
    std::vector<Vec2> pixels{view.ToPixel(a)};
    AppendSegmentPixels(view, a, b, row.bulge, pixels);
    const int pieces = static_cast<int>(pixels.size()) - 1;
    EXPECT_LE(pieces, row.most);
    EXPECT_EQ(pixels.back().x, view.ToPixel(b).x);
    // Back in the drawing's coordinates, the pieces stay within the
    // tolerance wherever the piece count was not capped.
    std::vector<Vec2> points;
    for (const Vec2 p : pixels) points.push_back(view.ToDrawing(p));
    const auto arc = ArcOfBulge(a, b, row.bulge);
    ASSERT_TRUE(arc.has_value());
    if (pieces < 512) {
      EXPECT_LE(Stray(points, *arc), kPixelTolerance + 1e-9);
    }
  }
}

TEST(PreviewView, ShapesLoseThePointsTheScreenCannotShow) {
  DrawingModel model;
  Shape shape;
  shape.first = 0;
  // 10,000 points along 10 units: at 1 pixel per unit, 10 pixels.
  for (int i = 0; i <= 10000; ++i) model.vertices.push_back({i / 1000.0, 0.0, 0.0});
  shape.count = static_cast<uint32_t>(model.vertices.size());
  View view;
  std::vector<Vec2> pixels;
  ShapePixels(model, shape, view, pixels);
  EXPECT_LE(pixels.size(), 22u);
  EXPECT_EQ(pixels.back().x, 10.0);  // the end stays
  view.scale = 1000.0;
  ShapePixels(model, shape, view, pixels);
  EXPECT_EQ(pixels.size(), 10001u);
}

}  // namespace
}  // namespace tessarin
