// SPDX-License-Identifier: MIT
// What the desktop program keeps for the preview: the arcs of the last
// finished run, the drawing it converted, and the preview window.
#pragma once

#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "conversion_run.h"
#include "preview_texts.h"

class QWidget;

namespace tessarin {

class RunRecord;
class TPreviewForm;
struct PreviewScene;

class RunPreview {
 public:
  explicit RunPreview(MessageLookup message);
  ~RunPreview();
  RunPreview(const RunPreview&) = delete;
  RunPreview& operator=(const RunPreview&) = delete;

  // The engine options of the next run, whose arcs are then recorded.
  EngineOptions RunOptions();
  // After a run: a completed run becomes the one the preview shows (in an
  // open preview window at once); any other end keeps the previous one.
  void RunEnded(const RunReport& report, const std::string& input, const FitSettings& limits);

  // Shows the preview window beside `mainWindow` (made at the first call,
  // as its child).
  TPreviewForm* Show(QWidget& mainWindow);
  // The window, once it has been made.
  TPreviewForm* form() const;

  // The last completed run's preview as a PNG picture; false with the
  // reason in `error` when there is none or it could not be written.
  bool WritePng(const QString& path, QString& error);

 private:
  // The scene of the last completed run, read when first needed.
  std::shared_ptr<const PreviewScene> Scene();

  MessageLookup message_;
  std::unique_ptr<RunRecord> recording_;  // the run under way
  std::unique_ptr<RunRecord> last_;       // the last completed run
  std::string input_;
  FitSettings limits_;
  std::shared_ptr<const PreviewScene> scene_;
  QPointer<TPreviewForm> form_;
};

}  // namespace tessarin
