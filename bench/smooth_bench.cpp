// SPDX-License-Identifier: MIT
// The two fitting methods side by side: for the bundled examples, the
// shared corpus and a generated set, at tolerances 1, 0.1 and 0.01, the
// time of the conversions and, measured independently by arc_quality.py
// (scipy), the segments, the splines beyond the tolerance and the kinks at
// smooth joints; with FreeCAD's toBiArcs on the same splines where
// freecadcmd is installed. Then the speed of both methods with the default
// settings.
//
//   smooth_bench [--no-freecad] [--quick]   --quick: tolerances 1 and 0.1 only
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "conversion_harness.h"
#include "dxf_builder.h"

namespace {

namespace fs = std::filesystem;
using tessarin::FitMethod;
using tessarin::SettingTexts;

struct Input {
  std::string name;
  std::string text;
};

struct InputSet {
  std::string name;
  std::vector<Input> inputs;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void AddFolder(const fs::path& folder, InputSet& set) {
  if (!fs::is_directory(folder)) return;
  std::vector<fs::path> paths;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == ".dxf") paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  for (const fs::path& path : paths)
    set.inputs.push_back({path.filename().string(), ReadFile(path)});
}

const char* MethodName(FitMethod method) {
  return method == FitMethod::kSmooth ? "smooth" : "three-point";
}

// Converts every input of the set (splines kept), best of `runs` after
// one that warms the caches up; writes the outputs into `folder`. Returns
// the seconds and counts the arcs.
double ConvertSet(const InputSet& set, const SettingTexts& texts, const fs::path& folder, int runs,
                  long long& arcs) {
  fs::create_directories(folder);
  double total = 0.0;
  arcs = 0;
  for (const Input& input : set.inputs) {
    double best = 0.0;
    tessarin::testing::ConversionOutcome kept;
    for (int r = 0; r <= runs; ++r) {
      const auto start = std::chrono::steady_clock::now();
      tessarin::testing::ConversionOutcome outcome =
          tessarin::testing::Convert(input.text, texts, tessarin::testing::Implementation::kEngine);
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (r == 0 && runs > 0) continue;
      if (best == 0.0 || seconds < best) best = seconds;
      kept = std::move(outcome);
    }
    total += best;
    arcs += kept.report.arcs;
    std::ofstream(folder / input.name, std::ios::binary) << kept.output;
  }
  return total;
}

// Runs arc_quality.py over the converted files and prints its lines.
void Measure(const fs::path& folder, double tolerance, const char* label, bool freecad) {
  std::string command = "/usr/bin/python3 '" + std::string(TESSARIN_SOURCE_DIR) +
                        "/bench/arc_quality.py' --tolerance " + std::to_string(tolerance) +
                        " --label " + label + (freecad ? " --freecad" : "");
  for (const auto& entry : fs::directory_iterator(folder))
    command += " '" + entry.path().string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return;
  char line[1024];
  while (std::fgets(line, sizeof line, pipe) != nullptr) std::printf("    %s", line);
  if (pclose(pipe) != 0)
    std::printf("    (arc_quality.py failed: python3 with numpy and scipy?)\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  bool freecad = true, quick = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-freecad") == 0) freecad = false;
    if (std::strcmp(argv[i], "--quick") == 0) quick = true;
  }
  if (freecad && std::system("command -v freecadcmd >/dev/null 2>&1") != 0) {
    std::printf("freecadcmd is missing (Debian's freecad): no comparison with toBiArcs\n\n");
    freecad = false;
  }
  std::vector<InputSet> sets(3);
  sets[0].name = "bundled";
  AddFolder(TESSARIN_TEST_DATA, sets[0]);
  AddFolder(fs::path(TESSARIN_SOURCE_DIR) / "examples", sets[0]);
  sets[1].name = "corpus";
  AddFolder(TESSARIN_SHARED_CORPUS, sets[1]);
  sets[2].name = "generated";
  sets[2].inputs.push_back({"mixed.dxf", tessarin::testing::MixedSplineFile(300, 2024, 100.0)});
  const fs::path out = fs::path(TESSARIN_BINARY_DIR) / "bench" / "smooth";

  std::printf("Settings: MAXPERCENT 100, MAXUNITS = T; times are the conversions' (best of 3)\n\n");
  for (const double tolerance : {1.0, 0.1, 0.01}) {
    if (quick && tolerance < 0.1) break;
    for (const InputSet& set : sets) {
      if (set.inputs.empty()) {
        std::printf("%s: no files\n", set.name.c_str());
        continue;
      }
      std::printf("T = %g, %s (%zu files)\n", tolerance, set.name.c_str(), set.inputs.size());
      for (const FitMethod method : {FitMethod::kThreePoint, FitMethod::kSmooth}) {
        SettingTexts texts;
        texts.maxpercent = "100";
        texts.maxunits = std::to_string(tolerance);
        texts.keepsplines = true;
        texts.method = method;
        const fs::path folder =
            out / set.name / (std::string(MethodName(method)) + "-" + std::to_string(tolerance));
        fs::remove_all(folder);
        long long arcs = 0;
        const double seconds = ConvertSet(set, texts, folder, 3, arcs);
        std::printf("  %-11s %8.3f s, %lld arcs written\n", MethodName(method), seconds, arcs);
        Measure(folder, tolerance, MethodName(method), freecad && method == FitMethod::kSmooth);
      }
    }
  }

  std::printf("\nDefault settings (1 %%, 1 unit, 10 and 1000 tests), splines not kept:\n");
  for (const InputSet& set : sets) {
    double seconds[2] = {0.0, 0.0};
    for (const FitMethod method : {FitMethod::kThreePoint, FitMethod::kSmooth}) {
      SettingTexts texts;
      texts.method = method;
      long long arcs = 0;
      const double s =
          ConvertSet(set, texts, out / "defaults" / set.name / MethodName(method), 3, arcs);
      seconds[method == FitMethod::kSmooth] = s;
      std::printf("  %-10s %-11s %8.3f s  %7lld arcs\n", set.name.c_str(), MethodName(method), s,
                  arcs);
    }
    std::printf("  %-10s smooth / three-point time: %.2f\n", set.name.c_str(),
                seconds[1] / seconds[0]);
  }
  return 0;
}
