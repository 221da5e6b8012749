// SPDX-License-Identifier: MIT
// The preview's drawing area: the scene at the current view with the legend
// below it; the wheel zooms at the cursor, dragging pans, Home or a double
// click fits the drawing, and the polyline under the mouse is named.
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "picture_layout.h"
#include "preview_texts.h"
#include "preview_view.h"

namespace tessarin {

struct PreviewScene;

class PreviewCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit PreviewCanvas(QWidget* parent = nullptr);

  // Shows `scene` fitted into the area, its texts through `message`.
  void SetScene(std::shared_ptr<const PreviewScene> scene, const MessageLookup& message);
  void SetDrawingColours(bool on);
  // The whole drawing in view.
  void FitDrawing();

  const View& view() const { return view_; }
  // The scene shown; none before the first run.
  const PreviewScene* scene() const { return scene_.get(); }
  // The drawing's area above the legend, in pixels.
  QRectF DrawingArea() const;
  // The hover text of the polyline under the mouse; empty when there is none.
  const QString& hoverText() const { return hoverText_; }
  // How often the scene was painted anew (not merely shown again): zooming
  // and the end of a drag do, hovering and dragging do not.
  int sceneRenders() const { return sceneRenders_; }

 signals:
  void HoverChanged(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void SetView(const View& view);
  void RenderScene();
  void Hover(QPoint position);
  // The pixels of polyline `index` with room for its highlight.
  QRect PolylineRect(std::optional<size_t> index) const;

  std::shared_ptr<const PreviewScene> scene_;
  MessageLookup message_;
  PreviewTexts texts_;
  bool drawingColours_ = false;
  View view_;
  bool fitted_ = false;  // the view follows the size until the user moves it

  // The scene painted at cacheView_, shifted while a drag lasts.
  QImage cache_;
  View cacheView_;
  bool cacheValid_ = false;
  int sceneRenders_ = 0;

  std::optional<QPoint> dragStart_;
  View dragView_;
  std::optional<size_t> hovered_;
  QString hoverText_;
};

}  // namespace tessarin
