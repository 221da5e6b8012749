// SPDX-License-Identifier: MIT
// Whole conversions with the program's fit against the plain reference: the
// same output, pump calls, events and minima, bit for bit; and the same with
// and without the second core.
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <utility>

#include "conversion_harness.h"
#include "dxf_builder.h"
#include "random_curves.h"
#include "read_file.h"

namespace tessarin {
namespace {

using testing::Implementation;
using testing::KnotKind;

// Compares the raw 64-bit patterns, so -0.0 and 0.0 count as different and two NaNs with the same
// bits count as equal, which == would not do.
bool SameBits(double a, double b) {
  return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

using testing::ReadFile;

// Each test-data drawing converts twice, once with default texts and once with fine texts, and the
// engine must match the reference in output, pump calls, arcs, events and both minima bit for bit.
TEST(FitExactness, WholeConversionsOfTheTestFilesAsTheReference) {
  const SettingTexts defaults;
  SettingTexts fineTexts;
  fineTexts.maxpercent = "0,2";
  fineTexts.maxunits = "0,05";
  fineTexts.keepsplines = true;
  // Binding a const reference lets both settings go into the loop's list as pointers to const
  // SettingTexts.
  const SettingTexts& fine = fineTexts;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TESSARIN_TEST_DATA)) {
    // Files of other types are skipped and not counted.
    if (entry.path().extension() != ".dxf") continue;
    SCOPED_TRACE(entry.path().filename().string());
    const std::string input = ReadFile(entry.path());
    for (const SettingTexts* texts : {&defaults, &fine}) {
      const testing::ConversionOutcome engine =
          testing::Convert(input, *texts, Implementation::kEngine);
      const testing::ConversionOutcome reference =
          testing::Convert(input, *texts, Implementation::kReference);
      EXPECT_EQ(engine.report.outcome, RunOutcome::kCompleted);
      EXPECT_EQ(engine.output, reference.output);
      EXPECT_EQ(engine.pumps, reference.pumps);
      EXPECT_EQ(engine.report.arcs, reference.report.arcs);
      EXPECT_TRUE(
          SameBits(engine.report.minima.mindeviation, reference.report.minima.mindeviation));
      EXPECT_TRUE(SameBits(engine.report.minima.minpercent, reference.report.minima.minpercent));
      EXPECT_EQ(engine.events, reference.events);  // the result fields' texts among them
    }
    ++files;
  }
  // Requiring at least 14 converted files keeps an empty or misplaced data directory from passing
  // with no checks.
  EXPECT_GE(files, 14);
}

TEST(FitExactness, GeneratedFileWithFitPointSplinesAsTheReference) {
  // A fixed seed makes the generated drawing identical on every run.
  std::mt19937_64 random(77);
  testing::DxfBuilder dxf;
  for (int s = 0; s < 4; ++s) {
    std::vector<Tmypoi> fit;
    // Spline s gets 4 + s fit points, so 4 to 7, with x stepping by 10 plus 0 to 1.98 and y
    // between 0 and 9.99.
    const int m = 4 + s;
    for (int i = 0; i < m; ++i) {
      fit.push_back(
          Tmypoi{10.0 * i + double(random() % 100) / 50, double(random() % 1000) / 100, 0, 1});
    }
    dxf.FitSpline(fit);
    // Each pass adds one fit-point spline and one control-point spline, which gives the 8 splines
    // expected below.
    dxf.Spline(testing::MakeRandomCurve(random, 3, 8, KnotKind::kClamped, s % 2 == 1, 20.0).curve);
  }
  const std::string input = dxf.Finish();
  // The interpolated curves, and the search's polygons with two seeds.
  const std::pair<FitPointMethod, uint64_t> runs[] = {{FitPointMethod::kInterpolate, 1},
                                                      {FitPointMethod::kSearch, 1},
                                                      {FitPointMethod::kSearch, 2}};
  for (const auto& [method, seed] : runs) {
    // Only the seed is traced, so the two runs with seed 1 differ just in their method.
    SCOPED_TRACE(seed);
    const testing::ConversionOutcome engine =
        testing::Convert(input, SettingTexts{}, Implementation::kEngine, true, seed, method);
    const testing::ConversionOutcome reference =
        testing::Convert(input, SettingTexts{}, Implementation::kReference, true, seed, method);
    EXPECT_EQ(engine.output, reference.output);
    EXPECT_EQ(engine.pumps, reference.pumps);
    EXPECT_EQ(engine.report.splines, 8);
    EXPECT_GT(engine.report.arcs, 8);
  }
}

TEST(FitExactness, SecondCoreChangesNothing) {
  // The file holds 60 splines, which the check below counts.
  const std::string input = testing::MixedSplineFile(60, 5);
  for (const char* maxunits : {"1", "0,01"}) {
    SettingTexts texts;
    texts.maxunits = maxunits;
    // The fourth argument is false for the serial run and true for the parallel one; both runs
    // must give identical output and pump calls.
    const testing::ConversionOutcome serial =
        testing::Convert(input, texts, Implementation::kEngine, false);
    const testing::ConversionOutcome parallel =
        testing::Convert(input, texts, Implementation::kEngine, true);
    EXPECT_EQ(serial.output, parallel.output);
    EXPECT_EQ(serial.pumps, parallel.pumps);
    EXPECT_EQ(serial.report.splines, 60);
  }
}

}  // namespace
}  // namespace tessarin
