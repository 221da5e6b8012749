// SPDX-License-Identifier: MIT
// The main window's place on the screens: the restore before a showing, the
// frame the window manager puts around it, and the stored window state with
// the last files.
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QWindow>
#include <vector>

#include "main_form.h"
#include "window_state.h"

namespace tessarin {

namespace {

std::vector<QRect> AvailableScreenAreas() {
  std::vector<QRect> areas;
  for (const QScreen* screen : QGuiApplication::screens()) {
    areas.push_back(screen->availableGeometry());
  }
  return areas;
}

QRect PrimaryScreenArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

int ScreenPixelsPerInch(const QWidget& window) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? qRound(screen->logicalDotsPerInch()) : 96;
}

}  // namespace

void TMainForm::PrepareShowing() {
  RestoreWindowState();
  // Centred also when the window is never shown (batch mode), so that the
  // position stored at the end is a sensible one.
  if (centred_) {
    move(OntoScreens(QRect(QPoint(), NormalFrame().size()), {}, PrimaryScreenArea()).topLeft());
  }
  FormShow();
}

QMargins TMainForm::FrameMargins() const {
  const QWindow* window = windowHandle();
  return window != nullptr ? window->frameMargins() : QMargins();
}

QRect TMainForm::NormalFrame() const {
  // A window not shown has no frame yet: it stands where it was moved.
  if (!isVisible()) return frameGeometry();
  // Asked of the window system each time: the widget's own idea of its frame
  // may date from before the window manager put one around it.
  const bool normal = !(isMaximized() || isMinimized()) || normalGeometry().isEmpty();
  return (normal ? geometry() : normalGeometry()).marginsAdded(FrameMargins());
}

ScreenFacts TMainForm::Screen() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return {screen != nullptr ? screen->size() : QSize(), ScreenPixelsPerInch(*this)};
}

void TMainForm::RestoreWindowState() {
  stateSaved_ = false;
  stateRestored_ = true;
  const WindowStateStore store(programName_);
  ReadRecentFiles(store, recentFiles_, lastFolder_);
  Zuletzt1->menuAction()->setEnabled(!recentFiles_.isEmpty());
  // The stored rectangle is that of the frame in screen pixels.
  const Placement current{placementFlags_, minPosition_, maxPosition_, NormalFrame()};
  const std::optional<RestoredState> state = ReadWindowState(store, current, Fields(), Screen());
  if (!state) return;
  if (state->placement) {
    centred_ = false;
    placementFlags_ = state->placement->flags;
    minPosition_ = state->placement->minPosition;
    maxPosition_ = state->placement->maxPosition;
    move(OntoScreens(state->placement->frame, AvailableScreenAreas(), PrimaryScreenArea())
             .topLeft());
  }
  const Qt::WindowStates normal = windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
  switch (state->show) {
    case ShowState::kMinimized:
      // The window stays normal; the application is minimized after start.
      setWindowState(normal);
      minimizeAfterStart_ = true;
      break;
    case ShowState::kMaximized:
      setWindowState(normal | Qt::WindowMaximized);
      break;
    case ShowState::kNormal:
      setWindowState(normal);
      break;
  }
  SetFields(state->fields);
}

void TMainForm::SaveWindowState(bool visible) {
  // A window that was never shown has nothing to store.
  if (!stateRestored_) return;
  const ShowState show = isMinimized()   ? ShowState::kMinimized
                         : isMaximized() ? ShowState::kMaximized
                                         : ShowState::kNormal;
  // The normal rectangle, also while the window is maximized or minimized.
  const Placement placement{placementFlags_, minPosition_, maxPosition_, NormalFrame()};
  WindowStateStore store(programName_);
  WriteWindowState(store, placement, show, visible, Fields(), Screen());
  WriteRecentFiles(store, recentFiles_, lastFolder_);
  store.Sync();
  stateSaved_ = true;
}

}  // namespace tessarin
