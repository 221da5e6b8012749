// SPDX-License-Identifier: MIT
// The preview window beside the main window: the drawing with the last
// run's arcs, a line for the hover text and a switch for the drawing's own
// colours.
#pragma once

#include <QMargins>
#include <QRect>
#include <QWidget>
#include <memory>

#include "preview_texts.h"

class QCheckBox;
class QLabel;

namespace tessarin {

class PreviewCanvas;

// The frame rectangle the preview opens in: to the right of the main
// window's frame `main`, else to its left, else against the right edge of
// `room` (the screen's available area), overlapping the main window as
// little as that allows; shrunk to fit `room`. `decoration` is what the
// window manager adds around the client area, `client` the size wanted.
QRect PreviewFrame(const QRect& main, const QMargins& decoration, QSize client, const QRect& room);
struct PreviewScene;

class TPreviewForm : public QWidget {
  Q_OBJECT

 public:
  // `message` gives its texts in the language in force.
  TPreviewForm(MessageLookup message, QWidget* parent = nullptr);

  // The scene to show; none: the hint that there has been no run yet.
  void SetScene(std::shared_ptr<const PreviewScene> scene);
  // Places the window beside `mainWindow`, on its screen, at its first
  // showing; later showings keep where the user put it.
  void ShowBeside(const QWidget& mainWindow);

  PreviewCanvas* Canvas;
  QLabel* StatusLabel;
  QCheckBox* ColoursCheck;

 private:
  void ShowStatus(const QString& hover);

  MessageLookup message_;
  std::shared_ptr<const PreviewScene> scene_;
  bool placed_ = false;
};

}  // namespace tessarin
