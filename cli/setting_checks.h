// SPDX-License-Identifier: MIT
// Checks of tessarin-cli's arguments that any parser of them calls: the
// number arguments, and "-" for the standard streams.
#pragma once

#include <cstdio>
#include <string>

#include "conversion_settings.h"

namespace tessarin {

// Writes "tessarin-cli: MAXPERCENT: "abc" is not a number ..." to `err`
// for each number argument the run cannot take; true when there was one,
// and the tool then ends with kExitUsage before any run.
bool ReportBadSettings(const SettingTexts& texts, std::FILE* err);

// Whether a file name stands for standard input or output ("-").
inline bool IsStandardStream(const std::string& name) { return name == "-"; }

}  // namespace tessarin
