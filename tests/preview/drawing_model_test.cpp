// SPDX-License-Identifier: MIT
// The drawing model: where each kind of entity lies in world coordinates
// (extrusion mirror, blocks, arrays and nesting included), its colour, what
// is counted and skipped, and drawings that try to exhaust the reader.
#include "drawing_model.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "dxf_text.h"

namespace tessarin {
namespace {

using testing::Drawing;
using testing::ReadModel;

// The corners of an expected bounding box.
struct Bounds {
  double minX, minY, maxX, maxY;
};

// The ASSERT returns only from this helper, so a box that is wrongly empty fails without comparing
// corners, and the caller's loop goes on.
void ExpectBounds(const Box& box, const Bounds& expected, double tolerance) {
  ASSERT_FALSE(box.Empty());
  EXPECT_NEAR(box.minX, expected.minX, tolerance);
  EXPECT_NEAR(box.minY, expected.minY, tolerance);
  EXPECT_NEAR(box.maxX, expected.maxX, tolerance);
  EXPECT_NEAR(box.maxY, expected.maxY, tolerance);
}

struct KindRow {
  const char* name;
  const char* entities;
  Bounds bounds;
  // Rows whose curves are sampled as points set a looser tolerance, 1e-3 or 1e-6.
  double tolerance = 1e-9;
};

TEST(DrawingModel, EachKindLiesWhereItsGroupsPutIt) {
  // Line: from (1, 2) to (5, -3) gives x from 1 to 5 and y from -3 to 2, with z not counted;
  // circle: centre (10, 0) and radius 2 give 8 to 12 and -2 to 2.
  const KindRow rows[] = {
      {"line", "0 LINE\n10 1\n20 2\n30 7\n11 5\n21 -3\n", {1, -3, 5, 2}},
      {"circle", "0 CIRCLE\n10 10\n20 0\n40 2\n", {8, -2, 12, 2}},
      {"quarter arc", "0 ARC\n10 0\n20 0\n40 1\n50 0\n51 90\n", {0, 0, 1, 1}},
      // From 90 degrees counter-clockwise round to 0: three quarters.
      {"arc across 180 degrees", "0 ARC\n10 0\n20 0\n40 1\n50 90\n51 0\n", {-1, -1, 1, 1}},
      // Extrusion (0, 0, -1): x of the arc's own coordinates runs along -x.
      {"mirrored arc", "0 ARC\n10 5\n20 0\n40 1\n50 0\n51 90\n230 -1\n", {-6, 0, -5, 1}},
      // A bulge of 1 from (0, 0) to (2, 0) turns counter-clockwise: below.
      {"lwpolyline bulge", "0 LWPOLYLINE\n90 2\n10 0\n20 0\n42 1\n10 2\n20 0\n", {0, -1, 2, 0}},
      {"mirrored lwpolyline",
       "0 LWPOLYLINE\n90 2\n10 0\n20 0\n42 1\n10 2\n20 0\n210 0\n220 0\n230 -1\n",
       {-2, -1, 0, 0}},
      {"closed lwpolyline, bulge on the closing side",
       "0 LWPOLYLINE\n90 2\n70 1\n10 0\n20 0\n10 2\n20 0\n42 1\n",
       {0, 0, 2, 1}},
      {"polyline with vertices",
       "0 POLYLINE\n66 1\n70 0\n0 VERTEX\n10 0\n20 0\n42 1\n0 VERTEX\n10 2\n20 0\n0 SEQEND\n",
       {0, -1, 2, 0}},
      {"3D polyline: bulges do not apply",
       "0 POLYLINE\n70 8\n0 VERTEX\n10 0\n20 0\n30 5\n42 1\n70 32\n0 VERTEX\n10 2\n20 1\n30 9\n"
       "70 32\n0 SEQEND\n",
       {0, 0, 2, 1}},
      {"spline-fit polyline: frame points left out",
       "0 POLYLINE\n70 4\n0 VERTEX\n10 9\n20 9\n70 16\n0 VERTEX\n10 0\n20 0\n70 8\n0 VERTEX\n"
       "10 1\n20 1\n70 8\n0 SEQEND\n",
       {0, 0, 1, 1}},
      {"ellipse", "0 ELLIPSE\n10 0\n20 0\n11 2\n21 0\n40 0.5\n", {-2, -1, 2, 1}, 1e-3},
      {"turned ellipse", "0 ELLIPSE\n10 0\n20 0\n11 0\n21 3\n40 0.5\n", {-1.5, -3, 1.5, 3}, 1e-3},
      {"half ellipse",
       "0 ELLIPSE\n10 0\n20 0\n11 2\n21 0\n40 0.5\n41 0\n42 3.141592653589793\n",
       {-2, 0, 2, 1},
       1e-3},
      // The minor axis is N x major: with N = -z the half from 0 to pi
      // lies below.
      {"mirrored half ellipse",
       "0 ELLIPSE\n10 0\n20 0\n11 2\n21 0\n40 0.5\n41 0\n42 3.141592653589793\n230 -1\n",
       {-2, -1, 2, 0},
       1e-3},
      {"point", "0 POINT\n10 3\n20 4\n", {3, 4, 3, 4}},
      // y = 2 t (1 - t) * 2 peaks at 1 for t = 0.5.
      {"quadratic spline",
       "0 SPLINE\n71 2\n40 0\n40 0\n40 0\n40 1\n40 1\n40 1\n10 0\n20 0\n10 1\n20 2\n10 2\n20 0\n",
       {0, 0, 2, 1},
       1e-6},
  };
  for (const KindRow& row : rows) {
    SCOPED_TRACE(row.name);
    const DrawingModel model = ReadModel(Drawing(row.entities));
    ExpectBounds(model.bounds, row.bounds, row.tolerance);
    EXPECT_EQ(model.shapes.size(), 1u);
    // Every row gives exactly one shape and skips nothing.
    EXPECT_TRUE(model.skipped.empty());
  }
}

TEST(DrawingModel, FitPointSplinePassesThroughItsFitPoints) {
  const DrawingModel model =
      ReadModel(Drawing("0 SPLINE\n71 3\n74 4\n11 0\n21 0\n11 1\n21 1\n11 2\n21 0\n11 3\n21 2\n"));
  ASSERT_EQ(model.shapes.size(), 1u);
  const Shape& shape = model.shapes[0];
  EXPECT_EQ(shape.kind, ShapeKind::kSpline);
  for (const Vec2 fit : {Vec2{0, 0}, Vec2{1, 1}, Vec2{2, 0}, Vec2{3, 2}}) {
    bool passes = false;
    // A shape's points are the vertices from shape.first to shape.first + count - 1.
    for (uint32_t i = 0; i < shape.count; ++i) {
      const Vertex& v = model.vertices[shape.first + i];
      // Each fit point must match one of the sampled vertices to within 1e-9.
      passes = passes || (std::abs(v.x - fit.x) < 1e-9 && std::abs(v.y - fit.y) < 1e-9);
    }
    EXPECT_TRUE(passes) << fit.x << ", " << fit.y;
  }
}

// Block B's line runs from its base point (1, 1) one unit along x.
const char* const kBlockB = "0 BLOCK\n2 B\n10 1\n20 1\n0 LINE\n10 1\n20 1\n11 2\n21 1\n0 ENDBLK\n";

TEST(DrawingModel, InsertsPlaceTheirBlocks) {
  // Plain: the block's line starts at its base point (1, 1), so it lands on the insert point (10,
  // 10); scaled 3 along x it ends at 13; three columns 5 apart give lines starting at 10, 15 and
  // 20, so x ends at 21.
  const KindRow rows[] = {
      {"plain", "0 INSERT\n2 B\n10 10\n20 10\n", {10, 10, 11, 10}},
      {"name in other case", "0 INSERT\n2 b\n10 10\n20 10\n", {10, 10, 11, 10}},
      {"turned", "0 INSERT\n2 B\n10 10\n20 10\n50 90\n", {10, 10, 10, 11}},
      {"scaled", "0 INSERT\n2 B\n10 10\n20 10\n41 3\n42 7\n", {10, 10, 13, 10}},
      {"mirrored by scale", "0 INSERT\n2 B\n10 10\n20 10\n41 -1\n", {9, 10, 10, 10}},
      {"three columns", "0 INSERT\n2 B\n10 10\n20 10\n70 3\n44 5\n", {10, 10, 21, 10}},
      // The grid turns with the insert: row 2 lies at (-4, 0) from row 1.
      {"two turned rows", "0 INSERT\n2 B\n10 10\n20 10\n50 90\n71 2\n45 4\n", {6, 10, 10, 11}},
      {"mirrored by extrusion", "0 INSERT\n2 B\n10 10\n20 10\n230 -1\n", {-11, 10, -10, 10}},
      {"nested", "0 INSERT\n2 C\n10 100\n20 0\n", {100, 5, 101, 5}},
  };
  const std::string blocks =
      std::string(kBlockB) + "0 BLOCK\n2 C\n10 0\n20 0\n0 INSERT\n2 B\n10 0\n20 5\n0 ENDBLK\n";
  for (const KindRow& row : rows) {
    SCOPED_TRACE(row.name);
    const DrawingModel model = ReadModel(Drawing(row.entities, blocks));
    ExpectBounds(model.bounds, row.bounds, 1e-9);
    // The entities of the blocks are no model-space entities.
    EXPECT_EQ(model.entities, (std::map<std::string, int64_t>{{"INSERT", 1}}));
    EXPECT_FALSE(model.truncated);
  }
  const DrawingModel missing = ReadModel(Drawing("0 INSERT\n2 NOWHERE\n", blocks));
  // An insert of a block that does not exist draws nothing but is still counted.
  EXPECT_TRUE(missing.shapes.empty());
  EXPECT_EQ(missing.entities.at("INSERT"), 1);
}

TEST(DrawingModel, ColoursComeFromTheEntityItsLayerOrItsInsert) {
  const char* tables =
      "0 TABLE\n2 LAYER\n0 LAYER\n2 Rot\n62 1\n0 LAYER\n2 Aus\n62 -5\n"
      "0 LAYER\n2 Eigen\n62 1\n420 1193046\n0 ENDTAB\n";
  const char* blocks =
      "0 BLOCK\n2 K\n0 LINE\n8 0\n0 LINE\n8 0\n62 0\n0 LINE\n8 Aus\n62 0\n0 LINE\n8 Aus\n0 "
      "ENDBLK\n";
  const char* entities =
      "0 LINE\n8 Rot\n0 LINE\n8 Rot\n62 3\n0 LINE\n8 Rot\n420 1193046\n0 LINE\n8 Aus\n"
      "0 LINE\n8 Eigen\n0 LINE\n8 Unbekannt\n0 LINE\n8 Rot\n62 0\n"
      "0 INSERT\n2 K\n8 Rot\n62 5\n";
  // Shapes come in file order: the seven model-space lines first, then the four lines of block K
  // placed by the insert.
  const DrawingModel model = ReadModel(Drawing(entities, blocks, tables));
  struct Expected {
    const char* name;
    Rgb colour;
    const char* layer;
  };
  // Colour indices 1, 3 and 5 give red, green and blue, and index 7 is expected as white.
  const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255};
  const Rgb trueColour{0x12, 0x34, 0x56};
  const Expected expected[] = {
      {"by layer", red, "Rot"},
      {"own index", green, "Rot"},
      {"own true colour", trueColour, "Rot"},
      {"layer switched off (negative colour)", blue, "Aus"},
      {"layer's true colour", trueColour, "Eigen"},
      {"layer not in the table", white, "Unbekannt"},
      {"by block outside a block", white, "Rot"},
      {"layer 0 in a block: the insert's layer", red, "Rot"},
      {"by block in a block: the insert's colour", blue, "Rot"},
      {"by block on a layer of its own", blue, "Aus"},
      {"by layer on a layer of its own", blue, "Aus"},
  };
  ASSERT_EQ(model.shapes.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(model.shapes[i].colour, expected[i].colour);
    // shape.layer indexes model.layers; a layer-0 line in a block reports the insert's layer.
    EXPECT_EQ(model.layers[static_cast<size_t>(model.shapes[i].layer)], expected[i].layer);
  }
}

TEST(DrawingModel, CountsModelSpaceAndSkipsWhatItDoesNotDraw) {
  const char* blocks =
      "0 BLOCK\n2 T\n0 TEXT\n1 a\n0 SPLINE\n8 S\n71 1\n10 0\n20 0\n10 1\n20 0\n"
      "0 ENDBLK\n";
  const char* entities =
      "0 TEXT\n1 x\n0 MTEXT\n1 y\n0 MTEXT\n1 z\n0 LINE\n67 1\n11 9\n"
      "0 SPLINE\n67 1\n71 1\n10 0\n20 0\n10 1\n20 0\n"
      "0 POLYLINE\n70 64\n0 VERTEX\n10 5\n20 5\n70 192\n0 SEQEND\n"
      "0 INSERT\n2 T\n66 1\n0 ATTRIB\n1 v\n0 SEQEND\n"
      "0 SPLINE\n71 1\n10 0\n20 0\n10 1\n20 0\n"
      "0 INSERT\n2 T\n10 5\n";
  // Group 67 set to 1 puts the LINE and the first SPLINE in paper space, so the counts leave them
  // out; the ATTRIB after the insert is not counted either.
  const DrawingModel model = ReadModel(Drawing(entities, blocks));
  EXPECT_EQ(model.entities,
            (std::map<std::string, int64_t>{
                {"INSERT", 2}, {"MTEXT", 2}, {"POLYLINE", 1}, {"SPLINE", 1}, {"TEXT", 1}}));
  // Each skipped entity once as the file holds it, the block's text too.
  EXPECT_EQ(model.skipped,
            (std::map<std::string, int64_t>{{"MTEXT", 2}, {"POLYLINE", 1}, {"TEXT", 2}}));
  // Splines are numbered as the run meets them: the block's first (0), then
  // the paper-space one (1), then model space's (2). The block's lies there
  // twice, once per insert; the paper-space one not at all.
  EXPECT_EQ(model.splineEntities, 3);
  ASSERT_EQ(model.splines.size(), 3u);
  // The placements list model space's own spline first, then the block's spline once for each
  // insert.
  EXPECT_EQ(model.splines[0].spline, 2);
  EXPECT_EQ(model.splines[1].spline, 0);
  EXPECT_EQ(model.splines[2].spline, 0);
  // The second insert at (5, 0) carries its x offset of 5 in transform.e.
  EXPECT_EQ(model.splines[2].transform.e, 5.0);
  for (const SplinePlacement& placement : model.splines) {
    ASSERT_NE(placement.shape, kNoShape);
    EXPECT_EQ(model.shapes[placement.shape].kind, ShapeKind::kSpline);
  }
}

TEST(DrawingModel, DrawingsThatWouldNeverEndAreCutShort) {
  struct Row {
    const char* name;
    std::string dxf;
  };
  const Row rows[] = {
      {"a block inserting itself",
       Drawing("0 INSERT\n2 A\n", "0 BLOCK\n2 A\n0 LINE\n11 1\n0 INSERT\n2 A\n10 1\n0 ENDBLK\n")},
      {"two blocks inserting each other twice",
       Drawing("0 INSERT\n2 A\n",
               "0 BLOCK\n2 A\n0 INSERT\n2 B\n0 INSERT\n2 B\n10 1\n0 ENDBLK\n"
               "0 BLOCK\n2 B\n0 LINE\n11 1\n0 INSERT\n2 A\n0 INSERT\n2 A\n20 1\n0 ENDBLK\n")},
      {"an array of a billion", Drawing("0 INSERT\n2 A\n70 32767\n71 32767\n44 1\n45 1\n",
                                        "0 BLOCK\n2 A\n0 LINE\n11 1\n0 ENDBLK\n")},
      {"an array of an empty block",
       Drawing("0 INSERT\n2 A\n70 32767\n71 32767\n", "0 BLOCK\n2 A\n0 ENDBLK\n")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const DrawingModel model = ReadModel(row.dxf);
    // Even the empty block's array is cut short, although it adds no vertices.
    EXPECT_TRUE(model.truncated);
    // Each row would need more than the cap: 32767 × 32767 is about 1.07 billion copies, and a
    // block that inserts itself never stops.
    EXPECT_LE(model.vertices.size(), 4'000'000u);
  }
}

TEST(DrawingModel, AnythingThatIsNoDrawingGivesWhatCanBeRead) {
  // A fixed seed makes the random bytes the same on every run.
  std::mt19937 random(7);
  std::string noise(200000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  struct Row {
    const char* name;
    std::string bytes;
    size_t shapes;
    bool cut = false;
  };
  // Numbers that cannot be read still leave the line as one shape, and a cut inside an entity
  // keeps the entity read so far, while splines without enough data and vertices with no polyline
  // give no shape.
  const Row rows[] = {
      {"nothing", "", 0},
      {"random bytes", noise, 0},
      {"numbers that are none", Drawing("0 LINE\n10 x\n20 1e999\n11 nan\n21 --1\n"), 1},
      {"cut inside an entity", testing::Pairs("0 SECTION\n2 ENTITIES\n0 LINE\n10 1\n20 1\n11"), 1},
      {"a spline with nothing", Drawing("0 SPLINE\n71 99999\n0 SPLINE\n71 3\n10 1\n"), 0},
      {"vertices without a polyline", Drawing("0 VERTEX\n10 1\n0 SEQEND\n"), 0},
      // The view could not tell such a drawing's parts apart.
      {"coordinates beyond any drawing",
       Drawing("0 LINE\n10 -1e308\n11 1e308\n0 CIRCLE\n40 1e300\n0 LINE\n11 1\n"), 1, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const DrawingModel model = ReadModel(row.bytes);
    EXPECT_EQ(model.shapes.size(), row.shapes);
    EXPECT_EQ(model.truncated, row.cut);
    // The layer list is never empty, even for input that is no drawing.
    EXPECT_FALSE(model.layers.empty());
  }
  // A file that cannot be opened gives an empty model with empty bounds.
  const DrawingModel missing = ReadDrawingModelFile("/nonexistent/drawing.dxf");
  EXPECT_TRUE(missing.shapes.empty());
  EXPECT_TRUE(missing.bounds.Empty());
}

}  // namespace
}  // namespace tessarin
