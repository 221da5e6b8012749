// SPDX-License-Identifier: MIT
// The option table of tessarin-cli, the parser over it, the usage text and
// the naming of outputs for several inputs.
#include "command_line.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <utility>

#include "batch_arguments.h"
#include "file_names.h"

namespace tessarin {

namespace {

namespace fs = std::filesystem;

// The whole text must be a number of at least 1. "4" passes, while "4x", "0" and "-2" fail. On
// failure `count` is left unchanged and the reason is returned; success returns empty.
std::string TakeCount(std::string_view value, int32_t& count) {
  int32_t parsed = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
  if (error != std::errc() || end != value.data() + value.size() || parsed < 1) {
    return "needs a whole number of at least 1";
  }
  count = parsed;
  return "";
}

// One row per option, in the order of the usage text. A value is checked
// here only where the run cannot: the four numbers are taken as the window
// takes its fields.
constexpr OptionRow kOptions[] = {
    {"percent", 0, "P", "largest deviation in percent of the arc's size (MAXPERCENT)",
     [](CommandLine& c, std::string_view v) { return c.texts.maxpercent = v, std::string(); }},
    {"units", 0, "U", "largest deviation in drawing units (MAXUNITS)",
     [](CommandLine& c, std::string_view v) { return c.texts.maxunits = v, std::string(); }},
    {"arc-tests", 0, "N", "test points on each arc (ARCTESTS)",
     [](CommandLine& c, std::string_view v) { return c.texts.arctests = v, std::string(); }},
    {"spline-tests", 0, "N", "test points on the spline per arc (SPLINETESTS)",
     [](CommandLine& c, std::string_view v) { return c.texts.splinetests = v, std::string(); }},
    {"keep-splines", 0, nullptr, "keep each spline beside its polyline (KEEPSPLINES)",
     [](CommandLine& c, std::string_view) { return c.texts.keepsplines = true, std::string(); }},
    {"open", 0, nullptr, "open each output with the desktop's program (OPEN)",
     [](CommandLine& c, std::string_view) { return c.openresult = true, std::string(); }},
    {"clean", 0, nullptr, "clean polylines: one vertex per junction, no zero-length segment",
     [](CommandLine& c, std::string_view) { return c.settings.clean = true, std::string(); }},
    {"fit-points", 0, "M", "fit-point splines: interpolate (the CAD curve, default) or search",
     [](CommandLine& c, std::string_view v) {
       // Any other value is refused before the method changes.
       if (v != "interpolate" && v != "search") return std::string("needs interpolate or search");
       c.engine.fitPoints = v == "search" ? FitPointMethod::kSearch : FitPointMethod::kInterpolate;
       return std::string();
     }},
    {"seed", 0, "N", "seed of the fit-point search, to repeat a run",
     [](CommandLine& c, std::string_view v) {
       // Takes any unsigned 64-bit number written in full. A sign or trailing text fails.
       uint64_t seed = 0;
       const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), seed);
       if (error != std::errc() || end != v.data() + v.size()) return std::string("needs a number");
       return c.engine.seed = seed, std::string();
     }},
    {"method", 0, "M", "three-point (default), or smooth: tangent-continuous biarcs",
     [](CommandLine& c, std::string_view v) {
       // Any value other than "smooth" selects three-point. A value that is neither name still
       // returns an error, which stops the parse.
       c.settings.method = v == "smooth" ? FitMethod::kSmooth : FitMethod::kThreePoint;
       return std::string(v == "smooth" || v == "three-point" ? "" : "needs three-point or smooth");
     }},
    {"preview", 0, "FILE.svg", "after IN OUT, write a picture of the arcs by their deviation",
     [](CommandLine& c, std::string_view v) {
       // The comma operator stores the value first, then yields the message; the message is empty
       // unless the name is empty.
       return c.preview = v, std::string(v.empty() ? "needs a file name" : "");
     }},
    {"output-dir", 0, "DIR", "write each output into DIR; every name given is an input",
     [](CommandLine& c, std::string_view v) {
       return c.outputDir = v, std::string(v.empty() ? "needs a folder" : "");
     }},
    {"suffix", 0, "S", "name each output IN with S before its extension; every name is an input",
     [](CommandLine& c, std::string_view v) { return c.suffix = v, std::string(); }},
    {"jobs", 'j', "N", "convert N files at once (default: one per core)",
     [](CommandLine& c, std::string_view v) { return TakeCount(v, c.jobs); }},
    {"json", 0, nullptr, "print one JSON object per file on standard output",
     [](CommandLine& c, std::string_view) { return c.json = true, std::string(); }},
    {"quiet", 'q', nullptr, "print only failures (and the JSON objects)",
     [](CommandLine& c, std::string_view) { return c.quiet = true, std::string(); }},
    {"help", 0, nullptr, "print this text and exit",
     [](CommandLine& c, std::string_view) { return c.help = true, std::string(); }},
    {"version", 0, nullptr, "print the version and exit",
     [](CommandLine& c, std::string_view) { return c.version = true, std::string(); }},
};

