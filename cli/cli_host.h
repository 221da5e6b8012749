// SPDX-License-Identifier: MIT
// The command-line tool's side of a run: messages on stderr in the language
// of the environment, a progress bar on a terminal, Ctrl-C as the cancel
// request.
#pragma once

#include <cstdio>
#include <string>

#include "cancel_token.h"
#include "cli_messages.h"
#include "front_end.h"

namespace tessarin {

class CliHost final : public FrontEnd {
 public:
  // `err` receives messages in `language`; a progress bar is drawn only
  // when `terminal`. Each message starts with `label` and ": " unless it is
  // empty; `quiet` leaves out all but the messages of failures.
  CliHost(std::FILE* err, bool terminal, bool openresult, std::string label = {},
          bool quiet = false, int language = LanguageFromEnvironment());

  void ShowStatus(int message, const std::string& argument) override;
  void ShowProgress(int position) override;
  void ShowMinima(const std::string& percent, const std::string& units) override;
  void SetRunning(bool) override {}
  void ShowMessageBox(int message, const std::string& argument) override;
  // How many splines a run kept as they were, when there were any; also
  // when quiet.
  void ShowKept(int64_t kept);
  bool OpenResultWanted() override { return openresult_; }
  void OpenFile(const std::string& path) override;
  std::string TimeOfDay() override;

  const std::string& minpercent() const { return minpercent_; }
  const std::string& mindeviation() const { return mindeviation_; }
  int language() const { return language_; }

 private:
  void ClearBar();
  void Say(int message, const std::string& argument);

  std::FILE* err_;
  bool terminal_;
  bool openresult_;
  std::string label_;
  bool quiet_;
  int language_;
  bool barShown_ = false;
  std::string minpercent_ = "0";
  std::string mindeviation_ = "0";
};

// Ctrl-C, SIGTERM and SIGHUP set `cancel`; a second one ends the process at
// once. `cancel` must live as long as the process may be interrupted.
void CancelOnInterrupt(CancelToken& cancel);

}  // namespace tessarin
