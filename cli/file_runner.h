// SPDX-License-Identifier: MIT
// Converts a list of files, several at once, and hands each file's result
// back in the order of the list; the result as a JSON object.
#pragma once

#include <cstdio>
#include <functional>
#include <span>
#include <string>

#include "cancel_token.h"
#include "command_line.h"
#include "conversion_run.h"

namespace tessarin {

struct FileResult {
  Job job;
  bool started = false;  // false: not begun, because of an interrupt
  RunReport report;      // outcome kCancelled where not started
  int status = 0;        // exit status of this file
  std::string error;     // what escaped the run (status 1)
  double seconds = 0.0;
};

struct RunnerSettings {
  ConversionSettings settings;
  EngineOptions engine;
  bool openresult = false;
  int workers = 1;
  bool quiet = false;       // messages of failures only
  bool label = false;       // each message starts with the input's name
  bool terminal = false;    // stderr is a terminal: a progress bar for a single file
  std::FILE* err = stderr;  // where the messages go
};

using ResultSink = std::function<void(const FileResult&)>;

// Converts `jobs` on `workers` threads, each file into its own output with
// its own host and cancel token, so that every output is the one a run
// alone writes. `sink` gets each result on the calling thread, in the order
// of `jobs`. Once `interrupt` is requested, running files are cancelled and
// no further file begins. Returns the worst (highest) exit status, 0 for no
// jobs.
int RunFiles(std::span<const Job> jobs, const RunnerSettings& runner, CancelToken& interrupt,
             const ResultSink& sink);

// One line of JSON: input, output, outcome, status, splines, arcs, kept,
// minima (percent and units, null where nothing was measured), seconds.
std::string JsonResult(const FileResult& result);

// The name of an outcome in the JSON results.
const char* OutcomeName(RunOutcome outcome);

}  // namespace tessarin
