// SPDX-License-Identifier: MIT
// The preview's drawing area. The scene is painted into an image once per
// view; hovering paints only the highlighted polyline over it, and a drag
// shifts the image until the mouse is released.
#include "preview_canvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "preview_painter.h"
#include "preview_scene.h"

namespace tessarin {

namespace {

// Pixels within which the mouse finds a polyline.
constexpr double kHoverRadius = 5.0;
// The wheel's usual step of 120 zooms by this factor.
constexpr double kZoomPerStep = 1.25;
// How far the view may zoom from the fitted one, either way.
constexpr double kZoomOutLimit = 1e-2;
constexpr double kZoomInLimit = 1e6;

}  // namespace

PreviewCanvas::PreviewCanvas(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(320, 240);
}

// Texts are composed before FitDrawing because DrawingArea subtracts the legend height taken from
// texts_; the hover is dropped since its index belongs to the previous scene.
void PreviewCanvas::SetScene(std::shared_ptr<const PreviewScene> scene,
                             const MessageLookup& message) {
  scene_ = std::move(scene);
  message_ = message;
  texts_ = scene_ ? ComposePreviewTexts(message_, *scene_) : PreviewTexts{};
  hovered_.reset();
  hoverText_.clear();
  FitDrawing();
}

// The colours are part of the cached image, so it must be painted anew.
void PreviewCanvas::SetDrawingColours(bool on) {
  drawingColours_ = on;
  cacheValid_ = false;
  update();
}

QRectF PreviewCanvas::DrawingArea() const {
  const double legend = scene_ ? LegendHeight(texts_) : 0.0;
  // The height is held at one pixel or more, so a legend taller than the widget still leaves a
  // non-empty area to fit into.
  return QRectF(0.0, 0.0, width(), std::max(1.0, height() - legend));
}

void PreviewCanvas::FitDrawing() {
  const QRectF area = DrawingArea();
  SetView(FitView(scene_ ? scene_->bounds : Box{}, area.left(), area.top(), area.width(),
                  area.height(), kMargin));
  // SetView clears fitted_, so it is set again only afterwards; resizeEvent then keeps refitting.
  fitted_ = true;
}

void PreviewCanvas::SetView(const View& view) {
  view_ = view;
  fitted_ = false;
  cacheValid_ = false;
  update();
}

void PreviewCanvas::RenderScene() {
  const qreal ratio = devicePixelRatioF();
  const QRectF area = DrawingArea();
  // The image is sized in device pixels and then given the ratio, so painting in it uses the
  // widget's logical coordinates.
  cache_ = QImage((area.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
  cache_.setDevicePixelRatio(ratio);
  cache_.fill(QColor(kBackground.r, kBackground.g, kBackground.b));
  if (scene_) {
    QPainter painter(&cache_);
    PaintScene(painter, *scene_, view_, area, drawingColours_);
  }
  cacheView_ = view_;
  cacheValid_ = true;
  // Only this counter tells repaints of the scene from mere showings of the cached image.
  ++sceneRenders_;
}

void PreviewCanvas::paintEvent(QPaintEvent*) {
  // Only a new scale or a new size paints the scene anew; a drag shows the
  // image where the view has moved it.
  if (!cacheValid_ || cacheView_.scale != view_.scale) RenderScene();
  QPainter painter(this);
  const QRectF area = DrawingArea();
  // WA_OpaquePaintEvent means Qt does not clear the widget first, so the whole rectangle is filled
  // here.
  painter.fillRect(rect(), QColor(kBackground.r, kBackground.g, kBackground.b));
  painter.save();
  // The clip keeps the shifted image and the highlight off the legend below.
  painter.setClipRect(area);
  // With the scale unchanged only the origin can differ, so the image is drawn shifted by where
  // the cached view's origin lands in the current view.
  const Vec2 shift = view_.ToPixel(cacheView_.origin);
  painter.drawImage(QPointF(shift.x, shift.y), cache_);
  if (scene_ && hovered_) PaintHighlight(painter, *scene_, *hovered_, view_);
  painter.restore();
  if (scene_) {
    painter.translate(0.0, area.bottom());
    PaintLegend(painter, LegendRows(texts_, 0.0, width()));
  }
}

void PreviewCanvas::resizeEvent(QResizeEvent*) {
  if (fitted_) {
    FitDrawing();
  } else {
    // A moved view keeps its origin and scale, but the area's size changed, so the image is
    // painted anew at the next paint.
    cacheValid_ = false;
  }
}

void PreviewCanvas::wheelEvent(QWheelEvent* event) {
  // A wheel step of 120 gives steps 1 and a scale times 1.25; -240 gives steps -2 and a scale
  // divided by 1.5625. A purely horizontal wheel gives 0 and is ignored.
  const double steps = event->angleDelta().y() / 120.0;
  if (steps == 0.0 || !scene_) return;
  const QRectF area = DrawingArea();
  // Only the fitted scale is needed, so the area's position does not matter here.
  const double fitted =
      FitView(scene_->bounds, 0.0, 0.0, area.width(), area.height(), kMargin).scale;
  const double scale = std::clamp(view_.scale * std::pow(kZoomPerStep, steps),
                                  fitted * kZoomOutLimit, fitted * kZoomInLimit);
  const QPointF at = event->position();
  SetView(ZoomedAt(view_, Vec2{at.x(), at.y()}, scale / view_.scale));
  event->accept();
}

void PreviewCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragStart_ = event->position().toPoint();
  dragView_ = view_;
}

void PreviewCanvas::mouseMoveEvent(QMouseEvent* event) {
  const QPoint position = event->position().toPoint();
  if (dragStart_ && (event->buttons() & Qt::LeftButton)) {
    const QPoint delta = position - *dragStart_;
    // The pan is taken from the view at the press by the whole delta, not move by move, so no
    // rounding builds up; SetView is not used, so the cached image stays valid and is only shown
    // shifted.
    view_ = Panned(dragView_, Vec2{static_cast<double>(delta.x()), static_cast<double>(delta.y())});
    fitted_ = false;
    update();
    return;
  }
  // Hovering is not looked at while a drag lasts.
  Hover(position);
}

void PreviewCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !dragStart_) return;
  dragStart_.reset();
  // The parts that came into view are painted now.
  if (view_.origin.x != cacheView_.origin.x || view_.origin.y != cacheView_.origin.y) {
    cacheValid_ = false;
    update();
  }
}

void PreviewCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) FitDrawing();
}

void PreviewCanvas::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Home) {
    FitDrawing();
    return;
  }
  QWidget::keyPressEvent(event);
}

void PreviewCanvas::Hover(QPoint position) {
  if (!scene_) return;
  std::optional<size_t> found;
  if (DrawingArea().contains(position)) {
    // The radius is in pixels; dividing by the scale gives drawing units, so at 2 pixels per unit
    // it is 2.5 units.
    found = PolylineAt(*scene_, view_.ToDrawing(Vec2{double(position.x()), double(position.y())}),
                       kHoverRadius / view_.scale);
  }
  // An unchanged result repaints nothing and emits no signal.
  if (found == hovered_) return;
  // Only the old and the new highlight are painted again.
  update(PolylineRect(hovered_) | PolylineRect(found));
  hovered_ = found;
  hoverText_ =
      found ? QString::fromStdString(HoverText(message_, scene_->polylines[*found])) : QString();
  emit HoverChanged(hoverText_);
}

QRect PreviewCanvas::PolylineRect(std::optional<size_t> index) const {
  if (!index || !scene_) return QRect();
  const Box& box = scene_->polylines[*index].box;
  // The code takes (minX, maxY) as the top-left corner, so the drawing's y runs upward on screen.
  const Vec2 a = view_.ToPixel(Vec2{box.minX, box.maxY});
  const Vec2 b = view_.ToPixel(Vec2{box.maxX, box.minY});
  // The pad covers the highlight's doubled arc width and the joint squares.
  const double pad = 2.0 * kArcWidth + kJointSize;
  const QRectF area = DrawingArea();
  return QRectF(QPointF(a.x - pad, a.y - pad), QPointF(b.x + pad, b.y + pad))
      .intersected(area)
      .toAlignedRect();
}

}  // namespace tessarin
