// SPDX-License-Identifier: MIT
// The preview window's work on a large drawing (default: the largest test
// drawing): the scene painted at the fitted view and zoomed in, and the
// search for the polyline under the mouse. Prints milliseconds per frame and
// microseconds per mouse move; not a test.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "conversion_run.h"
#include "preview_painter.h"
#include "preview_scene.h"
#include "run_record.h"

namespace {

using Clock = std::chrono::steady_clock;

// Discards status, progress and message boxes, so only the timings are printed.
class QuietHost final : public tessarin::Host {
 public:
  void ShowStatus(int, const std::string&) override {}
  void ShowProgress(int) override {}
  void ShowMessageBox(int, const std::string&) override {}
};

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  // Selects the offscreen platform before QGuiApplication is built, so no display is needed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt is shown only the program name, so the drawing path in argv[1] is not taken as a Qt option.
  int qtArgc = 1;
  QGuiApplication application(qtArgc, argv);
  const std::string input = argc > 1 ? argv[1] : TESSARIN_TEST_DATA "/preview/qcad_din7200.dxf";
  const fs::path out = fs::temp_directory_path() / "tessarin_render_bench.dxf";
  tessarin::RunRecord record;
  tessarin::EngineOptions options;
  options.observer = &record;
  QuietHost host;
  tessarin::CancelToken cancel;
  // The conversion runs only to fill `record`. Its output file is deleted at once.
  tessarin::KonvertDXF(input, out.string(), {}, host, cancel, options);
  fs::remove(out);
  const tessarin::PreviewScene scene =
      tessarin::BuildPreviewScene(input, record, tessarin::FitSettings{});
  std::printf("%s: %zu shapes, %zu arcs in %zu polylines\n", fs::path(input).filename().c_str(),
              scene.drawing.shapes.size(), scene.arcs.size(), scene.polylines.size());

  const QSize size(1200, 800);
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  const QRectF area(0, 0, size.width(), size.height());
  // Fits the scene's bounds into the 1200 by 800 image, leaving kMargin at the edges.
  const tessarin::View fitted =
      tessarin::FitView(scene.bounds, 0, 0, size.width(), size.height(), tessarin::kMargin);
  // Zoomed in on the first converted spline, where arcs and drawing meet.
  tessarin::Vec2 focus{size.width() / 2.0, size.height() / 2.0};
  // Without any polyline, the focus stays at the image centre, (600, 400).
  if (!scene.polylines.empty()) {
    const tessarin::Box& box = scene.polylines.front().box;
    focus = fitted.ToPixel(tessarin::Vec2{(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2});
  }
  // The same scene is painted at the fitted view and at 10 and 100 times that zoom, all about
  // `focus`.
  for (const double zoom : {1.0, 10.0, 100.0}) {
    const tessarin::View view = tessarin::ZoomedAt(fitted, focus, zoom);
    constexpr int kFrames = 20;
    tessarin::PaintCounts counts;
    const auto start = Clock::now();
    for (int frame = 0; frame < kFrames; ++frame) {
      // Each frame starts from a white image. The painter is created inside the loop, so it ends
      // before the next fill.
      image.fill(Qt::white);
      QPainter painter(&image);
      // Only the counts of the last frame are kept; frames at one view paint the same scene.
      counts = tessarin::PaintScene(painter, scene, view, area);
    }
    // The average time of one frame, in milliseconds.
    const double ms =
        std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kFrames;
    std::printf("  zoom %5.0fx: %.1f ms per frame (%lld shapes as lines, %lld arcs)\n", zoom, ms,
                static_cast<long long>(counts.shapes), static_cast<long long>(counts.arcs));
  }
  // A fixed seed gives the same 10,000 mouse positions in every run, so results can be compared.
  std::mt19937 random(1);
  std::uniform_real_distribution<double> x(0, size.width()), y(0, size.height());
  constexpr int kMoves = 10000;
  int found = 0;
  const auto start = Clock::now();
  for (int move = 0; move < kMoves; ++move) {
    // Converts a random pixel of the fitted view into drawing coordinates.
    const tessarin::Vec2 at = fitted.ToDrawing(tessarin::Vec2{x(random), y(random)});
    // The search radius is 5 pixels, converted into drawing units by dividing by the view's scale.
    // A polyline found within it counts as a hit.
    found += tessarin::PolylineAt(scene, at, 5.0 / fitted.scale).has_value();
  }
  const double us =
      std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kMoves;
  std::printf("  mouse move: %.1f us to find the polyline under it (%d of %d found one)\n", us,
              found, kMoves);
  return 0;
}
