// SPDX-License-Identifier: MIT
// The number arguments checked as the command-line tool reports them.
#include "setting_checks.h"

#include "batch_arguments.h"

namespace tessarin {

bool ReportBadSettings(const SettingTexts& texts, std::FILE* err) {
  const std::vector<SettingProblem> problems = CheckSettingTexts(texts);
  for (const SettingProblem& problem : problems) {
    std::fprintf(err, "tessarin-cli: %s\n", DescribeSettingProblem(problem).c_str());
  }
  return !problems.empty();
}

}  // namespace tessarin
