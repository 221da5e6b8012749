// SPDX-License-Identifier: MIT
// tessarin-cli's command line: the positional form IN OUT [MAXPERCENT ...]
// and the GNU-style options, read from one table into a CommandLine.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conversion_run.h"
#include "conversion_settings.h"

namespace tessarin {

// One file to convert.
struct Job {
  std::string input;
  std::string output;
};

// Everything the command line asks for.
struct CommandLine {
  // The four numbers and the keep switch as texts, parsed like the window's
  // fields (ParseSettings) when the run starts.
  SettingTexts texts;
  // Switches and choices that are no field text (the numbers here are
  // replaced by those of `texts`; see Settings()).
  ConversionSettings settings;
  EngineOptions engine;
  bool openresult = false;

  std::vector<std::string> positional;  // file names, or IN OUT and the batch numbers
  std::string outputDir;                // --output-dir; every positional is an input
  std::string suffix;                   // --suffix; every positional is an input
  bool manyInputs = false;              // --output-dir or --suffix was given
  std::string preview;                  // --preview: a picture of the one conversion
  int32_t jobs = 0;                     // -j; 0: one per core
  bool json = false;
  bool quiet = false;
  bool help = false;
  bool version = false;

  // The settings of each run: `settings` with the numbers and the keep
  // switch parsed from `texts`.
  ConversionSettings Settings() const;
};

// A value-taking option gets its text; a switch gets "". Returns an error
// message, or "" when the value was taken.
using ApplyOption = std::string (*)(CommandLine& command, std::string_view value);

// One row of the option table. A new option is one more row in kOptions
// (command_line.cpp); the usage text and the bash completion follow from it.
struct OptionRow {
  const char* name;       // long name without "--"
  char letter;            // short name after "-", or 0
  const char* valueName;  // shown in the usage; nullptr for a switch
  const char* help;       // one line of the usage
  ApplyOption apply;
};

std::span<const OptionRow> Options();

// Reads the arguments (from 1 on). Returns an error message for bad usage
// (exit status 2), or "" with `command` filled. Options override the
// numbers and switches of the positional form, whatever their order.
std::string ParseCommandLine(std::span<const std::string> arguments, CommandLine& command);

// The files to convert: IN and OUT of the positional form, or each input
// with its output named by --output-dir and --suffix. Returns an error
// message (exit status 2) when there is nothing to convert, or when two
// files would be written to one output or a file would be written over
// another one's input.
std::string PlanJobs(const CommandLine& command, std::vector<Job>& jobs);

// The output of `input` under --output-dir DIR and --suffix S:
// DIR (or the input's folder) / stem + S + extension.
std::string OutputName(std::string_view input, const std::string& outputDir,
                       const std::string& suffix);

// The usage text, options and their defaults from the table.
std::string Usage();

}  // namespace tessarin
