// SPDX-License-Identifier: MIT
// The run's arcs placed on the drawing: the spline numbering shared with
// the run, blocks that carry splines (mirrored, unevenly scaled), the
// closeness of each arc to its limits, and finding the arc under the mouse.
#include "preview_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "bulge_segment.h"
#include "conversion_run.h"
#include "dxf_text.h"
#include "recording_host.h"
#include "run_record.h"

namespace tessarin {
namespace {

using testing::Drawing;

// A spline in block S on layer Kreis (a quarter circle of radius 10 about
// the block's origin, as a rational quadratic), another in model space on
// layer Gerade, one in paper space, and the block inserted twice.
std::string SplineDrawing(const std::string& inserts) {
  const std::string quarter =
      "0 SPLINE\n8 Kreis\n71 2\n40 0\n40 0\n40 0\n40 1\n40 1\n40 1\n"
      "10 10\n20 0\n41 1\n10 10\n20 10\n41 0.7071067811865476\n10 0\n20 10\n41 1\n";
  return Drawing("0 SPLINE\n8 Papier\n67 1\n71 1\n10 0\n20 0\n10 1\n20 0\n" + inserts +
                     "0 SPLINE\n8 Gerade\n71 1\n10 0\n20 0\n10 50\n20 0\n",
                 "0 BLOCK\n2 S\n" + quarter + "0 ENDBLK\n");
}

// The drawing read for display, with the arcs of a real run of it.
PreviewScene RunAndPlace(const std::string& dxf, RunRecord& record) {
  EngineOptions options;
  options.observer = &record;
  MemorySource scan(dxf), copy(dxf);
  MemorySink out;
  testing::RecordingHost host;
  EXPECT_EQ(testing::RecordedRun(scan, copy, out, {}, host, options).outcome,
            RunOutcome::kCompleted);
  MemorySource again(dxf);
  return BuildPreviewScene(ReadDrawingModel(again), record, FitSettings{});
}

TEST(PreviewScene, EachPolylineLiesOnItsSplineOncePerInsert) {
  RunRecord record;
  const PreviewScene scene = RunAndPlace(
      SplineDrawing("0 INSERT\n2 S\n10 100\n20 0\n0 INSERT\n2 S\n10 -100\n20 0\n41 -1\n"), record);
  ASSERT_EQ(record.splines().size(), 3u);  // the paper-space one converts too
  ASSERT_EQ(scene.polylines.size(), 3u);
  EXPECT_EQ(scene.polylines[0].layer, "Gerade");
  struct Expected {
    const char* name;
    double centreX;
    double bulgeSign;  // the block's arcs run counter-clockwise
  };
  const Expected inserts[] = {{"as the block holds it", 100.0, 1.0},
                              {"mirrored by its insert", -100.0, -1.0}};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(inserts[i].name);
    const ScenePolyline& polyline = scene.polylines[i + 1];
    EXPECT_EQ(polyline.layer, "Kreis");
    EXPECT_EQ(polyline.spline, 0);  // the block's comes first in the file
    ASSERT_GT(polyline.count, 0u);
    EXPECT_EQ(polyline.arcs, static_cast<int64_t>(polyline.count));
    // Its spline's curve is the one drawn where it lies.
    ASSERT_LT(polyline.shape, scene.drawing.shapes.size());
    const Shape& curve = scene.drawing.shapes[polyline.shape];
    EXPECT_EQ(curve.kind, ShapeKind::kSpline);
    EXPECT_NEAR(curve.box.minX, polyline.box.minX, 1e-3);
    EXPECT_NEAR(curve.box.maxX, polyline.box.maxX, 1e-3);
    for (size_t a = polyline.first; a < polyline.first + polyline.count; ++a) {
      const SceneArc& arc = scene.arcs[a];
      EXPECT_EQ(std::copysign(1.0, arc.bulge), inserts[i].bulgeSign);
      // Every arc of the quarter circle lies on it, where the insert put it.
      const auto circle = ArcOfBulge(arc.start, arc.end, arc.bulge);
      ASSERT_TRUE(circle.has_value());
      EXPECT_NEAR(circle->centre.x, inserts[i].centreX, 1e-3);
      EXPECT_NEAR(circle->centre.y, 0.0, 1e-3);
      EXPECT_NEAR(circle->radius, 10.0, 1e-3);
    }
  }
  // The arcs lie within the drawing's box.
  EXPECT_NEAR(scene.bounds.minX, -110.0, 1e-6);
  EXPECT_NEAR(scene.bounds.maxX, 110.0, 1e-6);
}

TEST(PreviewScene, UnevenScalesTurnArcsIntoPiecesOnTheEllipse) {
  RunRecord record;
  const PreviewScene scene =
      RunAndPlace(SplineDrawing("0 INSERT\n2 S\n10 0\n20 0\n41 2\n42 1\n"), record);
  ASSERT_EQ(scene.polylines.size(), 2u);
  const ScenePolyline& polyline = scene.polylines[1];
  EXPECT_GT(polyline.count, static_cast<size_t>(polyline.arcs));
  for (size_t a = polyline.first; a < polyline.first + polyline.count; ++a) {
    const SceneArc& arc = scene.arcs[a];
    EXPECT_EQ(arc.bulge, 0.0);
    // (x / 20)^2 + (y / 10)^2 = 1, within the arcs' deviation.
    const double onEllipse = std::hypot(arc.end.x / 20.0, arc.end.y / 10.0);
    EXPECT_NEAR(onEllipse, 1.0, 1e-2);
  }
}

TEST(PreviewScene, WithoutTheDrawingTheArcsStandWhereTheRunMeasuredThem) {
  RunRecord record;
  RunAndPlace(SplineDrawing(""), record);
  const PreviewScene scene =
      BuildPreviewScene(ReadDrawingModelFile("/nonexistent.dxf"), record, FitSettings{});
  ASSERT_EQ(scene.polylines.size(), 3u);
  EXPECT_EQ(scene.polylines[0].layer, "Kreis");
  EXPECT_NEAR(scene.polylines[0].box.maxX, 10.0, 1e-6);
}

TEST(PreviewScene, ClosenessIsTheLargerShareOfEitherLimit) {
  const FitSettings limits{10, 1000, 2.0, 0.5};  // 2 %, 0.5 units
  struct Row {
    const char* name;
    double deviation, percent;
    Closeness closeness;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Row rows[] = {
      {"well within both", 0.1, 0.5, Closeness::kWell},
      {"half the units", 0.25, 0.5, Closeness::kNear},
      {"half the percentage", 0.1, 1.0, Closeness::kNear},
      {"just below 90 %", 0.4499, 0.1, Closeness::kNear},
      {"90 % of the percentage", 0.1, 1.8, Closeness::kAt},
      {"beyond (accepted at the depth limit)", 3.0, 9.0, Closeness::kAt},
      {"no number", nan, 0.1, Closeness::kAt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ClosenessOf(LimitShare(row.deviation, row.percent, limits)), row.closeness);
  }
  EXPECT_EQ(ClosenessOf(LimitShare(0.0, 0.0, FitSettings{10, 1000, 1.0, 0.0})), Closeness::kAt);
}

TEST(PreviewScene, TheMouseFindsAnArcNotItsChord) {
  PreviewScene scene;
  // A half circle from (0, 0) to (2, 0) below the x axis, and a line far off.
  scene.arcs = {{Vec2{0, 0}, Vec2{2, 0}, 1.0, Closeness::kWell},
                {Vec2{0, 50}, Vec2{10, 50}, 0.0, Closeness::kWell}};
  scene.polylines.resize(2);
  scene.polylines[0].first = 0;
  scene.polylines[0].count = 1;
  scene.polylines[0].box = SegmentBox(Vec2{0, 0}, Vec2{2, 0}, 1.0);
  scene.polylines[1].first = 1;
  scene.polylines[1].count = 1;
  scene.polylines[1].box = SegmentBox(Vec2{0, 50}, Vec2{10, 50}, 0.0);
  struct Row {
    const char* name;
    Vec2 point;
    std::optional<size_t> found;
  };
  const Row rows[] = {
      {"on the arc's lowest point", Vec2{1, -1.05}, 0},
      {"on the chord", Vec2{1, 0.0}, std::nullopt},
      {"beside an end", Vec2{-0.08, 0.0}, 0},
      {"on the line", Vec2{5, 50.09}, 1},
      {"between them", Vec2{5, 25}, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(PolylineAt(scene, row.point, 0.1), row.found);
  }
}

}  // namespace
}  // namespace tessarin
