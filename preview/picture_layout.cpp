// SPDX-License-Identifier: MIT
// The picture's layout and colours.
#include "picture_layout.h"

#include <algorithm>
#include <cmath>

#include "preview_texts.h"

namespace tessarin {

namespace {
// The right legend column starts at 35% of the picture's width, but never closer than 200 pixels
// to the left margin: a width of 800 puts it at 280, while a width of 400 would give 140, so it
// moves to 16 + 200 = 216.
constexpr double kRightColumn = 0.35;  // of the width
}  // namespace

// The switch covers the three closenesses; a value outside them falls through to a default Rgb.
Rgb ClosenessColour(Closeness closeness) {
  switch (closeness) {
    case Closeness::kWell:
      return Rgb{30, 160, 50};
    case Closeness::kNear:
      return Rgb{230, 170, 0};
    case Closeness::kAt:
      return Rgb{215, 30, 30};
  }
  return Rgb{};
}

std::vector<LegendRow> LegendRows(const PreviewTexts& texts, double top, double width) {
  const double middle = top + kLegendRowHeight / 2.0;
  const double left = kMargin;
  const double right = std::max(left + 200.0, width * kRightColumn);
  std::vector<LegendRow> rows{
      {Swatch::kDrawing, texts.drawing, Vec2{left, middle}},
      {Swatch::kSpline, texts.spline, Vec2{left, middle + kLegendRowHeight}},
      {Swatch::kJoint, texts.joint, Vec2{left, middle + 2.0 * kLegendRowHeight}},
      {Swatch::kNone, texts.heading, Vec2{right, middle}},
      {Swatch::kWell, texts.closeness[0], Vec2{right, middle + kLegendRowHeight}},
      {Swatch::kNear, texts.closeness[1], Vec2{right, middle + 2.0 * kLegendRowHeight}},
      {Swatch::kAt, texts.closeness[2], Vec2{right, middle + 3.0 * kLegendRowHeight}},
  };
  // Optional lines start under the fourth row of the right column (the "at" colour), the taller of
  // the two columns, so they never overlap a swatch.
  double next = middle + 4.0 * kLegendRowHeight;
  for (const std::string* line : {&texts.notShown, &texts.cut}) {
    if (line->empty()) continue;
    rows.push_back(LegendRow{Swatch::kNone, *line, Vec2{left, next}});
    next += kLegendRowHeight;
  }
  return rows;
}

double LegendHeight(const PreviewTexts& texts) {
  // Four rows for the right column, plus one for each optional line that has text, plus half a
  // margin: with both lines present this is 6 × 20 + 8 = 128 pixels.
  const int rows = 4 + !texts.notShown.empty() + !texts.cut.empty();
  return rows * kLegendRowHeight + kMargin / 2.0;
}

PictureLayout LayPicture(const PreviewScene& scene, const PreviewTexts& texts, double width,
                         double maxHeight) {
  PictureLayout layout;
  layout.width = width;
  const Box& bounds = scene.bounds;
  double drawingHeight = maxHeight;
  // The drawing area takes the bounds' height-to-width ratio over the inner width plus both
  // margins, kept between 4 margins (64) and `maxHeight`. For bounds of 100 × 50 at a width of
  // 800, this is 0.5 × 768 + 32 = 416. Empty or zero-width bounds, or a ratio that is not finite,
  // take `maxHeight`.
  if (!bounds.Empty() && bounds.Width() > 0.0 && std::isfinite(bounds.Height() / bounds.Width())) {
    const double inner = width - 2.0 * kMargin;
    drawingHeight = std::clamp(bounds.Height() / bounds.Width() * inner + 2.0 * kMargin,
                               4.0 * kMargin, maxHeight);
  }
  // The view is fitted to the rounded height and the legend starts at it, so both agree on a
  // whole-pixel boundary.
  layout.drawingHeight = std::round(drawingHeight);
  layout.view = FitView(bounds, 0.0, 0.0, width, layout.drawingHeight, kMargin);
  layout.legend = LegendRows(texts, layout.drawingHeight, width);
  layout.height = layout.drawingHeight + LegendHeight(texts);
  return layout;
}

}  // namespace tessarin
