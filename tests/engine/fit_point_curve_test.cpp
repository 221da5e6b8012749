// SPDX-License-Identifier: MIT
// Splines given by fit points: the control points of their curve agree with
// those ezdxf computes for CAD programs (fit_points_to_cad_cv), read from
// the same DXF text; and a drawing converts to the same file every run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "byte_stream.h"
#include "conversion_harness.h"
#include "dxf_builder.h"
#include "fit_point_interpolation.h"
#include "read_file.h"
#include "spline_entity.h"

namespace tessarin {
namespace {

namespace fs = std::filesystem;

using testing::ReadFile;

// A set of fit points as a wandering path: steps of 0.5 to 1.5 times
// `scale`, each turning by up to 80 degrees from the one before.
std::vector<Tmypoi> Path(std::mt19937_64& random, int count, double scale, bool space) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<Tmypoi> points;
  Tmypoi p{scale * 3.0, -scale * 2.0, 0.0, 1.0};
  double heading = unit(random) * 2.0 * std::numbers::pi;
  for (int i = 0; i < count; ++i) {
    points.push_back(p);
    heading += (unit(random) - 0.5) * 2.8;
    const double step = scale * (0.5 + unit(random));
    p.x += step * std::cos(heading);
    p.y += step * std::sin(heading);
    if (space) p.z += step * (unit(random) - 0.5);
  }
  return points;
}

struct ControlSet {
  bool interpolated = false;  // false: ezdxf gives none
  std::vector<Tmypoi> points;
};

// What cad_control_points.py prints for the splines of `file`, or nothing
// where python3 with ezdxf is missing.
std::optional<std::map<int, ControlSet>> EzdxfControlPoints(const fs::path& file) {
  const std::string script =
      std::string(TESSARIN_SOURCE_DIR) + "/tests/tools/cad_control_points.py";
  FILE* pipe = popen(("/usr/bin/python3 '" + script + "' '" + file.string() + "'").c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string text;
  char buffer[65536];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  if (pclose(pipe) != 0) return std::nullopt;
  std::map<int, ControlSet> sets;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    int index = 0;
    std::string count;
    fields >> index >> count;
    ControlSet& set = sets[index];
    if (count == "none") continue;
    set.interpolated = true;
    set.points.resize(std::stoul(count));
    for (Tmypoi& p : set.points) fields >> p.x >> p.y >> p.z;
  }
  return sets;
}

TEST(FitPointCurve, ControlPointsAgreeWithEzdxf) {
  struct Row {
    const char* name;
    int count;
    double scale = 1.0;
    bool tangents = false;
    bool closed = false;
    bool space = false;  // fit points at different heights
  };
  const Row rows[] = {
      {"2 points with tangents", 2, 1.0, true},
      {"2 points without tangents: a line", 2},
      {"3 points", 3},
      {"3 points with tangents", 3, 1.0, true},
      {"4 points", 4, 10.0},
      {"5 points with tangents", 5, 10.0, true},
      {"5 points, closed flag set", 5, 10.0, false, true},
      {"8 points", 8, 0.001},
      {"13 points with tangents", 13, 1000.0, true},
      {"30 points in space", 30, 1.0, false, false, true},
      {"30 points in space with tangents", 30, 1.0, true, false, true},
      {"40 points, closed flag set, tangents", 40, 5.0, true, true},
      {"75 points", 75, 25.0},
      {"200 points", 200, 3.0},
      {"200 points with tangents", 200, 3.0, true},
  };
  std::mt19937_64 random(2024);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  testing::DxfBuilder dxf;
  std::vector<std::vector<Tmypoi>> sets;
  for (const Row& row : rows) {
    sets.push_back(Path(random, row.count, row.scale, row.space));
    std::optional<std::pair<Tmypoi, Tmypoi>> tangents;
    if (row.tangents) {
      tangents.emplace(Tmypoi{unit(random), unit(random), row.space ? unit(random) : 0.0, 1},
                       Tmypoi{unit(random), unit(random), row.space ? unit(random) : 0.0, 1});
    }
    dxf.FitSpline(sets.back(), row.closed, tangents);
  }
  // With a header naming a version that has splines: ezdxf reads a file
  // without one as R12, and drops the tangents.
  const std::string text =
      "0\r\nSECTION\r\n2\r\nHEADER\r\n9\r\n$ACADVER\r\n1\r\nAC1015\r\n0\r\nENDSEC\r\n" +
      dxf.Finish();
  const fs::path file = fs::path(TESSARIN_BINARY_DIR) / "fit_point_curve" / "sets.dxf";
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
  const std::optional<std::map<int, ControlSet>> ezdxf = EzdxfControlPoints(file);
  if (!ezdxf) GTEST_SKIP() << "/usr/bin/python3 with ezdxf is missing (python3-ezdxf)";

  // The splines as the run captures them, in file order.
  MemorySource source(text);
  PairReader reader(source);
  GroupPair pair = reader.ReadPair();
  SplineEntity spline;
  double largest = 0.0;  // difference relative to the fit points' size
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.name);
    while (!IsSplineStart(pair) && !reader.AtEnd()) pair = reader.ReadPair();
    ASSERT_TRUE(IsSplineStart(pair));
    pair = CaptureSpline(reader, nullptr, pair, spline);
    EXPECT_EQ(spline.closed, row.closed);
    EXPECT_EQ(spline.startTangent.has_value(), row.tangents);
    const SplineGeometry geometry = spline.geometry();
    const std::optional<WorkingCurve> curve = InterpolateFitPoints(
        geometry.fitpoints, geometry.startTangent, geometry.endTangent, geometry.knots);
    ASSERT_TRUE(curve.has_value());
    ASSERT_EQ(curve->controls.size(), static_cast<size_t>(row.count) + 2);
    double size = 0.0;
    for (const Tmypoi& p : sets[i]) {
      size = std::max({size, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    }
    const ControlSet& expected = ezdxf->at(static_cast<int>(i));
    std::vector<Tmypoi> line;  // ezdxf has no estimate for two points: the line
    if (!expected.interpolated) {
      ASSERT_EQ(row.count, 2);
      const Tmypoi& a = sets[i][0];
      const Tmypoi& b = sets[i][1];
      for (const double s : {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0}) {
        line.push_back({a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s, a.z + (b.z - a.z) * s, 1});
      }
    }
    const std::vector<Tmypoi>& want = expected.interpolated ? expected.points : line;
    ASSERT_EQ(want.size(), curve->controls.size());
    for (size_t k = 0; k < want.size(); ++k) {
      const Tmypoi& p = curve->controls[k];
      const double off = std::max(
          {std::fabs(p.x - want[k].x), std::fabs(p.y - want[k].y), std::fabs(p.z - want[k].z)});
      EXPECT_LE(off, 1e-9 * size) << "control point " << k;
      largest = std::max(largest, off / size);
    }
  }
  std::printf("%zu fit-point sets, largest relative difference from ezdxf %.3g\n", std::size(rows),
              largest);
}

// The curve of a fit-point spline is a pure function of its groups: runs
// seeded from the clock, as the programs run, write the same bytes.
TEST(FitPointCurve, EveryRunOfAFitPointDrawingWritesTheSameFile) {
  const std::string input = ReadFile(fs::path(TESSARIN_SOURCE_DIR) / "examples" / "bracket.dxf");
  ASSERT_NE(input.find("\n 11\n"), std::string::npos);  // it has a fit-point spline
  std::string first;
  for (int run = 0; run < 20; ++run) {
    SCOPED_TRACE(run);
    testing::RecordingHost host;
    MemorySource scan(input), copy(input);
    MemorySink sink;
    const RunReport report = testing::RecordedRun(scan, copy, sink, ParseSettings(SettingTexts{}),
                                                  host, EngineOptions{});
    ASSERT_EQ(report.outcome, RunOutcome::kCompleted);
    if (run == 0) {
      first = sink.bytes();
    } else {
      ASSERT_EQ(sink.bytes(), first);
    }
  }
}

}  // namespace
}  // namespace tessarin
