// SPDX-License-Identifier: MIT
// How a preview picture is laid out and coloured, the same in the SVG file,
// the PNG file and the window: the drawing above, the legend below it.
#pragma once

#include <string>
#include <vector>

#include "drawing_model.h"
#include "preview_scene.h"
#include "preview_view.h"

namespace tessarin {

struct PreviewTexts;

// Colours and line widths (pixels).
inline constexpr Rgb kBackground{255, 255, 255};
inline constexpr Rgb kDrawingGrey{160, 160, 160};
inline constexpr Rgb kSplineColour{25, 50, 140};
inline constexpr Rgb kJointColour{40, 40, 40};
inline constexpr Rgb kLegendText{0, 0, 0};
inline constexpr double kDrawingWidth = 1.0;
inline constexpr double kSplineWidth = 0.8;
inline constexpr double kArcWidth = 3.0;
inline constexpr double kJointSize = 4.0;  // side of a joint's square mark
// Joints closer than this to the previous mark (pixels) are not marked: at
// that size the marks would hide the arcs.
inline constexpr double kJointSpacing = 2.0 * kJointSize;
inline constexpr double kPointRadius = 1.5;

// Green well within the limits, yellow near them, red at them.
Rgb ClosenessColour(Closeness closeness);

// What a legend row shows before its text.
enum class Swatch { kNone, kDrawing, kSpline, kWell, kNear, kAt, kJoint };

struct LegendRow {
  Swatch swatch = Swatch::kNone;
  std::string text;
  Vec2 at;  // pixel of the swatch's left end, on the row's middle line
};

inline constexpr double kLegendRowHeight = 20.0;
inline constexpr double kSwatchLength = 24.0;
inline constexpr double kLegendFontSize = 13.0;  // pixels
inline constexpr double kMargin = 16.0;

// The legend's rows from `top` in an area `width` pixels wide: drawing,
// spline and joint on the left, the limits and the three colours on the
// right, then the kinds not shown and the cut across.
std::vector<LegendRow> LegendRows(const PreviewTexts& texts, double top, double width);
// The height those rows need.
double LegendHeight(const PreviewTexts& texts);

// A picture `width` pixels wide: the drawing as high as its shape asks, at
// most `maxHeight`, then the legend.
struct PictureLayout {
  double width = 0.0;
  double height = 0.0;
  double drawingHeight = 0.0;  // the drawing's area: 0, 0, width, drawingHeight
  View view;
  std::vector<LegendRow> legend;
};
PictureLayout LayPicture(const PreviewScene& scene, const PreviewTexts& texts, double width,
                         double maxHeight);

}  // namespace tessarin
