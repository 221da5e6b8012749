// SPDX-License-Identifier: MIT
// The preview window beside the main window: the drawing with the last
// run's arcs, a line for the hover text and a switch for the drawing's own
// colours.
#pragma once

#include <QWidget>
#include <memory>

#include "preview_texts.h"

class QCheckBox;
class QLabel;

namespace tessarin {

class PreviewCanvas;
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
