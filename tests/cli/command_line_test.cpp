// SPDX-License-Identifier: MIT
// tessarin-cli's command line read into a CommandLine, the outputs named for
// several inputs, and the JSON result of a file.
#include "command_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "file_runner.h"
#include "process.h"

namespace tessarin {
namespace {

namespace fs = std::filesystem;

// One case of the parse table. Fields a row leaves out keep these defaults, which are what a
// parsed line holds when no option or positional number sets them. A row therefore names only what
// differs. A row with a non-empty error is checked for that message alone.
struct ParseRow {
  const char* name = "";
  std::vector<std::string> arguments = {};
  std::string error = {};  // part of the message; "" for none
  // What a parsed line holds.
  std::string maxpercent = "1", maxunits = "1", arctests = "10", splinetests = "1000";
  bool keep = false, open = false, manyInputs = false, json = false, quiet = false;
  // Zero is what a line without -j or --jobs leaves. An explicit "-j 0" is refused instead, as the
  // "no jobs" row shows.
  int32_t jobs = 0;
  std::vector<std::string> positional = {};
};

TEST(CommandLine, Parses) {
  // Numbers stay as the texts given: "0,5" is not turned into 0.5 here. In the first row the third
  // to sixth arguments fill percent, units, arc tests and spline tests. "true" and "TRUE" then set
  // keep and open, and "ignored" is only kept in positional. In the second row "--percent 0.3"
  // wins over the positional "5", but "7" still sets units.
  const ParseRow rows[] = {
      {.name = "the positional form",
       .arguments = {"a", "b", "0,5", "2", "20", "500", "true", "TRUE", "ignored"},
       .maxpercent = "0,5",
       .maxunits = "2",
       .arctests = "20",
       .splinetests = "500",
       .keep = true,
       .open = true,
       .positional = {"a", "b", "0,5", "2", "20", "500", "true", "TRUE", "ignored"}},
      {.name = "options override positional numbers wherever they stand",
       .arguments = {"--percent", "0.3", "a", "b", "5", "7", "--keep-splines", "--arc-tests=30"},
       .maxpercent = "0.3",
       .maxunits = "7",
       .arctests = "30",
       .keep = true,
       .positional = {"a", "b", "5", "7"}},
      {.name = "every switch and number",
       .arguments = {"--units", "0,2", "--spline-tests=99", "--open", "--json", "-q", "a", "b"},
       .maxunits = "0,2",
       .splinetests = "99",
       .open = true,
       .json = true,
       .quiet = true,
       .positional = {"a", "b"}},
      {.name = "negative numbers and \"-\" stay arguments",
       .arguments = {"-", "b", "-1", "-.5", "-,5"},
       .maxpercent = "-1",
       .maxunits = "-.5",
       .arctests = "-,5",
       .positional = {"-", "b", "-1", "-.5", "-,5"}},
      {.name = "-- ends the options",
       .arguments = {"a", "--", "--json", "-j"},
       .maxpercent = "-j",
       .positional = {"a", "--json", "-j"}},
      {.name = "-j with its value apart",
       .arguments = {"-j", "3", "a", "b"},
       .jobs = 3,
       .positional = {"a", "b"}},
      {.name = "-j with its value joined",
       .arguments = {"-j12", "a", "b"},
       .jobs = 12,
       .positional = {"a", "b"}},
      {.name = "--jobs=", .arguments = {"--jobs=2", "a", "b"}, .jobs = 2, .positional = {"a", "b"}},
      {.name = "an output folder makes every name an input; numbers are names then",
       .arguments = {"--output-dir", "out", "a", "b", "0,5"},
       .manyInputs = true,
       .positional = {"a", "b", "0,5"}},
      {.name = "a suffix does too",
       .arguments = {"a", "b", "--suffix=-arcs"},
       .manyInputs = true,
       .positional = {"a", "b"}},
      {.name = "unknown long option",
       .arguments = {"--frobnicate", "a", "b"},
       .error = "unknown option --frobnicate"},
      {.name = "unknown short option", .arguments = {"-x", "a", "b"}, .error = "unknown option -x"},
      {.name = "a switch given a value",
       .arguments = {"--json=yes", "a", "b"},
       .error = "option --json takes no value"},
      {.name = "a value missing at the end",
       .arguments = {"a", "b", "--percent"},
       .error = "option --percent needs P"},
      {.name = "no jobs",
       .arguments = {"-j", "0", "a", "b"},
       .error = "--jobs \"0\": needs a whole number of at least 1"},
      {.name = "jobs not a number",
       .arguments = {"-jx", "a", "b"},
       .error = "--jobs \"x\": needs a whole number"},
      {.name = "jobs with trailing text",
       .arguments = {"-j", "2x", "a", "b"},
       .error = "--jobs \"2x\""},
      {.name = "an empty output folder",
       .arguments = {"--output-dir=", "a"},
       .error = "--output-dir \"\": needs a folder"},
  };
  for (const ParseRow& row : rows) {
    SCOPED_TRACE(row.name);
    CommandLine command;
    // The returned text is empty on success and holds the refusal otherwise.
    const std::string error = ParseCommandLine(row.arguments, command);
    if (!row.error.empty()) {
      // A substring match, so a row need only quote the stable part of the message, such as
      // "--jobs \"2x\"".
      EXPECT_NE(error.find(row.error), std::string::npos) << error;
      // On a refused line, the fields of the half-filled command are not compared.
      continue;
    }
    // ASSERT returns from the whole test, so one unexpected refusal skips every later row.
    ASSERT_EQ(error, "");
    EXPECT_EQ(command.texts.maxpercent, row.maxpercent);
    EXPECT_EQ(command.texts.maxunits, row.maxunits);
    EXPECT_EQ(command.texts.arctests, row.arctests);
    EXPECT_EQ(command.texts.splinetests, row.splinetests);
    EXPECT_EQ(command.texts.keepsplines, row.keep);
    EXPECT_EQ(command.openresult, row.open);
    EXPECT_EQ(command.manyInputs, row.manyInputs);
    EXPECT_EQ(command.json, row.json);
    EXPECT_EQ(command.quiet, row.quiet);
    EXPECT_EQ(command.jobs, row.jobs);
    EXPECT_EQ(command.positional, row.positional);
  }
}

// The texts become the run's numbers by the window's rules.
TEST(CommandLine, SettingsParseTheTexts) {
  CommandLine command;
  ASSERT_EQ(
      ParseCommandLine(std::vector<std::string>{"--percent", "0,5", "--units", "0.001",
                                                "--arc-tests", "2,5", "--keep-splines", "a", "b"},
                       command),
      "");
  // Settings() turns the texts into numbers. A comma is read as a decimal point, as in "0,5"
  // becoming 0.5.
  const ConversionSettings settings = command.Settings();
  EXPECT_EQ(settings.maxpercent, 0.5);
  EXPECT_EQ(settings.maxunits, 0.01);  // second attempt, clamped
  EXPECT_EQ(settings.arctests, 2);     // half to even, not clamped
  // No spline count was given, so its default text "1000" comes through unchanged.
  EXPECT_EQ(settings.splinetests, 1000);
  EXPECT_TRUE(settings.keepsplines);
}

// Every option is in the usage text, with its value's name.
TEST(CommandLine, UsageNamesEveryOption) {
  const std::string usage = Usage();
  // Options() is the table the usage text is checked against, so an option added to it without a
  // usage line fails here.
  for (const OptionRow& row : Options()) {
    SCOPED_TRACE(row.name);
    std::string spelled = std::string("--") + row.name;
    // Only options that take a value have a valueName; switches must appear bare after their "--".
    if (row.valueName != nullptr) spelled += std::string(" ") + row.valueName;
    EXPECT_NE(usage.find(spelled), std::string::npos);
    // A letter of 0 means no short form. Otherwise the usage must list it followed by a comma, as
    // in "-j,".
    if (row.letter != 0) {
      EXPECT_NE(usage.find(std::string{'-', row.letter, ','}), std::string::npos);
    }
  }
}

// Builds a fresh tree in the test's temporary folder. Folders a and b each hold an x.dxf, a also
// holds y.DXF and x-arcs.dxf, and out is empty. The link "link" points at a, so one file is
// reachable under two names.
class PlanJobsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / "tessarin_plan_jobs";
    // Clears leftovers of an earlier run, which would otherwise make create_symlink fail or add
    // files.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "a");
    fs::create_directories(dir_ / "b");
    fs::create_directories(dir_ / "out");
    for (const char* name : {"a/x.dxf", "b/x.dxf", "a/y.DXF", "a/x-arcs.dxf"}) {
      // The files only need to exist; their content is a bare EOF.
      std::ofstream(dir_ / name) << "0\nEOF\n";
    }
    fs::create_symlink(dir_ / "a", dir_ / "link");
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string P(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

TEST_F(PlanJobsTest, NamesOutputsAndRefusesClashes) {
  struct Row {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<Job> jobs;  // when planned
    std::string error;      // part of the refusal
  };
  // Traces: "both" puts the suffix before the extension and then moves the file into out, so
  // a/x.dxf becomes out/x_1.dxf. y.DXF keeps its upper-case extension as y-arcs.DXF. In "an output
  // over another input", a/x.dxf would be written to a/x-arcs.dxf, the first input. "an input
  // twice" is caught through the symlink, so sameness is judged by file, not by spelling.
  const Row rows[] = {
      {"IN OUT", {P("a/x.dxf"), P("o.dxf"), "1"}, {{P("a/x.dxf"), P("o.dxf")}}, ""},
      {"one name alone", {P("a/x.dxf")}, {}, "IN and OUT are needed"},
      {"into a folder",
       {"--output-dir", P("out"), P("a/x.dxf"), P("a/y.DXF")},
       {{P("a/x.dxf"), P("out/x.dxf")}, {P("a/y.DXF"), P("out/y.DXF")}},
       ""},
      {"with a suffix beside the input",
       {"--suffix", "-arcs", P("a/y.DXF"), P("b/x.dxf")},
       {{P("a/y.DXF"), P("a/y-arcs.DXF")}, {P("b/x.dxf"), P("b/x-arcs.dxf")}},
       ""},
      {"both",
       {"--suffix=_1", "--output-dir", P("out"), P("a/x.dxf")},
       {{P("a/x.dxf"), P("out/x_1.dxf")}},
       ""},
      {"a name without extension",
       {"--suffix=-arcs", P("a/plain")},
       {{P("a/plain"), P("a/plain-arcs")}},
       ""},
      {"no input", {"--output-dir", P("out")}, {}, "no input given"},
      {"a missing output folder", {"--output-dir", P("none"), P("a/x.dxf")}, {}, "no such folder"},
      {"two inputs onto one output",
       {"--output-dir", P("out"), P("a/x.dxf"), P("b/x.dxf")},
       {},
       "would both be written to"},
      {"an output over another input",
       {"--suffix", "-arcs", P("a/x-arcs.dxf"), P("a/x.dxf")},
       {},
       "would be written over the input"},
      {"an input twice", {"--suffix=-arcs", P("a/x.dxf"), P("link/x.dxf")}, {}, "given twice"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CommandLine command;
    // Every row parses. The refusals tested here come from PlanJobs alone.
    ASSERT_EQ(ParseCommandLine(row.arguments, command), "");
    std::vector<Job> jobs;
    const std::string error = PlanJobs(command, jobs);
    if (!row.error.empty()) {
      EXPECT_NE(error.find(row.error), std::string::npos) << error;
      continue;
    }
    ASSERT_EQ(error, "");
    // The size is asserted before indexing, so a short list cannot be read past its end.
    ASSERT_EQ(jobs.size(), row.jobs.size());
    for (size_t i = 0; i < jobs.size(); ++i) {
      EXPECT_EQ(jobs[i].input, row.jobs[i].input);
      EXPECT_EQ(jobs[i].output, row.jobs[i].output);
    }
  }
}

// The JSON object reads back, in Python's reader, as what the result
// holds: names with quotes, control characters, non-ASCII letters and a
// byte that is no UTF-8, the minima to the last bit, null where unset.
TEST(JsonResult, ReadsBackInAJsonReader) {
  if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3 to read the JSON";
  FileResult result;
  // The input name holds a backslash, quotes, a tab, the control byte 0x01 and non-ASCII letters.
  // The output name holds 0xFF, which is not valid UTF-8.
  result.job = {"dir\\\"quoted\"\tname\x01 Größe.dxf", "bad\xff byte.dxf"};
  result.started = true;
  result.report.splines = 12;
  result.report.arcs = 345;
  // Expected back as the percent and units minima, in that order: 0.1 + 0.2 (not exactly 0.3) and
  // the tiny 1e-300.
  result.report.minima.Lower(0.1 + 0.2, 1e-300);
  result.seconds = 1.25;
  FileResult unset;
  unset.job = {"in.dxf", "out.dxf"};
  // Never started and never given counts or minima, so it must come back with zeros, nulls (None)
  // and 0.0 seconds.
  unset.report.outcome = RunOutcome::kWriteFailed;
  unset.status = 5;

  const fs::path file = fs::path(::testing::TempDir()) / "tessarin_json_result.jsonl";
  // Binary mode keeps each "\n" as one byte, giving one JSON object per line.
  std::ofstream(file, std::ios::binary) << JsonResult(result) << "\n" << JsonResult(unset) << "\n";
  // The script prints names through repr and minima through float.hex, so every character and
  // every bit is compared. "m and m.hex()" yields None for a null minimum.
  const auto read = testing::RunProcess(
      "/usr/bin/python3",
      {"-c",
       "import json, sys\n"
       "for line in open(sys.argv[1], encoding='utf-8'):\n"
       "    o = json.loads(line)\n"
       "    m = o['minima']\n"
       "    print(repr(o['input']), repr(o['output']), o['outcome'], o['status'], o['splines'],\n"
       "          o['arcs'], o['kept'], m['percent'] and m['percent'].hex(),\n"
       "          m['units'] and m['units'].hex(), o['seconds'])\n",
       file.string()});
  // Removed before the assertions, so a failure leaves no file behind.
  fs::remove(file);
  ASSERT_EQ(read.status, 0) << read.err;
  const auto hex = [](double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", value);
    return std::string(text);
  };
  // Python's float.hex() writes 0x1.3333333333334p-2 for 0.3...; %a agrees.
  EXPECT_EQ(read.out,
            "'dir\\\\\"quoted\"\\tname\\x01 Größe.dxf' 'bad\uFFFD byte.dxf' completed "
            "0 12 345 0 " +
                hex(0.1 + 0.2) + " " + hex(1e-300) +
                " 1.25\n"
                "'in.dxf' 'out.dxf' write-failed 5 0 0 0 None None 0.0\n");
}

}  // namespace
}  // namespace tessarin
