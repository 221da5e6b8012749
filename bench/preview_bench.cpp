// SPDX-License-Identifier: MIT
// The preview's reading and picture: a generated drawing of 100,000
// entities of every drawn kind (and some that are skipped) read into the
// drawing model, where the aim is under 1 s; and the largest drawing of the
// corpus converted, read, placed and written as SVG. Prints figures; not a
// test.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "byte_stream.h"
#include "conversion_run.h"
#include "drawing_model.h"
#include "message_catalogue.h"
#include "preview_scene.h"
#include "run_record.h"
#include "svg_picture.h"

namespace {

using Clock = std::chrono::steady_clock;

// Takes the time from `start` to now on the steady clock, as fractional seconds; wall-clock
// changes do not affect it.
double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Drops status and progress, but prints each message box to stderr with its number and argument,
// so that a failing conversion still shows up beside the figures.
class QuietHost final : public tessarin::Host {
 public:
  void ShowStatus(int, const std::string&) override {}
  void ShowProgress(int) override {}
  void ShowMessageBox(int message, const std::string& argument) override {
    std::fprintf(stderr, "message %d %s\n", message, argument.c_str());
  }
};

// `count` entities: lines, arcs, circles, light polylines with bulges,
// cubic splines, points, inserts of a block of four lines, and texts.
std::string Generate(int count) {
  // Defines the block QUAD as four lines around the unit square, from (0,0) to (1,0), (1,1), (0,1)
  // and back. Then it opens the ENTITIES section. The INSERT case below places this block by its
  // name.
  std::string dxf =
      "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  2\nQUAD\n 10\n0\n 20\n0\n"
      "  0\nLINE\n 10\n0\n 20\n0\n 11\n1\n 21\n0\n  0\nLINE\n 10\n1\n 20\n0\n 11\n1\n 21\n1\n"
      "  0\nLINE\n 10\n1\n 20\n1\n 11\n0\n 21\n1\n  0\nLINE\n 10\n0\n 20\n1\n 11\n0\n 21\n0\n"
      "  0\nENDBLK\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n";
  // One buffer is reused for every entity. Each case formats into it, and only the `n` bytes
  // written are appended.
  char entity[1024];
  for (int i = 0; i < count; ++i) {
    // Places entities on a grid 1000 columns wide with 3 units between cells. For example, i =
    // 2345 gives x = 345 * 3 = 1035 and y = 2 * 3 = 6, so 100,000 entities fill 1000 by 100 cells.
    const double x = (i % 1000) * 3.0, y = (i / 1000) * 3.0;
    int n = 0;
    // Picks the kind from i % 20. Every 20 entities hold 3 arcs, 2 circles, 3 polylines, 1 spline,
    // 1 point, 1 insert, 1 text and 8 lines, so each kind recurs evenly through the file.
    switch (i % 20) {
      case 0:
      case 1:
      case 2:
        n = std::snprintf(entity, sizeof entity,
                          "  0\nARC\n  8\nB\n 10\n%g\n 20\n%g\n 40\n1\n"
                          " 50\n15\n 51\n200\n",
                          x, y);
        break;
      case 3:
      case 4:
        n = std::snprintf(entity, sizeof entity, "  0\nCIRCLE\n  8\nC\n 10\n%g\n 20\n%g\n 40\n1\n",
                          x, y);
        break;
      case 5:
      case 6:
      case 7:
        // A closed light polyline of five vertices, two of which carry a bulge. One bulge is
        // positive and one negative, so arcs of both turning directions are read.
        n = std::snprintf(entity, sizeof entity,
                          "  0\nLWPOLYLINE\n  8\nP\n 90\n5\n 70\n1\n 10\n%g\n 20\n%g\n 42\n0.3\n"
                          " 10\n%g\n 20\n%g\n 10\n%g\n 20\n%g\n 42\n-0.2\n 10\n%g\n 20\n%g\n"
                          " 10\n%g\n 20\n%g\n",
                          x, y, x + 1, y, x + 2, y + 1, x + 1, y + 2, x, y + 1);
        break;
      case 8:
        // A cubic spline with ten knots (0,0,0,0,1,2,3,3,3,3) and six control points. Ten knots =
        // six points + degree 3 + 1, and the repeated end knots make it clamped.
        n = std::snprintf(entity, sizeof entity,
                          "  0\nSPLINE\n  8\nS\n 71\n3\n 40\n0\n 40\n0\n 40\n0\n 40\n0\n 40\n1\n"
                          " 40\n2\n 40\n3\n 40\n3\n 40\n3\n 40\n3\n 10\n%g\n 20\n%g\n 10\n%g\n"
                          " 20\n%g\n 10\n%g\n 20\n%g\n 10\n%g\n 20\n%g\n 10\n%g\n 20\n%g\n"
                          " 10\n%g\n 20\n%g\n",
                          x, y, x + 0.5, y + 1, x + 1, y - 1, x + 1.5, y + 1, x + 2, y, x + 2.5,
                          y + 0.5);
        break;
      case 9:
        n = std::snprintf(entity, sizeof entity, "  0\nPOINT\n 10\n%g\n 20\n%g\n", x, y);
        break;
      case 10:
        n = std::snprintf(entity, sizeof entity,
                          "  0\nINSERT\n  2\nQUAD\n 10\n%g\n 20\n%g\n 41\n2\n 42\n2\n 50\n30\n", x,
                          y);
        break;
      case 11:
        n = std::snprintf(entity, sizeof entity, "  0\nTEXT\n 10\n%g\n 20\n%g\n 40\n1\n  1\nT\n", x,
                          y);
        break;
      // Remainders 12 to 19 give a line from (x,y) to (x+2,y+1). Its handle is i + 0x100 written
      // in hex, so each line gets a different handle.
      default:
        n = std::snprintf(entity, sizeof entity,
                          "  0\nLINE\n  5\n%X\n  8\nL\n 10\n%g\n 20\n%g\n 11\n%g\n 21\n%g\n",
                          i + 0x100, x, y, x + 2, y + 1);
    }
    // `n` is the length snprintf reports, so exactly the formatted text is added.
    dxf.append(entity, static_cast<size_t>(n));
  }
  // Closes the ENTITIES section and ends the file.
  dxf += "  0\nENDSEC\n  0\nEOF\n";
  return dxf;
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  // The text is generated once, outside the timed rounds, so only reading is measured.
  const std::string dxf = Generate(100000);
  // Starts far above any real time, so the first round always replaces it.
  double best = 1e9;
  tessarin::DrawingModel model;
  // Each of the five rounds reads from a new MemorySource over the same text. The best round is
  // reported, and the model of the last round is kept for the counts below.
  for (int round = 0; round < 5; ++round) {
    tessarin::MemorySource source(dxf);
    const auto start = Clock::now();
    model = tessarin::ReadDrawingModel(source);
    best = std::min(best, Seconds(start));
  }
  int64_t entities = 0;
  // Adds up the per-type counts held in `entities` to get one total over all types.
  for (const auto& [type, count] : model.entities) entities += count;
  std::printf("generated drawing: %.1f MB, %lld entities, %zu shapes, %zu vertices\n",
              dxf.size() / 1e6, static_cast<long long>(entities), model.shapes.size(),
              model.vertices.size());
  std::printf("  drawing model read in %.3f s (best of 5; aim: under 1 s)\n", best);

  // The first argument names the drawing. Otherwise the default path is built at compile time by
  // joining the test-data literal with the file name.
  const std::string largest = argc > 1 ? argv[1] : TESSARIN_TEST_DATA "/preview/qcad_din7200.dxf";
  // A missing drawing is not an error: the generated figures have been printed, and the program
  // exits with 0.
  if (!fs::exists(largest)) {
    std::printf("%s: missing, skipped\n", largest.c_str());
    return 0;
  }
  // Both outputs go into this folder, which is removed with all its contents at the end.
  const fs::path dir = fs::temp_directory_path() / "tessarin_preview_bench";
  fs::create_directories(dir);
  tessarin::RunRecord record;
  tessarin::EngineOptions options;
  // The record observes the conversion, and BuildPreviewScene later takes it to place the
  // converted arcs.
  options.observer = &record;
  QuietHost host;
  tessarin::CancelToken cancel;
  auto start = Clock::now();
  // The full conversion with default settings writes out.dxf. Its report supplies the spline and
  // arc counts printed below.
  const tessarin::RunReport report = tessarin::KonvertDXF(
      largest, (dir / "out.dxf").string(), tessarin::ConversionSettings{}, host, cancel, options);
  const double run = Seconds(start);
  start = Clock::now();
  // Reads the input drawing, not the converted output, into the model that the scene is built on.
  const tessarin::DrawingModel drawing = tessarin::ReadDrawingModelFile(largest);
  const double read = Seconds(start);
  start = Clock::now();
  const tessarin::PreviewScene scene =
      tessarin::BuildPreviewScene(drawing, record, tessarin::FitSettings{});
  const double place = Seconds(start);
  start = Clock::now();
  std::string error;
  // Gives the SVG writer the catalogue text for a message number.
  const auto german = [](int number) { return tessarin::MessageText(number); };
  tessarin::WritePreviewSvg((dir / "preview.svg").string(), scene, german, error);
  const double svg = Seconds(start);
  std::printf("%s: %lld splines, %lld arcs, %zu shapes\n", fs::path(largest).filename().c_str(),
              static_cast<long long>(report.splines), static_cast<long long>(report.arcs),
              drawing.shapes.size());
  // The last figure is the size of the written SVG, read back from the file system.
  std::printf(
      "  run %.3f s, drawing read %.3f s, arcs placed %.3f s, SVG written %.3f s (%ju bytes)\n",
      run, read, place, svg, static_cast<uintmax_t>(fs::file_size(dir / "preview.svg")));
  fs::remove_all(dir);
  return 0;
}
