// SPDX-License-Identifier: MIT
// Whole conversions against checked-in expected texts: a fault that the
// engine and its plain reference share cannot pass these.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "conversion_harness.h"

namespace tessarin {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Every NAME.dxf of tests/golden converts with the default settings to
// exactly NAME.out.dxf. A differing output is kept in the build tree for a
// diff; TESSARIN_UPDATE_GOLDEN=1 writes it over the expected file instead.
TEST(Golden, DefaultConversionsGiveTheExpectedTexts) {
  const bool update = std::getenv("TESSARIN_UPDATE_GOLDEN") != nullptr;
  const fs::path actualDir = fs::path(TESSARIN_BINARY_DIR) / "golden-actual";
  int files = 0;
  for (const auto& entry : fs::directory_iterator(TESSARIN_GOLDEN)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".dxf" || name.ends_with(".out.dxf")) continue;
    SCOPED_TRACE(name);
    ++files;
    const testing::ConversionOutcome outcome =
        testing::Convert(ReadFile(entry.path()), SettingTexts{}, testing::Implementation::kEngine);
    ASSERT_EQ(outcome.report.outcome, RunOutcome::kCompleted);
    fs::path expectedPath = entry.path();
    expectedPath.replace_extension(".out.dxf");
    if (update) {
      WriteFile(expectedPath, outcome.output);
      continue;
    }
    ASSERT_TRUE(fs::exists(expectedPath)) << "no expected text " << expectedPath;
    if (outcome.output != ReadFile(expectedPath)) {
      const fs::path actual = actualDir / expectedPath.filename();
      WriteFile(actual, outcome.output);
      ADD_FAILURE() << "the output differs from " << expectedPath << "; it is in " << actual;
    }
  }
  EXPECT_GE(files, 2);
}

}  // namespace
}  // namespace tessarin
