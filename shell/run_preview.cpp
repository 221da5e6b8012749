// SPDX-License-Identifier: MIT
// The last run's preview in the desktop program.
#include "run_preview.h"

#include <new>

#include "preview_form.h"
#include "preview_painter.h"
#include "preview_scene.h"
#include "run_record.h"

namespace tessarin {

RunPreview::RunPreview(MessageLookup message) : message_(std::move(message)) {}

RunPreview::~RunPreview() = default;

EngineOptions RunPreview::RunOptions() {
  // Each call makes a new record, dropping one left by an unfinished run; the observer pointer
  // stays valid while recording_ owns it.
  recording_ = std::make_unique<RunRecord>();
  EngineOptions options;
  options.observer = recording_.get();
  return options;
}

void RunPreview::RunEnded(const RunReport& report, const std::string& input,
                          const FitSettings& limits) {
  // The record is moved out first, so it is freed even when the run did not complete and the
  // previous one is kept.
  std::unique_ptr<RunRecord> recorded = std::move(recording_);
  if (report.outcome != RunOutcome::kCompleted || !recorded) return;
  last_ = std::move(recorded);
  input_ = input;
  limits_ = limits;
  // The old scene is dropped so Scene builds the new one; it is built now only if the window is
  // visible.
  scene_.reset();
  if (form_ && form_->isVisible()) form_->SetScene(Scene());
}

std::shared_ptr<const PreviewScene> RunPreview::Scene() {
  if (!scene_ && last_) {
    // Where memory runs out the preview stays empty; the program goes on.
    try {
      scene_ = std::make_shared<const PreviewScene>(BuildPreviewScene(input_, *last_, limits_));
    } catch (const std::bad_alloc&) {
      scene_.reset();
    }
  }
  return scene_;
}

TPreviewForm* RunPreview::Show(QWidget& mainWindow) {
  // form_ is a QPointer, so a window destroyed with its parent reads as null and is made again.
  if (!form_) form_ = new TPreviewForm(message_, &mainWindow);
  form_->SetScene(Scene());
  form_->ShowBeside(mainWindow);
  return form_;
}

TPreviewForm* RunPreview::form() const { return form_; }

bool RunPreview::WritePng(const QString& path, QString& error) {
  const std::shared_ptr<const PreviewScene> scene = Scene();
  // With no scene there is nothing to write.
  if (!scene) return false;
  return WritePreviewPng(path, *scene, ComposePreviewTexts(message_, *scene), error);
}

}  // namespace tessarin
