// SPDX-License-Identifier: MIT
// The preview window.
#include "preview_form.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

#include "preview_canvas.h"
#include "preview_scene.h"

namespace tessarin {

namespace {

constexpr QSize kInitialSize(900, 680);
constexpr int kGap = 8;  // pixels between the main window and the preview

// Message texts come as UTF-16 strings.
QString Text(const MessageLookup& message, int number) {
  return QString::fromStdU16String(message(number));
}

}  // namespace

TPreviewForm::TPreviewForm(MessageLookup message, QWidget* parent)
    : QWidget(parent, Qt::Window), message_(std::move(message)) {
  setObjectName(QStringLiteral("PreviewForm"));
  setWindowTitle(Text(message_, kMsgPreview));
  // Closing the main window ends the program also while this one is open.
  setAttribute(Qt::WA_QuitOnClose, false);
  Canvas = new PreviewCanvas(this);
  Canvas->setObjectName(QStringLiteral("Canvas"));
  StatusLabel = new QLabel(this);
  StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
  StatusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  ColoursCheck = new QCheckBox(Text(message_, kMsgDrawingColours), this);
  ColoursCheck->setObjectName(QStringLiteral("ColoursCheck"));
  // The check box never takes the focus, so clicking it leaves the focus where it was.
  ColoursCheck->setFocusPolicy(Qt::NoFocus);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(StatusLabel, 1);
  bottom->addWidget(ColoursCheck);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 4);
  layout->addWidget(Canvas, 1);
  bottom->setContentsMargins(8, 0, 8, 0);
  layout->addLayout(bottom);
  resize(kInitialSize);

  connect(Canvas, &PreviewCanvas::HoverChanged, this, &TPreviewForm::ShowStatus);
  connect(ColoursCheck, &QCheckBox::toggled, Canvas, &PreviewCanvas::SetDrawingColours);
  // Home fits the drawing wherever the focus is.
  auto* home = new QShortcut(QKeySequence(Qt::Key_Home), this);
  connect(home, &QShortcut::activated, Canvas, &PreviewCanvas::FitDrawing);
  // A null scene always passes SetScene's check, so the canvas starts empty and the status shows
  // the no-run hint.
  SetScene(nullptr);
}

void TPreviewForm::SetScene(std::shared_ptr<const PreviewScene> scene) {
  // The same scene again keeps the view the user has chosen.
  if (scene == scene_ && scene != nullptr) return;
  scene_ = std::move(scene);
  Canvas->SetScene(scene_, message_);
  ShowStatus(QString());
}

// An empty hover text falls back to the navigation hint, or to the no-run hint while there is no
// scene.
void TPreviewForm::ShowStatus(const QString& hover) {
  if (!hover.isEmpty()) {
    StatusLabel->setText(hover);
  } else {
    StatusLabel->setText(Text(message_, scene_ ? kMsgNavigation : kMsgNoRunYet));
  }
}

QRect PreviewFrame(const QRect& main, const QMargins& decoration, QSize client, const QRect& room) {
  // The outer size is the client size plus the decoration, held within the room.
  const QSize outer = client.grownBy(decoration).boundedTo(room.size());
  // QRect::right() is left + width - 1, so the frame starts kGap pixels past the main window's
  // last column.
  QRect frame(QPoint(main.right() + 1 + kGap, main.top()), outer);
  if (frame.right() > room.right()) {
    frame.moveRight(main.left() - 1 - kGap);
    // If neither side fits, the frame is set against the room's right edge and overlaps the main
    // window.
    if (frame.left() < room.left()) frame.moveRight(room.right());
  }
  // outer is no taller than the room, so the clamp range is never empty; a frame hanging below the
  // room is moved up to its bottom.
  frame.moveTop(std::clamp(frame.top(), room.top(), room.bottom() + 1 - frame.height()));
  return frame;
}

void TPreviewForm::ShowBeside(const QWidget& mainWindow) {
  if (!placed_) {
    // placed_ is set even when there is no screen, so no later showing places the window.
    placed_ = true;
    if (const QScreen* screen = mainWindow.screen()) {
      // The preview is not framed yet: the main window's frame tells what
      // the window manager adds.
      const QRect main = mainWindow.frameGeometry(), inner = mainWindow.geometry();
      const QMargins decoration(inner.left() - main.left(), inner.top() - main.top(),
                                main.right() - inner.right(), main.bottom() - inner.bottom());
      const QRect frame = PreviewFrame(main, decoration, size(), screen->availableGeometry());
      // resize sets the client size, so the decoration is taken off the frame size again.
      resize(frame.size().shrunkBy(decoration));
      move(frame.topLeft());
    }
  }
  show();
  raise();
  activateWindow();
}

}  // namespace tessarin
