// SPDX-License-Identifier: MIT
// Pieces of the command-line tool that any parser of its arguments calls:
// the number arguments checked, standard streams for "-", and what is
// printed at the end of a run.
#pragma once

#include <cstdio>
#include <string>

#include "conversion_run.h"
#include "conversion_settings.h"

namespace tessarin {

// Writes "tessarin-cli: MAXPERCENT: "abc" is not a number ..." to `err`
// for each number argument the run cannot take; true when there was one,
// and the tool then ends with kExitUsage before any run.
bool ReportBadSettings(const SettingTexts& texts, std::FILE* err);

// Whether OUT is standard output ("-"): the drawing goes there, and what
// the tool prints at the end goes to standard error instead.
inline bool IsStandardStream(const std::string& name) { return name == "-"; }

// What the tool prints when a run has ended: the minima and counts on
// `out` after a completed run, and on `err`, in `language`, how many
// splines were kept as they were.
void PrintRunSummary(const RunReport& report, const std::string& minpercent,
                     const std::string& mindeviation, double seconds, int language, std::FILE* out,
                     std::FILE* err);

}  // namespace tessarin
