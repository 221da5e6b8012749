// SPDX-License-Identifier: MIT
// tessarin-cli: converts the splines of DXF files into arc polylines, with
// the same arguments as the desktop program's batch mode, or with options
// for several files at once.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli_host.h"
#include "cli_messages.h"
#include "command_line.h"
#include "dxf_number.h"
#include "file_output.h"
#include "file_runner.h"
#include "run_record.h"
#include "setting_checks.h"
#include "svg_picture.h"
#include "utf.h"
#include "version.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include "utf.h"
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace {

// What is printed on `out` for one file without --json: for a single file
// the minima and a summary line, for several one line each.
void PrintResult(const tessarin::FileResult& result, bool several, std::FILE* out) {
  if (result.report.outcome != tessarin::RunOutcome::kCompleted || result.status != 0) return;
  const tessarin::RunReport& report = result.report;
  const std::string percent = tessarin::FloatToDXF(report.minima.minpercent);
  const std::string units = tessarin::FloatToDXF(report.minima.mindeviation);
  if (several) {
    std::fprintf(out, "%s: minpercent=%s mindeviation=%s, %lld splines, %lld arcs, %.2f s\n",
                 result.job.output.c_str(), percent.c_str(), units.c_str(),
                 static_cast<long long>(report.splines), static_cast<long long>(report.arcs),
                 result.seconds);
  } else {
    std::fprintf(out, "minpercent=%s\nmindeviation=%s\n", percent.c_str(), units.c_str());
    std::fprintf(out, "%lld splines, %lld arcs, %.2f s\n", static_cast<long long>(report.splines),
                 static_cast<long long>(report.arcs), result.seconds);
  }
  std::fflush(out);
}

// Reads the arguments into `command` and the files to convert into `jobs`.
// Nothing where the run goes ahead; otherwise the exit status, after the
// usage, the help or the version was printed.
std::optional<int> ReadArguments(const std::vector<std::string>& arguments,
                                 tessarin::CommandLine& command, std::vector<tessarin::Job>& jobs) {
  if (const std::string error = tessarin::ParseCommandLine(arguments, command); !error.empty()) {
    std::fprintf(stderr, "tessarin-cli: %s\n\n%s", error.c_str(), tessarin::Usage().c_str());
    return tessarin::kExitUsage;
  }
  if (command.help) {
    std::fputs(tessarin::Usage().c_str(), stdout);
    return 0;
  }
  if (command.version) {
    std::printf("tessarin-cli %s\n", tessarin::kVersion);
    return 0;
  }
  if (tessarin::ReportBadSettings(command.texts, stderr)) return tessarin::kExitUsage;
  if (!command.manyInputs && command.positional.size() < 2) {
    std::fputs(tessarin::Usage().c_str(), stderr);
    return tessarin::kExitUsage;
  }
  if (const std::string error = tessarin::PlanJobs(command, jobs); !error.empty()) {
    std::fprintf(stderr, "tessarin-cli: %s\n", error.c_str());
    return tessarin::kExitUsage;
  }

  // The preview pictures one conversion, never the drawing itself.
  if (!command.preview.empty() &&
      (jobs.size() != 1 || tessarin::SameDestination(command.preview, jobs[0].input) ||
       tessarin::SameDestination(command.preview, jobs[0].output))) {
    std::fputs("tessarin-cli: --preview takes one IN and OUT, and must not be either\n", stderr);
    return tessarin::kExitUsage;
  }
  return std::nullopt;
}

// How the files are run: the settings, the engine's options (with `record`
// told of the arcs where a preview is wanted) and the workers.
tessarin::RunnerSettings RunnerFor(const tessarin::CommandLine& command, size_t files,
                                   tessarin::RunRecord& record) {
  tessarin::RunnerSettings runner;
  runner.settings = command.Settings();
  runner.engine = command.engine;
  if (!command.preview.empty()) runner.engine.observer = &record;
  runner.engine.standardStreams = true;
  runner.openresult = command.openresult;
  runner.workers = command.jobs > 0
                       ? command.jobs
                       : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // Files side by side take a core each; a single run may use a second one.
  if (runner.workers > 1 && files > 1) runner.engine.parallel = false;
  runner.quiet = command.quiet;
  runner.label = files > 1;
  runner.terminal = isatty(fileno(stderr)) != 0;
  return runner;
}

// Converts the files, printing each one's result as it ends (as JSON with
// --json) and a summary line for several; the exit status.
int ConvertAll(const tessarin::CommandLine& command, const std::vector<tessarin::Job>& jobs,
               const tessarin::RunnerSettings& runner, tessarin::CancelToken& interrupt) {
  const bool several = jobs.size() > 1;
  // Where the drawing goes to standard output, the results go to stderr.
  std::FILE* out = stdout;
  for (const tessarin::Job& job : jobs) {
    if (tessarin::IsStandardStream(job.output)) out = stderr;
  }
  int converted = 0;
  const auto start = std::chrono::steady_clock::now();
  const int status =
      tessarin::RunFiles(jobs, runner, interrupt, [&](const tessarin::FileResult& result) {
        if (result.status == 0) ++converted;
        if (command.json) {
          std::fprintf(out, "%s\n", tessarin::JsonResult(result).c_str());
          std::fflush(out);
        } else if (!command.quiet) {
          PrintResult(result, several, out);
        }
      });
  if (several && !command.json && !command.quiet) {
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::fprintf(out, "%d of %zu files converted, %.2f s\n", converted, jobs.size(),
                 seconds.count());
  }
  return status;
}

// The picture of the run in the language of the messages; standard input
// cannot be read again for the drawing, so its arcs stand alone there. False
// (after the message) where it cannot be written.
bool WritePicture(const tessarin::CommandLine& command, const std::string& input,
                  const tessarin::RunRecord& record, const tessarin::FitSettings& limits) {
  std::string error;
  const int language = tessarin::LanguageFromEnvironment();
  const auto message = [language](int number) {
    return tessarin::Utf8ToUtf16(tessarin::CliMessageText(number, language));
  };
  const std::string drawing = tessarin::IsStandardStream(input) ? std::string() : input;
  if (tessarin::WritePreviewPicture(command.preview, drawing, record, limits, message, error)) {
    return true;
  }
  std::fprintf(stderr, "tessarin-cli: %s %s: %s\n",
               tessarin::CliMessageText(tessarin::kMsgPreviewNotWritten, language).c_str(),
               command.preview.c_str(), error.c_str());
  return false;
}

int Run(const std::vector<std::string>& arguments) {
  tessarin::CommandLine command;
  std::vector<tessarin::Job> jobs;
  if (const std::optional<int> status = ReadArguments(arguments, command, jobs)) return *status;
  tessarin::RunRecord record;
  const tessarin::RunnerSettings runner = RunnerFor(command, jobs.size(), record);
  static tessarin::CancelToken interrupt;  // Ctrl-C may come until the process ends
  tessarin::CancelOnInterrupt(interrupt);
  const int status = ConvertAll(command, jobs, runner, interrupt);
  if (status == 0 && !command.preview.empty() &&
      !WritePicture(command, jobs[0].input, record, runner.settings)) {
    return tessarin::ExitStatus(tessarin::RunOutcome::kOutputNotCreated);
  }
  return status;
}

}  // namespace

#ifdef _WIN32
// Names with wildcards (*.dxf) are expanded by the C run-time's start-up,
// since Windows' shells hand them over as typed.
extern "C" {
int _dowildcard = -1;
}

// The wide-character entry point: the arguments arrive as UTF-16 whatever
// the code page, and go on as UTF-8 like everywhere else. The console shows
// the UTF-8 messages while the program runs.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    arguments.push_back(tessarin::Utf16ToUtf8(reinterpret_cast<const char16_t*>(argv[i])));
  }
  const UINT codePage = GetConsoleOutputCP();
  SetConsoleOutputCP(CP_UTF8);
  const int status = Run(arguments);
  std::fflush(stdout);
  std::fflush(stderr);
  SetConsoleOutputCP(codePage);
  return status;
}
#else
int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return Run(arguments);
}
#endif
