// SPDX-License-Identifier: MIT
// The batch command line shared by both programs: IN OUT [MAXPERCENT
// [MAXUNITS [ARCTESTS [SPLINETESTS [KEEPSPLINES [OPEN]]]]]].
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conversion_settings.h"

namespace tessarin {

// True when `text` in upper case (ASCII letters) is "TRUE".
bool IsTrueArgument(std::string_view text);

// Applies arguments 3 to 8 (`arguments` holds the arguments from 1 on) to the
// field texts and switches, as typed into the window: the numbers are taken
// unchecked, the run parses them. Arguments after the eighth are ignored.
void ApplyBatchArguments(std::span<const std::string> arguments, SettingTexts& texts,
                         bool& openresult);

// A number argument that the run cannot take as it stands.
struct SettingProblem {
  const char* name;  // MAXPERCENT, MAXUNITS, ARCTESTS or SPLINETESTS
  std::string text;  // as given
  std::string used;  // what the fields' fallback (ParseSettings) takes instead
};

// The number texts that are no usable numbers, in argument order: a limit
// must read as a number (with "," or "." as decimal separator) that is not
// negative; a count as one that rounds to 1 up to 2147483647. "nan", "inf",
// "1e400" and an empty text are no numbers.
std::vector<SettingProblem> CheckSettingTexts(const SettingTexts& texts);

// "MAXPERCENT: \"abc\" is not a number" and the like, in English.
std::string DescribeSettingProblem(const SettingProblem& problem);

}  // namespace tessarin
