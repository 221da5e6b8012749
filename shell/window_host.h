// SPDX-License-Identifier: MIT
// The main window's side of a conversion run: status line, progress bar,
// result fields, buttons and message boxes, and the event pump.
#pragma once

#include <QStringList>
#include <cstdio>
#include <string>

#include "front_end.h"

namespace tessarin {

class Dialogs;
class TMainForm;

class MainFormHost final : public FrontEnd {
 public:
  MainFormHost(TMainForm& form, Dialogs& dialogs) : form_(form), dialogs_(dialogs) {}

  void ShowStatus(int message, const std::string& argument) override;
  void ShowProgress(int position) override;
  void ShowMinima(const std::string& percent, const std::string& units) override;
  void SetRunning(bool running) override;
  void ShowMessageBox(int message, const std::string& argument) override;
  // Handles every pending event: the window repaints, Cancel and the menus
  // react.
  void Pump() override;
  bool OpenResultWanted() override;
  void OpenFile(const std::string& path) override;
  std::string TimeOfDay() override;

  // Appends `parts` to the status line, each after a dash.
  void AddToStatus(const QStringList& parts);
  // Where nobody sees the window (a batch run without a display), the status
  // lines and the minima are also written to `console`, one a line, in the
  // language in force. Null: nowhere.
  void SetConsole(std::FILE* console) { console_ = console; }

 private:
  void Echo(const QString& line);

  TMainForm& form_;
  Dialogs& dialogs_;
  std::FILE* console_ = nullptr;
};

}  // namespace tessarin
