// SPDX-License-Identifier: MIT
// The LWPOLYLINE entity: its lines in order, handles, owner, optional
// attributes, the closing flag, the vertex lines, and clean polylines.
#include "polyline_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "conversion_harness.h"
#include "dxf_number.h"
#include "read_file.h"

namespace tessarin {
namespace {

std::string Write(PolylineWriter& polyline, const SplineEntity& spline, uint64_t& handle,
                  double closeTolerance = 1.0) {
  MemorySink sink;
  {
    PairWriter out(sink);
    polyline.WritePolyline(spline, handle, closeTolerance, out);
  }
  return sink.bytes();
}

std::string Lines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

TEST(PolylineWriter, EntityWithoutVertices) {
  PolylineWriter polyline;
  polyline.Begin();
  SplineEntity spline;
  uint64_t handle = 0x65;
  EXPECT_EQ(Write(polyline, spline, handle),
            Lines({"0", "LWPOLYLINE", "5", "66", "330", "1F", "100", "AcDbEntity", "8", "0", "100",
                   "AcDbPolyline", "90", "0", "70", "0", "43", "0.0"}));
  EXPECT_EQ(handle, 0x66u);
  // The next polyline gets the next handle.
  EXPECT_NE(Write(polyline, spline, handle).find("\r\n5\r\n67\r\n"), std::string::npos);
}

TEST(PolylineWriter, AttributesOwnerAndVertices) {
  PolylineWriter polyline;
  polyline.Begin();
  Arc arc;
  arc.x1 = 0;
  arc.y1 = 0;
  arc.x3 = 1.5;
  arc.y3 = -2;
  arc.bulge = 0.25;
  polyline.AddArcVertices(arc);
  EXPECT_EQ(polyline.vertexcount(), 2);
  SplineEntity spline;
  spline.layer = " Kontur ";
  spline.color = "1";
  spline.visibility = "0";
  spline.owner = "1F0";
  uint64_t handle = 0xFFFFFFFF;  // handles go on past 32 bits
  EXPECT_EQ(Write(polyline, spline, handle),
            Lines({"0",  "LWPOLYLINE", "5",  "100000000", "330", "1F0", "100", "AcDbEntity",
                   "8",  " Kontur ",   "62", "1",         "60",  "0",   "100", "AcDbPolyline",
                   "90", "2",          "70", "0",         "43",  "0.0", "10",  "0",
                   "20", "0",          "42", "0.25",      "10",  "1.5", "20",  "-2",
                   "42", "0.25"}));
  // The vertex list was dropped with the entity.
  EXPECT_EQ(polyline.vertexcount(), 0);
}

TEST(PolylineWriter, AllOptionalGroupsInTheirOrder) {
  PolylineWriter polyline;
  polyline.Begin();
  SplineEntity spline;
  spline.paperspace = "1";
  spline.color = "2";
  spline.linetype = "DOT";
  spline.ltscale = "0.5";
  spline.visibility = "1";
  uint64_t handle = 1;
  const std::string text = Write(polyline, spline, handle);
  EXPECT_NE(text.find(Lines({"8", "0", "67", "1", "62", "2", "6", "DOT", "48", "0.5", "60", "1",
                             "100", "AcDbPolyline"})),
            std::string::npos);
}

// The closing flag: only for a closed spline whose polyline ends within the
// tolerance of its start.
TEST(PolylineWriter, ClosesOnlyWhatCloses) {
  struct Row {
    const char* name;
    bool closed;
    double endX;
    bool hasVertices;
    bool expectClose;
  };
  const Row rows[] = {
      {"closed and ends at its start", true, 0.0, true, true},
      {"closed, ends within the tolerance", true, 0.9, true, true},
      {"closed, ends exactly at the tolerance", true, 1.0, true, true},
      {"closed, ends just beyond the tolerance", true, 1.0000000000000002, true, false},
      {"closed but ends far away", true, 31.0, true, false},
      {"open", false, 0.0, true, false},
      {"closed without vertices", true, 0.0, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PolylineWriter polyline;
    polyline.Begin();
    if (row.hasVertices) {
      polyline.AddArcVertices({0, 0, 5, 5, 0.1});
      polyline.AddArcVertices({5, 5, row.endX, 0, 0.1});
    }
    SplineEntity spline;
    spline.closed = row.closed;
    uint64_t handle = 1;
    const std::string text = Write(polyline, spline, handle, 1.0);
    const bool closes = text.find(Lines({"43", "0.0", "70", "1"})) != std::string::npos;
    EXPECT_EQ(closes, row.expectClose);
  }
}

// A vertex as written: position and bulge.
struct Vertex {
  double x, y, bulge;
};

// The vertices and the closing flag of every LWPOLYLINE of a DXF text.
struct Polyline {
  std::vector<Vertex> vertices;
  bool closed = false;
  int32_t count = -1;  // "90"
};

std::vector<Polyline> Polylines(const std::string& text) {
  std::vector<Polyline> polylines;
  std::istringstream lines(text);
  std::string code, value;
  bool inside = false;
  while (std::getline(lines, code) && std::getline(lines, value)) {
    if (!code.empty() && code.back() == '\r') code.pop_back();
    if (!value.empty() && value.back() == '\r') value.pop_back();
    const std::string_view c = TrimDxf(code);
    if (c == "0") {
      inside = value == "LWPOLYLINE";
      if (inside) polylines.emplace_back();
      continue;
    }
    if (!inside) continue;
    Polyline& p = polylines.back();
    const double number = ParseDxfDouble(value).value_or(NAN);
    if (c == "90") p.count = static_cast<int32_t>(number);
    if (c == "70" && value == "1") p.closed = true;
    if (c == "10") p.vertices.push_back({number, 0.0, 0.0});
    if (c == "20") p.vertices.back().y = number;
    if (c == "42") p.vertices.back().bulge = number;
  }
  return polylines;
}

Arc Segment(double x1, double y1, double x3, double y3, double bulge) {
  Arc arc;
  arc.x1 = x1;
  arc.y1 = y1;
  arc.x3 = x3;
  arc.y3 = y3;
  arc.bulge = bulge;
  return arc;
}

// The clean vertices of a chain of arcs, row by row: junctions, merges of
// what is too short, gaps and the closing.
TEST(PolylineWriter, CleanPolylinesOfArcChains) {
  struct Row {
    const char* name;
    std::vector<Arc> arcs;
    bool closed;
    std::vector<Vertex> expected;
    bool expectClose;
    double extent = 10.0;  // of the spline: segments shorter than 1e-9 of it merge
  };
  const Row rows[] = {
      {"three arcs meeting end to start",
       {Segment(0, 0, 1, 1, 0.1), Segment(1, 1, 2, 0, -0.2), Segment(2, 0, 3, 0, 0)},
       false,
       {{0, 0, 0.1}, {1, 1, -0.2}, {2, 0, 0}, {3, 0, 0}},
       false},
      {"a micro-arc at a junction merges into the vertex before it",
       {Segment(0, 0, 1, 1, 0.1), Segment(1, 1, 1 + 5e-9, 1, 0.3), Segment(1 + 5e-9, 1, 2, 0, 0.2)},
       false,
       {{0, 0, 0.1}, {1, 1, 0.2}, {2, 0, 0}},
       false},
      {"a zero-length arc is dropped",
       {Segment(0, 0, 1, 1, 0.1), Segment(1, 1, 1, 1, 0.5), Segment(1, 1, 2, 0, 0.2)},
       false,
       {{0, 0, 0.1}, {1, 1, 0.2}, {2, 0, 0}},
       false},
      {"points 2e-10 apart but one as written are one vertex, also on a tiny spline",
       {Segment(1e6, 0, 1e6 + 2e-10, 0, 0.1), Segment(1e6 + 2e-10, 0, 1000000.0005, 0, 0.2)},
       false,
       {{1e6, 0, 0.2}, {1000000.0005, 0, 0}},
       false,
       1e-3},
      {"a gap is bridged by a straight segment",
       {Segment(0, 0, 1, 1, 0.1), Segment(1, 2, 2, 0, 0.2)},
       false,
       {{0, 0, 0.1}, {1, 1, 0}, {1, 2, 0.2}, {2, 0, 0}},
       false},
      {"closed: the repeat of the first vertex goes, the last arc closes",
       {Segment(0, 0, 4, 0, 0.2), Segment(4, 0, 4, 4, 0.3), Segment(4, 4, 1e-7, 0, 0.4)},
       true,
       {{0, 0, 0.2}, {4, 0, 0.3}, {4, 4, 0.4}},
       true},
      {"closed circle of two half arcs keeps both vertices",
       {Segment(0, 0, 2, 0, 1), Segment(2, 0, 0, 0, 1)},
       true,
       {{0, 0, 1}, {2, 0, 1}},
       true},
      {"flagged closed but ending beyond the tolerance stays open",
       {Segment(0, 0, 4, 0, 0.2), Segment(4, 0, 4, 4, 0.3)},
       true,
       {{0, 0, 0.2}, {4, 0, 0.3}, {4, 4, 0}},
       false},
      {"open though it ends at its start: the last vertex stays",
       {Segment(0, 0, 4, 0, 0.2), Segment(4, 0, 0, 0, 0.3)},
       false,
       {{0, 0, 0.2}, {4, 0, 0.3}, {0, 0, 0}},
       false},
      {"no arc", {}, true, {}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SplineEntity spline;
    spline.closed = row.closed;
    spline.ctrlpoints = {{0, 0, 0, 1}, {row.extent, 0.5 * row.extent, 0, 1}};
    PolylineWriter polyline;
    polyline.Begin();
    uint64_t handle = 1;
    MemorySink sink;
    {
      PairWriter out(sink);
      polyline.WriteCleanPolyline(spline, row.arcs, handle, 1.0, out);
    }
    const std::vector<Polyline> written = Polylines(sink.bytes());
    ASSERT_EQ(written.size(), 1u);
    const Polyline& p = written[0];
    EXPECT_EQ(p.closed, row.expectClose);
    EXPECT_EQ(p.count, static_cast<int32_t>(row.expected.size()));
    ASSERT_EQ(p.vertices.size(), row.expected.size());
    for (size_t i = 0; i < row.expected.size(); ++i) {
      EXPECT_EQ(p.vertices[i].x, row.expected[i].x) << i;
      EXPECT_EQ(p.vertices[i].y, row.expected[i].y) << i;
      EXPECT_EQ(p.vertices[i].bulge, row.expected[i].bulge) << i;
    }
  }
}

// Whole conversions of the golden shapes (an open cubic, a quarter circle,
// a closed cubic, a V of two lines, a cubic with a corner): the clean
// polylines hold the default's vertices without the repeats, with the bulge
// of the arc that starts at each, and no segment of length zero; without the
// option the output is the default's.
TEST(PolylineWriter, CleanConversionsKeepTheArcsAndLoseTheRepeats) {
  const std::string text = testing::ReadFile(std::filesystem::path(TESSARIN_GOLDEN) / "shapes.dxf");
  SettingTexts texts;
  const std::string standard =
      testing::Convert(text, texts, testing::Implementation::kEngine).output;
  texts.clean = true;
  const std::string clean = testing::Convert(text, texts, testing::Implementation::kEngine).output;
  const std::vector<Polyline> before = Polylines(standard), after = Polylines(clean);
  ASSERT_EQ(before.size(), 5u);
  ASSERT_EQ(after.size(), before.size());
  int closed = 0;
  for (size_t k = 0; k < before.size(); ++k) {
    SCOPED_TRACE("polyline " + std::to_string(k));
    // The default's vertices come in pairs (start and end of each arc); the
    // clean chain is every start, then the last end unless it closes.
    const std::vector<Vertex>& pairs = before[k].vertices;
    ASSERT_EQ(pairs.size() % 2, 0u);
    std::vector<Vertex> expected;
    for (size_t i = 0; i < pairs.size(); i += 2) {
      if (i > 0) {
        const Vertex& end = pairs[i - 1];
        ASSERT_EQ(end.x, pairs[i].x);  // arcs meet exactly along a spline
        ASSERT_EQ(end.y, pairs[i].y);
      }
      expected.push_back(pairs[i]);
    }
    if (!before[k].closed) expected.push_back({pairs.back().x, pairs.back().y, 0.0});
    closed += before[k].closed;
    EXPECT_EQ(after[k].closed, before[k].closed);
    ASSERT_EQ(after[k].vertices.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(after[k].vertices[i].x, expected[i].x) << i;
      EXPECT_EQ(after[k].vertices[i].y, expected[i].y) << i;
      EXPECT_EQ(after[k].vertices[i].bulge, expected[i].bulge) << i;
    }
    const std::vector<Vertex>& v = after[k].vertices;
    for (size_t i = 0; i < v.size(); ++i) {
      const Vertex& next = v[(i + 1) % v.size()];
      if (i + 1 == v.size() && !after[k].closed) break;
      EXPECT_GT(std::hypot(next.x - v[i].x, next.y - v[i].y), 0.0) << i;
    }
  }
  EXPECT_EQ(closed, 1);
  // Everything but the polylines is as the default wrote it.
  const auto withoutPolylines = [](const std::string& out) {
    return out.substr(0, out.find("LWPOLYLINE"));
  };
  EXPECT_EQ(withoutPolylines(clean), withoutPolylines(standard));
}

// The entity part of the first LWPOLYLINE a conversion of `drawing` writes:
// its lines from the layer to the first vertex, CR LF ended.
std::string PolylineEntityPart(const std::string& drawing) {
  const std::string out =
      testing::Convert(drawing, SettingTexts{}, testing::Implementation::kEngine).output;
  const size_t start = out.find("LWPOLYLINE");
  EXPECT_NE(start, std::string::npos);
  if (start == std::string::npos) return {};
  const size_t layer = out.find("\r\n8\r\n", start) + 2;
  const size_t end = out.find("\r\n10\r\n", start);
  return out.substr(layer, end == std::string::npos ? std::string::npos : end + 2 - layer);
}

// A drawing of one straight degree-1 spline from (0, 0, z1) to (10, 0, z2):
// `entity` stands between its layer and "100" "AcDbSpline", `after` after
// its last point.
std::string StraightSpline(const std::string& entity, const std::string& after,
                           const char* z1 = "0", const char* z2 = "0") {
  return "0\nSECTION\n2\nENTITIES\n0\nSPLINE\n5\n2A\n100\nAcDbEntity\n8\nL\n" + entity +
         "100\nAcDbSpline\n70\n8\n71\n1\n40\n0\n40\n0\n40\n1\n40\n1\n10\n0\n20\n0\n30\n" + z1 +
         "\n10\n10\n20\n0\n30\n" + z2 + "\n" + after + "0\nENDSEC\n0\nEOF\n";
}

// Every attribute group of the spline reaches the polyline's entity part,
// whether the writer put it with the entity's groups or after the spline's.
TEST(PolylineWriter, EveryAttributeGroupReachesThePolyline) {
  struct Row {
    const char* name;
    const char* code;
    const char* value;
  };
  const Row rows[] = {
      {"paper space", "67", "1"},          {"colour", "62", "3"},
      {"line type", "6", "DASHED"},        {"lineweight", "370", "70"},
      {"line type scale", "48", "2.5"},    {"visibility", "60", "1"},
      {"true colour", "420", "16711680"},  {"colour name", "430", "RAL 3000"},
      {"transparency", "440", "33554559"},
  };
  for (const Row& row : rows) {
    const std::string group = std::string(row.code) + "\n" + row.value + "\n";
    for (const bool inEntity : {true, false}) {
      SCOPED_TRACE(std::string(row.name) + (inEntity ? " with the entity" : " after the spline"));
      const std::string part =
          PolylineEntityPart(inEntity ? StraightSpline(group, "") : StraightSpline("", group));
      EXPECT_NE(part.find("\r\n" + std::string(row.code) + "\r\n" + row.value + "\r\n"),
                std::string::npos)
          << part;
    }
  }
  // All at once, given in another order: they stand in the order of DXF.
  EXPECT_EQ(
      PolylineEntityPart(StraightSpline(
          "440\n3\n430\nRED\n420\n255\n60\n1\n48\n2\n370\n35\n6\nDOT\n62\n1\n67\n1\n", "")),
      Lines({"8",  "L",  "67", "1",   "62",  "1",   "6",   "DOT", "370", "35",  "48",
             "2",  "60", "1",  "420", "255", "430", "RED", "440", "3",   "100", "AcDbPolyline",
             "90", "2",  "70", "0",   "43",  "0.0"})
          .substr(0, std::string::npos));
}

// A planar spline's common z is the polyline's elevation; a spline whose
// points differ in z, or lie at z 0, gets none (projected onto XY).
TEST(PolylineWriter, ElevationOfAPlanarSpline) {
  struct Row {
    const char* name;
    std::string drawing;
    const char* elevation;  // nullptr: no "38" group
  };
  const std::string fitPoints =
      "0\nSECTION\n2\nENTITIES\n0\nSPLINE\n8\nL\n70\n8\n71\n3\n"
      "11\n0\n21\n0\n31\n-2.5\n11\n1\n21\n1\n31\n-2.5\n11\n2\n21\n0\n31\n-2.5\n"
      "11\n3\n21\n1\n31\n-2.5\n0\nENDSEC\n0\nEOF\n";
  const Row rows[] = {
      {"control points at z 5", StraightSpline("", "", "5", "5.0"), "5"},
      {"control points at different z", StraightSpline("", "", "5", "6"), nullptr},
      {"control points at z 0", StraightSpline("", "", "0", "-0"), nullptr},
      {"fit points at z -2.5", fitPoints, "-2.5"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string part = PolylineEntityPart(row.drawing);
    const size_t at = part.find("\r\n38\r\n");
    if (row.elevation == nullptr) {
      EXPECT_EQ(at, std::string::npos) << part;
    } else {
      // After the constant width, where DXF has it.
      EXPECT_NE(part.find("\r\n43\r\n0.0\r\n38\r\n" + std::string(row.elevation) + "\r\n"),
                std::string::npos)
          << part;
    }
  }
}

}  // namespace
}  // namespace tessarin
