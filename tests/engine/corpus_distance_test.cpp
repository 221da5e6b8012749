// SPDX-License-Identifier: MIT
// Every spline of the real files converts, and each spline stays within the
// 1-unit limit of its polyline both ways: the converted files, splines kept,
// are measured by spline_distance.py, which evaluates the splines with scipy
// independently of the engine, a spline given by fit points as the curve
// ezdxf builds through them for CAD programs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "conversion_harness.h"
#include "dxf_builder.h"
#include "read_file.h"

namespace tessarin {
namespace {

namespace fs = std::filesystem;

using testing::ReadFile;

// A Python interpreter that has numpy, scipy and ezdxf, or an empty string.
std::string PythonWithScipy() {
  for (const char* candidate : {"/usr/bin/python3", "python3"}) {
    const std::string command =
        std::string(candidate) +
        " -c \"import numpy, scipy.interpolate, scipy.spatial, ezdxf.math\" 2>/dev/null";
    if (std::system(command.c_str()) == 0) return candidate;
  }
  return {};
}

// Lines that say NAN or INF, which no number we write may be.
int NotANumberLines(const std::string& text) {
  int count = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "NAN" || line == "INF" || line == "-INF") ++count;
  }
  return count;
}

struct Measured {
  std::string kind;
  double distance = 0.0;
  double spacing = 0.0;
};

void ConvertAndMeasure(const fs::path& folder, const std::string& label) {
  const std::string python = PythonWithScipy();
  if (python.empty()) {
    GTEST_SKIP() << "python3 with numpy, scipy and ezdxf is missing (python3-scipy, python3-ezdxf)";
  }
  const fs::path out = fs::path(TESSARIN_BINARY_DIR) / "corpus_distance" / label;
  fs::create_directories(out);
  SettingTexts texts;  // the default settings: 1 %, 1 unit, 10 and 1000 tests
  texts.keepsplines = true;
  std::map<std::string, int64_t> splines, kept;
  std::string arguments;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".dxf") continue;
    SCOPED_TRACE(entry.path().filename().string());
    const std::string input = ReadFile(entry.path());
    const testing::ConversionOutcome converted =
        testing::Convert(input, texts, testing::Implementation::kEngine);
    ASSERT_EQ(converted.report.outcome, RunOutcome::kCompleted);
    EXPECT_EQ(NotANumberLines(converted.output), NotANumberLines(input));
    const fs::path written = out / entry.path().filename();
    std::ofstream(written, std::ios::binary) << converted.output;
    if (converted.report.splines == 0) continue;
    splines[written.string()] = converted.report.splines + converted.report.kept;
    if (converted.report.kept > 0) kept[written.string()] = converted.report.kept;
    arguments += " '" + written.string() + "'";
  }
  ASSERT_FALSE(splines.empty());
  const std::string script = std::string(TESSARIN_SOURCE_DIR) + "/tests/engine/spline_distance.py";
  FILE* pipe = popen((python + " '" + script + "'" + arguments).c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::map<std::string, int64_t> seen, withoutPolyline;
  std::map<std::string, int> measured;  // by kind
  std::map<std::string, double> largest;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    std::istringstream line(buffer);
    std::string file, kind, distance, spacing;
    int64_t index = 0;
    line >> file >> index >> kind >> distance >> spacing;
    ++seen[file];
    if (kind == "nopolyline") ++withoutPolyline[file];
    if (kind != "control" && kind != "fit") continue;
    SCOPED_TRACE(file + " spline " + std::to_string(index));
    const double d = std::stod(distance), h = std::stod(spacing);
    // The sampling may add up to h to the distance.
    EXPECT_LE(d, 1.0 + h);
    largest[kind] = std::max(largest[kind], d);
    ++measured[kind];
  }
  EXPECT_EQ(pclose(pipe), 0);
  // The script saw every spline of the converted files; those without a
  // polyline are the ones the run kept as they were.
  EXPECT_EQ(seen, splines);
  EXPECT_EQ(withoutPolyline, kept);
  std::printf(
      "%s: %d control-point and %d fit-point splines measured, largest two-sided distances "
      "%.4f and %.4f\n",
      label.c_str(), measured["control"], measured["fit"], largest["control"], largest["fit"]);
  EXPECT_GT(measured["control"] + measured["fit"], 0);
}

TEST(CorpusDistance, TestFilesStayWithinOneUnit) { ConvertAndMeasure(TESSARIN_TEST_DATA, "data"); }

TEST(CorpusDistance, GeneratedSplinesStayWithinOneUnit) {
  // Continuous splines of every kind the comparisons use: degrees 1 to 5,
  // unclamped and periodic knots, corners, rational weights.
  const fs::path folder = fs::path(TESSARIN_BINARY_DIR) / "corpus_distance" / "generated_input";
  fs::create_directories(folder);
  std::ofstream(folder / "mixed.dxf", std::ios::binary) << testing::MixedSplineFile(80, 31, 30.0);
  // Fit-point splines of 2 to 60 points, a third with end tangents, some
  // with the closed flag, steps from 0.1 to 100 units.
  std::mt19937_64 random(47);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  testing::DxfBuilder fit;
  for (int s = 0; s < 40; ++s) {
    const int count = 2 + static_cast<int>(random() % 59);
    const double scale = std::pow(10.0, static_cast<double>(random() % 4) - 1.0);
    std::vector<Tmypoi> points;
    Tmypoi p{0, 0, 0, 1};
    double heading = 0.0;
    for (int i = 0; i < count; ++i) {
      points.push_back(p);
      heading += (unit(random) - 0.5) * 2.5;
      p.x += scale * (0.3 + unit(random)) * std::cos(heading);
      p.y += scale * (0.3 + unit(random)) * std::sin(heading);
    }
    std::optional<std::pair<Tmypoi, Tmypoi>> tangents;
    if (s % 3 == 0) {
      tangents.emplace(Tmypoi{unit(random) - 0.5, unit(random) - 0.5, 0, 1},
                       Tmypoi{unit(random) - 0.5, unit(random) - 0.5, 0, 1});
    }
    fit.FitSpline(points, s % 5 == 0, tangents);
  }
  std::ofstream(folder / "fit.dxf", std::ios::binary) << fit.Finish();
  ConvertAndMeasure(folder, "generated");
}

TEST(CorpusDistance, SharedCorpusStaysWithinOneUnit) {
  if (!fs::is_directory(TESSARIN_SHARED_CORPUS)) {
    GTEST_SKIP() << "shared corpus not found at " << TESSARIN_SHARED_CORPUS;
  }
  ConvertAndMeasure(TESSARIN_SHARED_CORPUS, "shared");
}

}  // namespace
}  // namespace tessarin