// Compares whole names only, so an abbreviated long option is reported as unknown.
const OptionRow* FindLong(std::string_view name) {
  for (const OptionRow& row : kOptions) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

// Rows without a letter are skipped.
const OptionRow* FindShort(char letter) {
  for (const OptionRow& row : kOptions) {
    if (row.letter != 0 && row.letter == letter) return &row;
  }
  return nullptr;
}

// "-" alone and negative numbers ("-1", "-0,5") stay plain arguments, as
// the positional form has always taken them.
bool IsShortOption(std::string_view argument) {
  // "-j4" and "-q" are short options. "-", "-1", "-.5", "-,5" and anything starting with "--" are
  // not.
  return argument.size() > 1 && argument[0] == '-' && argument[1] != '-' &&
         !(argument[1] >= '0' && argument[1] <= '9') && argument[1] != '.' && argument[1] != ',';
}

// Options that name the outputs turn every plain argument into an input.
bool NamesOutputs(const OptionRow& row) {
  // Compared as string_view, so the texts are matched, not pointers.
  return row.name == std::string_view("output-dir") || row.name == std::string_view("suffix");
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

std::span<const OptionRow> Options() { return kOptions; }

// Starts from the switches set directly, such as clean and method. The five values parsed from the
// texts then replace their fields, so positional numbers and options pass through ParseSettings
// alike.
ConversionSettings CommandLine::Settings() const {
  const ConversionSettings parsed = ParseSettings(texts);
  ConversionSettings result = settings;
  result.maxpercent = parsed.maxpercent;
  result.maxunits = parsed.maxunits;
  result.arctests = parsed.arctests;
  result.splinetests = parsed.splinetests;
  result.keepsplines = parsed.keepsplines;
  return result;
}

// Parsing runs in two passes. First every option is found and its value collected. Then the
// positional form is applied, followed by the options, so options win over positional numbers.
std::string ParseCommandLine(std::span<const std::string> arguments, CommandLine& command) {
  std::vector<std::pair<const OptionRow*, std::string>> given;
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    const OptionRow* row = nullptr;
    std::string value;
    bool inlineValue = false;  // --name=VALUE or -jVALUE
    std::string spelled;       // as named in messages
    // After "--" every argument is a name, even one that starts with "-".
    if (optionsEnded) {
      command.positional.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    // "--jobs=4" gives the name "jobs", the value "4" and the spelling "--jobs". Without '=' the
    // whole rest of the argument is the name.
    if (argument.starts_with("--")) {
      const size_t equals = argument.find('=');
      spelled = std::string(argument.substr(0, equals));
      row = FindLong(argument.substr(2, equals == std::string_view::npos ? equals : equals - 2));
      if (equals != std::string_view::npos) {
        value = argument.substr(equals + 1);
        inlineValue = true;
      }
    } else if (IsShortOption(argument)) {
      // "-j4" gives the spelling "-j" and the value "4"; "-q" alone takes no inline value.
      spelled = std::string(argument.substr(0, 2));
      row = FindShort(argument[1]);
      if (argument.size() > 2) {
        value = argument.substr(2);
        inlineValue = true;
      }
    } else {
      command.positional.emplace_back(argument);
      continue;
    }
    // Parsing stops at the first unknown option, with the option as it was written.
    if (row == nullptr) return "unknown option " + spelled;
    if (row->valueName == nullptr && inlineValue) {
      return "option " + spelled + " takes no value";
    }
    // A missing inline value takes the next argument as it is, even one that looks like an option.
    // A value-taking option given last has nothing to take and is refused.
    if (row->valueName != nullptr && !inlineValue) {
      if (i + 1 == arguments.size()) return "option " + spelled + " needs " + row->valueName;
      value = arguments[++i];
    }
    // Set while scanning, so it is known before the positional arguments are interpreted.
    if (NamesOutputs(*row)) command.manyInputs = true;
    // Options are kept in command-line order and applied after the positional form; a later repeat
    // of an option overrides an earlier one.
    given.emplace_back(row, value);
  }

  // The positional form first, so that options override its numbers.
  if (!command.manyInputs) {
    // Positional numbers and switches are taken only in the IN OUT form. With several inputs,
    // every positional argument is a file name.
    ApplyBatchArguments(command.positional, command.texts, command.openresult);
  }
  for (const auto& [row, value] : given) {
    const std::string error = row->apply(command, value);
    // The error names the option by its long name whatever spelling was used, for example: --jobs
    // "0": needs a whole number of at least 1.
    if (!error.empty()) return "--" + std::string(row->name) + " " + Quoted(value) + ": " + error;
  }
  return "";
}

// Input "dir/a.dxf" with suffix "_arcs" gives "dir/a_arcs.dxf"; with the output directory "out" it
// gives "out/a_arcs.dxf". Without a suffix or a directory, the result is the input's own path.
std::string OutputName(std::string_view input, const std::string& outputDir,
                       const std::string& suffix) {
  const fs::path in = PathFromUtf8(input);
  const fs::path folder = outputDir.empty() ? in.parent_path() : PathFromUtf8(outputDir);
  fs::path name = in.stem();
  name += PathFromUtf8(suffix);
  name += in.extension();
  return Utf8FromPath(folder / name);
}

std::string PlanJobs(const CommandLine& command, std::vector<Job>& jobs) {
  jobs.clear();
  // In the IN OUT form only the first two positional arguments are files; the rest were read as
  // settings.
  if (!command.manyInputs) {
    if (command.positional.size() < 2) return "IN and OUT are needed";
    jobs.push_back({command.positional[0], command.positional[1]});
    return "";
  }
  if (command.positional.empty()) return "no input given";
  for (const std::string& input : command.positional) {
    // Standard input can serve only one job, so "-" is refused among several inputs.
    if (input == "-") return "\"-\" (standard input) is for the form IN OUT only";
  }
  if (!command.outputDir.empty()) {
    std::error_code error;
    if (!fs::is_directory(PathFromUtf8(command.outputDir), error)) {
      return "--output-dir " + Quoted(command.outputDir) + ": no such folder";
    }
  }
  // The same file under two names is found through the file system where
  // the file or its folder exists already.
  const auto key = [](const std::string& name) {
    std::error_code error;
    const fs::path path = fs::weakly_canonical(PathFromUtf8(name), error);
    return error ? fs::absolute(PathFromUtf8(name)).lexically_normal() : path;
  };
  std::map<fs::path, std::string> inputs, outputs;
  for (const std::string& input : command.positional) {
    // Two names of one file give the same key, and the second one is refused.
    if (const auto [at, fresh] = inputs.emplace(key(input), input); !fresh) {
      return Quoted(input) + " is given twice";
    }
  }
  for (const std::string& input : command.positional) {
    Job job{input, OutputName(input, command.outputDir, command.suffix)};
    const fs::path output = key(job.output);
    // Two inputs of the same name from different folders, put into one output directory, would
    // collide here.
    if (const auto at = outputs.find(output); at != outputs.end()) {
      return Quoted(at->second) + " and " + Quoted(input) + " would both be written to " +
             Quoted(job.output);
    }
    // An output that lands on the file of another input is refused. The check on at->second leaves
    // out the job's own input.
    if (const auto at = inputs.find(output); at != inputs.end() && at->second != input) {
      return Quoted(input) + " would be written over the input " + Quoted(at->second);
    }
    outputs.emplace(output, input);
    jobs.push_back(std::move(job));
  }
  return "";
}

std::string Usage() {
  // The defaults shown in the text come from SettingTexts, so the text follows any change to them.
  const SettingTexts defaults;
  std::string text =
      "Usage: tessarin-cli IN OUT [MAXPERCENT [MAXUNITS [ARCTESTS [SPLINETESTS [KEEPSPLINES "
      "[OPEN]]]]]]\n"
      "       tessarin-cli [OPTION]... IN OUT\n"
      "       tessarin-cli [OPTION]... --output-dir DIR | --suffix S IN...\n"
      "\n"
      "Converts every SPLINE of the ASCII DXF file IN into an LWPOLYLINE of circular\n"
      "arcs and writes the drawing to OUT; every other line is copied unchanged.\n"
      "\n"
      "  MAXPERCENT   largest deviation in percent of the arc's size   (default " +
      defaults.maxpercent +
      ")\n"
      "  MAXUNITS     largest deviation in drawing units              (default " +
      defaults.maxunits +
      ")\n"
      "  ARCTESTS     test points on each arc                         (default " +
      defaults.arctests +
      ")\n"
      "  SPLINETESTS  test points on the spline per arc               (default " +
      defaults.splinetests +
      ")\n"
      "  KEEPSPLINES  TRUE keeps the splines beside their polylines   (default off)\n"
      "  OPEN         TRUE opens OUT with the desktop's program       (default off)\n"
      "Numbers take \",\" or \".\" as decimal separator. Arguments after the eighth are\n"
      "ignored. IN \"-\" reads standard input, OUT \"-\" writes standard output.\n"
      "Messages follow LC_ALL, LC_MESSAGES or LANG (seven languages).\n"
      "\n"
      "Options (they override the numbers and switches given by position):\n";
  // Each option gets one line. A letter is shown as "-j, ", and options without one get four
  // spaces so the long names line up, as in "-j, --jobs N".
  for (const OptionRow& row : kOptions) {
    std::string names = row.letter != 0 ? std::string{'-', row.letter, ',', ' '} : "    ";
    names += "--" + std::string(row.name);
    if (row.valueName != nullptr) names += " " + std::string(row.valueName);
    char line[160];
    // The names are padded to a 22-character column. snprintf cuts a line that would exceed the
    // 160-byte buffer.
    std::snprintf(line, sizeof line, "  %-22s %s\n", names.c_str(), row.help);
    text += line;
  }
  text +=
      "  --                     end the options: every argument after it is a name\n"
      "\n"
      "Exit status: 0 converted, 2 bad usage, 3 input cannot be opened or is no\n"
      "ASCII DXF, 4 output cannot be created (or is the input), 5 read or write\n"
      "error, 6 cancelled (Ctrl-C, SIGTERM, SIGHUP); with several files the highest\n"
      "of theirs.\n";
  return text;
}

}  // namespace tessarin
