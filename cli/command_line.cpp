// SPDX-License-Identifier: MIT
// Argument checks and the end of a run as the command-line tool prints them.
#include "command_line.h"

#include "batch_arguments.h"
#include "cli_messages.h"

namespace tessarin {

bool ReportBadSettings(const SettingTexts& texts, std::FILE* err) {
  const std::vector<SettingProblem> problems = CheckSettingTexts(texts);
  for (const SettingProblem& problem : problems) {
    std::fprintf(err, "tessarin-cli: %s\n", DescribeSettingProblem(problem).c_str());
  }
  return !problems.empty();
}

void PrintRunSummary(const RunReport& report, const std::string& minpercent,
                     const std::string& mindeviation, double seconds, int language, std::FILE* out,
                     std::FILE* err) {
  if (report.kept > 0) std::fprintf(err, "%s\n", KeptSplinesText(report.kept, language).c_str());
  if (report.outcome != RunOutcome::kCompleted) return;
  std::fprintf(out, "minpercent=%s\nmindeviation=%s\n", minpercent.c_str(), mindeviation.c_str());
  std::fprintf(out, "%lld splines, %lld arcs, %.2f s\n", static_cast<long long>(report.splines),
               static_cast<long long>(report.arcs), seconds);
}

}  // namespace tessarin
