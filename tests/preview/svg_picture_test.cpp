// SPDX-License-Identifier: MIT
// The SVG picture's texts (legend, hover titles from the layer's bytes) and
// files written whole: replaced in place, refused without a trace, or
// written straight into a FIFO.
#include "svg_picture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "dxf_text.h"
#include "file_output.h"
#include "message_catalogue.h"
#include "preview_scene.h"

namespace tessarin {
namespace {

namespace fs = std::filesystem;

std::u16string German(int number) { return MessageText(number); }

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(SvgPicture, TitlesAndLegendSayWhatIsShownInValidText) {
  PreviewScene scene;
  scene.limits = FitSettings{10, 1000, 0.5, 0.25};
  scene.drawing.skipped = {{"TEXT", 3}, {"HATCH", 12}};
  scene.arcs = {{Vec2{0, 0}, Vec2{2, 0}, 1.0, Closeness::kWell},
                {Vec2{2, 0}, Vec2{4, 0}, -0.5, Closeness::kAt}};
  ScenePolyline polyline;
  // Layer names are bytes of the drawing's code page: here Latin-1 "ä".
  polyline.layer = "<T\xE4&\"'>";
  polyline.count = 2;
  polyline.arcs = 2;
  polyline.deviation = 0.123456;
  polyline.percent = 0.5;
  polyline.box.Add(Vec2{0, -1});
  polyline.box.Add(Vec2{4, 0.5});
  scene.polylines.push_back(polyline);
  scene.bounds = polyline.box;

  const std::string svg = PreviewSvg(scene, German);
  EXPECT_NE(svg.find("<title>Layer &lt;T\xC3\xA4&amp;&quot;&apos;&gt;: 2 Kreisbögen, größte "
                     "Abweichung 0.1235 DXF Einheiten (0.5 %)</title>"),
            std::string::npos);
  EXPECT_NE(svg.find("Grenze: 0.25 DXF Einheiten und 0.5 %"), std::string::npos);
  EXPECT_NE(svg.find("Nicht gezeigt: 12 HATCH, 3 TEXT"), std::string::npos);
  // Two colours, two paths; five joints (three in the picture, two marks
  // would overlap) plus the legend's.
  EXPECT_EQ(Count(svg, "<path stroke=\"#"), 2u);
  EXPECT_EQ(Count(svg, "<rect x="), 4u);
  // Nothing unescaped from the layer's name.
  EXPECT_EQ(svg.find("<T"), std::string::npos);
}

// Every number of the picture is one an SVG reader takes, whatever the
// drawing holds: a bulge so small that its centre would lie 1e299 away, a
// drawing as large as the preview shows.
TEST(SvgPicture, EveryNumberIsANumber) {
  PreviewScene scene;
  scene.drawing = testing::ReadModel(
      testing::Drawing("0 LWPOLYLINE\n90 2\n10 0\n20 0\n42 1e-300\n10 1\n20 0\n"
                       "0 LWPOLYLINE\n90 2\n10 -1e150\n20 0\n42 0.5\n10 1e150\n20 1e150\n"));
  scene.bounds = scene.drawing.bounds;
  ASSERT_EQ(scene.drawing.shapes.size(), 2u);
  const std::string svg = PreviewSvg(scene, German);
  for (const char* word : {"inf", "nan", "e+"}) {
    EXPECT_EQ(svg.find(word), std::string::npos) << word;
  }
}

class FileOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder per test: ctest runs the tests of this fixture at the same time.
    dir_ = fs::path(::testing::TempDir()) /
           (std::string("tessarin_file_output_") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  size_t Entries() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {}));
  }
  fs::path dir_;
};

TEST_F(FileOutput, ReplacesWholeOrLeavesWhatWasThere) {
  const fs::path path = dir_ / "p.svg";
  std::string error;
  ASSERT_TRUE(WriteFileReplacing(path.string(), "first", error)) << error;
  ASSERT_TRUE(WriteFileReplacing(path.string(), "second", error)) << error;
  EXPECT_EQ(Read(path), "second");
  EXPECT_EQ(Entries(), 1u);  // no temporary file left

  struct Row {
    const char* name;
    fs::path path;
  };
  const Row refused[] = {{"a folder that does not exist", dir_ / "missing" / "p.svg"},
                         {"a folder", dir_}};
  for (const Row& row : refused) {
    SCOPED_TRACE(row.name);
    error.clear();
    EXPECT_FALSE(WriteFileReplacing(row.path.string(), "x", error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Entries(), 1u);
  }
}

TEST_F(FileOutput, AFifoIsWrittenIntoNotReplaced) {
  const fs::path fifo = dir_ / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = Read(fifo); });
  std::string error;
  EXPECT_TRUE(WriteFileReplacing(fifo.string(), "through the pipe", error)) << error;
  reader.join();
  EXPECT_EQ(received, "through the pipe");
  EXPECT_TRUE(fs::is_fifo(fifo));
}

}  // namespace
}  // namespace tessarin
