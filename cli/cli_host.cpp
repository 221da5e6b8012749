// SPDX-License-Identifier: MIT
// Terminal output and the platform calls of the command-line tool.
#include "cli_host.h"

#include <ctime>
#include <utility>

#include "platform.h"
#include "utf.h"

#ifdef _WIN32
// windows.h first: shellapi.h builds on it.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on
#else
#include <spawn.h>
// Declared so that posix_spawnp can hand the current environment on to xdg-open.
extern char** environ;
#endif

namespace tessarin {

namespace {

// The number of characters inside the brackets of the progress bar.
constexpr int kBarWidth = 40;

}  // namespace

CliHost::CliHost(std::FILE* err, bool terminal, bool openresult, std::string label, bool quiet,
                 int language)
    : err_(err),
      terminal_(terminal),
      openresult_(openresult),
      label_(std::move(label)),
      quiet_(quiet),
      language_(language) {}

void CliHost::ClearBar() {
  if (!barShown_) return;
  // The bar takes 47 characters: "[", 40 cells, "] ", three digits and "%". Writing 48 spaces
  // between two carriage returns blanks it and leaves the cursor at the line start.
  std::fprintf(err_, "\r%*s\r", kBarWidth + 8, "");
  barShown_ = false;
}

void CliHost::Say(int message, const std::string& argument) {
  ClearBar();
  // An empty label adds no prefix, so the message stands alone.
  std::string text = label_.empty() ? std::string() : label_ + ": ";
  text += CliMessageText(message, language_);
  if (!argument.empty()) text += " " + argument;
  std::fprintf(err_, "%s\n", text.c_str());
  std::fflush(err_);
}

void CliHost::ShowStatus(int message, const std::string& argument) {
  // In quiet mode status lines are dropped, while message boxes still go through Say.
  if (!quiet_) Say(message, argument);
}

void CliHost::ShowMessageBox(int message, const std::string& argument) { Say(message, argument); }

void CliHost::ShowKept(int64_t kept) {
  // Nothing is printed when no spline was kept, even when not quiet.
  if (kept <= 0) return;
  ClearBar();
  const std::string label = label_.empty() ? std::string() : label_ + ": ";
  std::fprintf(err_, "%s%s\n", label.c_str(), KeptSplinesText(kept, language_).c_str());
  std::fflush(err_);
}

void CliHost::ShowProgress(int position) {
  // Without a terminal no bar is drawn, so redirected output gets no carriage returns.
  if (!terminal_) return;
  // Position 0 erases a bar that is shown and draws nothing else.
  if (position == 0) {
    ClearBar();
    return;
  }
  // Scales the percent to cells. For example, 37 gives 37 * 40 / 100 = 14 '#' followed by 26
  // spaces.
  const int filled = position * kBarWidth / 100;
  std::fprintf(err_, "\r[%s%s] %3d%%", std::string(static_cast<size_t>(filled), '#').c_str(),
               std::string(static_cast<size_t>(kBarWidth - filled), ' ').c_str(), position);
  std::fflush(err_);
  barShown_ = true;
}

void CliHost::ShowMinima(const std::string& percent, const std::string& units) {
  // Only stored here; the getters hand the values on later.
  minpercent_ = percent;
  mindeviation_ = units;
}

void CliHost::OpenFile(const std::string& path) {
#ifdef _WIN32
  // ShellExecuteW takes UTF-16, so the UTF-8 path is converted first.
  const std::u16string wide = Utf8ToUtf16(path);
  ShellExecuteW(nullptr, L"open", reinterpret_cast<const wchar_t*>(wide.c_str()), nullptr, nullptr,
                SW_SHOW);
#else
  // Started and left to itself, as the desktop's "open" is.
  std::string program = "xdg-open";
  // posix_spawnp takes non-const char pointers, so the program name and path are copied into
  // modifiable strings.
  std::string file = path;
  char* argv[] = {program.data(), file.data(), nullptr};
  pid_t pid;
  // The child is not waited for, so the tool goes on while the desktop program starts.
  posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
#endif
}

std::string CliHost::TimeOfDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  char text[64];
  // %X gives the locale's time of day. strftime returns 0 when the text does not fit, which makes
  // the result empty.
  const size_t n = std::strftime(text, sizeof text, "%X", &local);
  return std::string(text, n);
}

// Hands the token to the platform layer, which installs the signal handling.
void CancelOnInterrupt(CancelToken& cancel) { platform::CancelOnSignals(cancel); }

}  // namespace tessarin
