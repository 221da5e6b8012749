// SPDX-License-Identifier: MIT
// Painting the preview with QPainter, in pixels computed by the preview
// library (cosmetic pens: line widths stay the same at every zoom).
#include "preview_painter.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <QPolygonF>
#include <cmath>

#include "file_output.h"
#include "preview_scene.h"
#include "preview_view.h"
#include "svg_picture.h"

namespace tessarin {

namespace {

QColor ColourOf(Rgb rgb) { return QColor(rgb.r, rgb.g, rgb.b); }

QPen Pen(Rgb rgb, double width) {
  QPen pen(ColourOf(rgb), width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  // A cosmetic pen keeps its width in device pixels at any transform; with round caps a
  // zero-length line shows as a dot.
  pen.setCosmetic(true);
  return pen;
}

QPolygonF Polygon(const std::vector<Vec2>& pixels) {
  QPolygonF polygon;
  polygon.reserve(static_cast<qsizetype>(pixels.size()));
  for (const Vec2 p : pixels) polygon.append(QPointF(p.x, p.y));
  return polygon;
}

// The part of the drawing within `area`, with room for wide pens.
Box VisibleBox(const View& view, const QRectF& area) {
  const QRectF wider = area.adjusted(-kArcWidth, -kArcWidth, kArcWidth, kArcWidth);
  Box box;
  // Box::Add takes both corners, so the box comes out right whichever way the view turns y.
  box.Add(view.ToDrawing(Vec2{wider.left(), wider.top()}));
  box.Add(view.ToDrawing(Vec2{wider.right(), wider.bottom()}));
  return box;
}

bool Dot(const Box& box, const View& view) {
  // A box counts as a dot only when it is under one pixel both wide and high.
  return box.Width() * view.scale < 1.0 && box.Height() * view.scale < 1.0;
}

// A polyline's arcs, one stroke per run of arcs of one colour: arcs join
// end to start, and points within half a pixel of the last are left out. A
// polyline smaller than a pixel on screen is a dot of its worst colour.
void PaintArcs(QPainter& painter, const PreviewScene& scene, const ScenePolyline& polyline,
               const View& view, double width, PaintCounts& counts) {
  if (polyline.count == 0) return;
  if (Dot(polyline.box, view)) {
    Closeness worst = Closeness::kWell;
    for (size_t i = polyline.first; i < polyline.first + polyline.count; ++i) {
      // Starting from kWell, the largest closeness among the polyline's arcs picks the dot's
      // colour.
      worst = std::max(worst, scene.arcs[i].closeness);
    }
    painter.setPen(Pen(ClosenessColour(worst), width));
    const Vec2 p = view.ToPixel(Vec2{(polyline.box.minX + polyline.box.maxX) / 2.0,
                                     (polyline.box.minY + polyline.box.maxY) / 2.0});
    painter.drawPoint(QPointF(p.x, p.y));
    return;
  }
  std::vector<Vec2> pixels;
  std::vector<Vec2> piece;
  const auto stroke = [&](Closeness closeness) {
    // A run of a single point gets it twice, so drawPolyline still draws it, as a round dot.
    if (pixels.size() < 2) pixels.push_back(pixels.back());
    painter.setPen(Pen(ClosenessColour(closeness), width));
    painter.drawPolyline(Polygon(pixels));
    pixels.clear();
  };
  for (size_t i = polyline.first; i < polyline.first + polyline.count; ++i) {
    const SceneArc& arc = scene.arcs[i];
    const Vec2 start = view.ToPixel(arc.start);
    // An arc joins the run when it has the previous arc's colour and starts within half a pixel of
    // the run's end (0.25 is the square); for an end at (10,10) and a start at (10.3,10.2) the
    // square is 0.13, so it joins.
    const bool joined = !pixels.empty() && scene.arcs[i - 1].closeness == arc.closeness &&
                        SquaredDistance(pixels.back(), start) < 0.25;
    if (!pixels.empty() && !joined) stroke(scene.arcs[i - 1].closeness);
    if (pixels.empty()) pixels.push_back(start);
    piece.clear();
    AppendSegmentPixels(view, arc.start, arc.end, arc.bulge, piece);
    for (size_t k = 0; k < piece.size(); ++k) {
      // Points within half a pixel of the last are skipped, but the piece's last point is always
      // kept so the arc ends where it should.
      if (k + 1 < piece.size() && SquaredDistance(pixels.back(), piece[k]) < 0.25) continue;
      pixels.push_back(piece[k]);
    }
    ++counts.arcs;
  }
  // pixels is not empty here, since count is at least one and every arc adds its start.
  stroke(scene.arcs[polyline.first + polyline.count - 1].closeness);
}

void PaintJoints(QPainter& painter, const PreviewScene& scene, const ScenePolyline& polyline,
                 const View& view) {
  if (polyline.count == 0) return;
  painter.setPen(Qt::NoPen);
  painter.setBrush(ColourOf(kJointColour));
  const double half = kJointSize / 2.0;
  // A joint is marked where it stands clear of the previous mark.
  std::optional<Vec2> last;
  const auto mark = [&](Vec2 at) {
    const Vec2 p = view.ToPixel(at);
    // kJointSpacing is compared squared, as SquaredDistance gives it.
    if (last && SquaredDistance(*last, p) < kJointSpacing * kJointSpacing) return;
    painter.drawRect(QRectF(p.x - half, p.y - half, kJointSize, kJointSize));
    last = p;
  };
  for (size_t i = polyline.first; i < polyline.first + polyline.count; ++i) {
    mark(scene.arcs[i].start);
  }
  // Clearing last means the final end is always marked, even close to the last start.
  last.reset();
  mark(scene.arcs[polyline.first + polyline.count - 1].end);
  painter.setBrush(Qt::NoBrush);
}

}  // namespace

PaintCounts PaintScene(QPainter& painter, const PreviewScene& scene, const View& view,
                       const QRectF& area, bool drawingColours) {
  PaintCounts counts;
  const Box visible = VisibleBox(view, area);
  const DrawingModel& drawing = scene.drawing;
  painter.save();
  painter.setClipRect(area);
  painter.setRenderHint(QPainter::Antialiasing);
  std::vector<Vec2> pixels;
  // The pen is taken by value, so colour changes stay within one call.
  const auto paintShapes = [&](ShapeKind kind, QPen pen, bool ownColours) {
    painter.setPen(pen);
    for (const Shape& shape : drawing.shapes) {
      if (shape.kind != kind || !shape.box.Intersects(visible)) continue;
      if (ownColours) {
        // White is drawn black on the white ground.
        const QColor own = ColourOf(shape.colour == Rgb{255, 255, 255} ? Rgb{} : shape.colour);
        // The pen is set again only when the colour changes from the previous shape.
        if (pen.color() != own) {
          pen.setColor(own);
          painter.setPen(pen);
        }
      }
      // Points are always circles at their box's centre; other shapes under a pixel become dots;
      // neither is counted in shapes.
      if (kind == ShapeKind::kPoint || Dot(shape.box, view)) {
        const Vec2 p = view.ToPixel(
            Vec2{(shape.box.minX + shape.box.maxX) / 2.0, (shape.box.minY + shape.box.maxY) / 2.0});
        if (kind == ShapeKind::kPoint) {
          painter.drawEllipse(QPointF(p.x, p.y), kPointRadius, kPointRadius);
        } else {
          painter.drawPoint(QPointF(p.x, p.y));
        }
        continue;
      }
      // The pixel buffer is shared across all shapes and filled anew for each.
      ShapePixels(drawing, shape, view, pixels);
      painter.drawPolyline(Polygon(pixels));
      ++counts.shapes;
    }
  };
  // The drawing, the arcs, the splines thin on top of them, the joints.
  paintShapes(ShapeKind::kCurve, Pen(kDrawingGrey, kDrawingWidth), drawingColours);
  paintShapes(ShapeKind::kPoint, Pen(kDrawingGrey, kDrawingWidth), drawingColours);
  for (const ScenePolyline& polyline : scene.polylines) {
    if (polyline.box.Intersects(visible))
      PaintArcs(painter, scene, polyline, view, kArcWidth, counts);
  }
  // Splines always keep their own colour, whatever drawingColours is.
  paintShapes(ShapeKind::kSpline, Pen(kSplineColour, kSplineWidth), false);
  for (const ScenePolyline& polyline : scene.polylines) {
    if (polyline.box.Intersects(visible)) PaintJoints(painter, scene, polyline, view);
  }
  painter.restore();
  return counts;
}

void PaintHighlight(QPainter& painter, const PreviewScene& scene, size_t index, const View& view) {
  // An index past the polylines paints nothing.
  if (index >= scene.polylines.size()) return;
  const ScenePolyline& polyline = scene.polylines[index];
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  PaintCounts counts;
  // Twice the arc width sets the highlight off from the cached arcs; the counts are not used.
  PaintArcs(painter, scene, polyline, view, 2.0 * kArcWidth, counts);
  // Its spline over the wide arcs, as wide as the arcs are at rest.
  if (polyline.shape < scene.drawing.shapes.size()) {
    std::vector<Vec2> pixels;
    ShapePixels(scene.drawing, scene.drawing.shapes[polyline.shape], view, pixels);
    painter.setPen(Pen(kSplineColour, kSplineWidth * 2.0));
    painter.drawPolyline(Polygon(pixels));
  }
  PaintJoints(painter, scene, polyline, view);
  painter.restore();
}

void PaintLegend(QPainter& painter, const std::vector<LegendRow>& rows) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QFont font = painter.font();
  font.setPixelSize(static_cast<int>(kLegendFontSize));
  painter.setFont(font);
  for (const LegendRow& row : rows) {
    const QPointF left(row.at.x, row.at.y), right(row.at.x + kSwatchLength, row.at.y);
    switch (row.swatch) {
      case Swatch::kDrawing:
        painter.setPen(Pen(kDrawingGrey, kDrawingWidth));
        painter.drawLine(left, right);
        break;
      case Swatch::kSpline:
        painter.setPen(Pen(kSplineColour, kSplineWidth));
        painter.drawLine(left, right);
        break;
      case Swatch::kWell:
      case Swatch::kNear:
      case Swatch::kAt: {
        const Closeness closeness = row.swatch == Swatch::kWell   ? Closeness::kWell
                                    : row.swatch == Swatch::kNear ? Closeness::kNear
                                                                  : Closeness::kAt;
        painter.setPen(Pen(ClosenessColour(closeness), kArcWidth));
        painter.drawLine(left, right);
        break;
      }
      case Swatch::kJoint: {
        const double half = kJointSize / 2.0;
        // The joint square is centred on the middle of the swatch.
        painter.fillRect(
            QRectF(row.at.x + kSwatchLength / 2.0 - half, row.at.y - half, kJointSize, kJointSize),
            ColourOf(kJointColour));
        break;
      }
      case Swatch::kNone:
        break;
    }
    // Text follows the swatch by 8 pixels; a row without a swatch starts its text at the row's x.
    const double textLeft = row.swatch == Swatch::kNone ? row.at.x : right.x() + 8.0;
    painter.setPen(ColourOf(kLegendText));
    // The baseline goes a third of the font size below the row's y, so the text sits about level
    // with the swatch.
    painter.drawText(QPointF(textLeft, row.at.y + kLegendFontSize / 3.0),
                     QString::fromStdString(row.text));
  }
  painter.restore();
}

QImage PreviewImage(const PreviewScene& scene, const PreviewTexts& texts) {
  const PictureLayout layout = LayPicture(scene, texts, kPictureWidth, kPictureMaxHeight);
  // The height is rounded up so a fractional layout height is not cut off; RGB32 has no alpha,
  // matching the filled background.
  QImage image(static_cast<int>(layout.width), static_cast<int>(std::ceil(layout.height)),
               QImage::Format_RGB32);
  image.fill(ColourOf(kBackground));
  QPainter painter(&image);
  PaintScene(painter, scene, layout.view, QRectF(0.0, 0.0, layout.width, layout.drawingHeight));
  PaintLegend(painter, layout.legend);
  return image;
}

bool WritePreviewPng(const QString& path, const PreviewScene& scene, const PreviewTexts& texts,
                     QString& error) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The PNG is encoded into memory first, so a failed encoding leaves the file untouched.
  if (!PreviewImage(scene, texts).save(&buffer, "PNG")) {
    error = QStringLiteral("PNG encoding failed");
    return false;
  }
  std::string reason;
  if (WriteFileReplacing(path.toStdString(), std::string_view(bytes.constData(), bytes.size()),
                         reason)) {
    return true;
  }
  // The reason from WriteFileReplacing is taken as local 8-bit text.
  error = QString::fromLocal8Bit(reason.c_str());
  return false;
}

}  // namespace tessarin
