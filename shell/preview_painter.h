// SPDX-License-Identifier: MIT
// The preview painted with Qt: the scene at a view with as much detail as
// the screen shows, the legend, and the PNG picture of the desktop program.
#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <vector>

#include "picture_layout.h"
#include "preview_texts.h"

class QPainter;

namespace tessarin {

struct PreviewScene;
struct View;

struct PaintCounts {
  int64_t shapes = 0;  // shapes drawn as lines (the others were off screen or dots)
  int64_t arcs = 0;    // arcs drawn
};

// Paints the scene's drawing, arcs, splines and joints that lie within
// `area` (pixels) at `view`: what lies outside is passed over, shapes
// smaller than a pixel become dots, arcs get as many straight pieces as
// their size on screen needs, joints are marked where arcs are long enough
// to tell them apart. `drawingColours`: the drawing in its own colours
// instead of grey (white as black).
PaintCounts PaintScene(QPainter& painter, const PreviewScene& scene, const View& view,
                       const QRectF& area, bool drawingColours = false);

// The arcs of polyline `index` wider, and its spline over them, for the one
// under the mouse.
void PaintHighlight(QPainter& painter, const PreviewScene& scene, size_t index, const View& view);

void PaintLegend(QPainter& painter, const std::vector<LegendRow>& rows);

// The picture the SVG file shows, as an image: PictureLayout's drawing and
// legend at kPictureWidth pixels.
QImage PreviewImage(const PreviewScene& scene, const PreviewTexts& texts);

// Writes PreviewImage as a PNG file (beside and renamed); false, with the
// reason in `error`, when it could not be written.
bool WritePreviewPng(const QString& path, const PreviewScene& scene, const PreviewTexts& texts,
                     QString& error);

}  // namespace tessarin
