// SPDX-License-Identifier: MIT
// tessarin-cli as a script sees it: arguments, messages, output and exit
// status.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "failure_table.h"
#include "process.h"
#include "read_file.h"
#include "unprivileged.h"

namespace tessarin {
namespace {

namespace fs = std::filesystem;
using testing::RunProcess;

const std::string kCli = std::string(TESSARIN_BINARY_DIR) + "/tessarin-cli";

// The tool's messages in German, whatever the test's environment says.
const std::vector<std::string> kGerman = {"LC_ALL=", "LC_MESSAGES=", "LANG=de_DE.UTF-8"};

using testing::ReadFile;

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("tessarin_cli_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(dir_ / "in.dxf", std::ios::binary)
        << "0\nSECTION\n2\nENTITIES\n0\nSPLINE\n8\nA\n71\n1\n10\n0\n20\n0\n10\n5\n20\n0\n"
           "0\nENDSEC\n0\nEOF\n";
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

TEST_F(CliTest, UsageAndOptions) {
  struct Row {
    std::vector<std::string> arguments;
    int status;
    std::string inOut;  // text on stdout
    std::string inErr;  // text on stderr
  };
  const Row rows[] = {
      {{}, 2, "", "Usage: tessarin-cli IN OUT"},
      {{"only-one.dxf"}, 2, "", "Usage:"},
      {{"--help"}, 0, "Exit status: 0 converted, 2 bad usage", ""},
      {{"--version"}, 0, std::string("tessarin-cli ") + TESSARIN_PROJECT_VERSION + "\n", ""},
      {{"--frobnicate", "a", "b"}, 2, "", "unknown option --frobnicate"},
      // Numbers the run cannot take, refused before it starts.
      {{"in.dxf", "out.dxf", "abc"}, 2, "", "MAXPERCENT: \"abc\" is not a number"},
      {{"in.dxf", "out.dxf", "1", "nan"}, 2, "", "MAXUNITS: \"nan\" is not a number"},
      {{"in.dxf", "out.dxf", "1", "-0.5"}, 2, "", "MAXUNITS: \"-0.5\" is not a number"},
      {{"in.dxf", "out.dxf", "1e400"}, 2, "", "MAXPERCENT: \"1e400\" is not a number"},
      {{"in.dxf", "out.dxf", "1", "1", ""}, 2, "", "ARCTESTS: \"\" is not a whole number"},
      {{"in.dxf", "out.dxf", "1", "1", "10", "0,4"},
       2,
       "",
       "SPLINETESTS: \"0,4\" is not a whole number"},
      {{"in.dxf", "out.dxf", "1", "1", "10", "3e9"},
       2,
       "",
       "SPLINETESTS: \"3e9\" is not a whole number"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.arguments.empty() ? "(none)" : row.arguments[0]);
    std::vector<std::string> arguments = row.arguments;
    for (std::string& argument : arguments) {
      if (argument.size() > 4 && argument.substr(argument.size() - 4) == ".dxf") {
        argument = Path(argument.c_str());
      }
    }
    const auto result = RunProcess(kCli, arguments);
    EXPECT_EQ(result.status, row.status);
    EXPECT_NE(result.out.find(row.inOut), std::string::npos) << result.out;
    EXPECT_NE(result.err.find(row.inErr), std::string::npos) << result.err;
  }
}

TEST_F(CliTest, ConvertsAndReports) {
  const auto result = RunProcess(kCli, {Path("in.dxf"), Path("out.dxf")}, kGerman);
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.err.find("Beginne Konvertierung... Bitte warten..."), std::string::npos);
  EXPECT_NE(result.err.find("Konvertierung beendet: "), std::string::npos);
  EXPECT_EQ(result.out.find("minpercent="), 0u) << result.out;
  EXPECT_NE(result.out.find("\nmindeviation="), std::string::npos);
  EXPECT_NE(result.out.find("\n1 splines, "), std::string::npos);
  const std::string output = ReadFile(Path("out.dxf"));
  EXPECT_NE(output.find("LWPOLYLINE"), std::string::npos);
  EXPECT_EQ(output.find("SPLINE\r\n"), std::string::npos);
}

// --preview writes an SVG picture of the converted drawing beside the
// conversion; a picture that cannot be written fails the run's status but
// not its output.
TEST_F(CliTest, PreviewPicture) {
  struct Row {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string inErr;
    bool picture;
  };
  const std::string svg = Path("p.svg");
  const std::string nowhere = Path("missing/p.svg");
  const Row rows[] = {
      {"after IN OUT", {Path("in.dxf"), Path("out.dxf"), "--preview", svg}, 0, "", true},
      {"before them", {"--preview", svg, Path("in.dxf"), Path("out.dxf"), "1"}, 0, "", true},
      {"into a folder that is missing",
       {Path("in.dxf"), Path("out.dxf"), "--preview", nowhere},
       4,
       "Die Vorschau konnte nicht geschrieben werden: " + nowhere + ": No such file or directory",
       false},
      {"without a file name",
       {Path("in.dxf"), Path("out.dxf"), "--preview"},
       2,
       "option --preview needs FILE.svg",
       false},
      // A picture over the drawing would destroy it.
      {"with inputs named by --suffix",
       {"--suffix", "-arcs", Path("in.dxf"), Path("out.dxf"), "--preview", svg},
       2,
       "--preview takes one IN and OUT",
       false},
      {"onto the input",
       {Path("in.dxf"), Path("out.dxf"), "--preview", Path("in.dxf")},
       2,
       "--preview takes one IN and OUT, and must not be either",
       false},
      {"onto the output by another name",
       {Path("in.dxf"), Path("out.dxf"), "--preview",
        (dir_ / ".." / dir_.filename() / "out.dxf").string()},
       2,
       "--preview takes one IN and OUT, and must not be either",
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove(svg);
    fs::remove(Path("out.dxf"));
    const auto result = RunProcess(kCli, row.arguments, kGerman);
    EXPECT_EQ(result.status, row.status) << result.err;
    EXPECT_NE(result.err.find(row.inErr), std::string::npos) << result.err;
    EXPECT_EQ(fs::exists(Path("out.dxf")), row.status != 2);
    EXPECT_EQ(fs::exists(svg), row.picture);
    if (row.picture) {
      const std::string picture = ReadFile(svg);
      EXPECT_EQ(picture.rfind("<?xml", 0), 0u);
      EXPECT_NE(picture.find("<title>Layer A: 1 Kreisbögen, größte Abweichung 0.005 DXF "
                             "Einheiten (0.05 %)</title>"),
                std::string::npos);
      EXPECT_EQ(picture.substr(picture.size() - 7), "</svg>\n");
    }
  }
  EXPECT_EQ(ReadFile(Path("in.dxf")).rfind("0\nSECTION", 0), 0u);
  // The picture speaks the language of the messages.
  const auto english = RunProcess(kCli, {Path("in.dxf"), Path("out.dxf"), "--preview", svg},
                                  {"LC_ALL=", "LC_MESSAGES=", "LANG=en_GB.UTF-8"});
  EXPECT_EQ(english.status, 0) << english.err;
  EXPECT_NE(ReadFile(svg).find("<title>Layer A: 1 arcs, largest deviation 0.005 DXF units "
                               "(0.05 %)</title>"),
            std::string::npos);
}

// Messages come in the language the environment names, English where that
// is none of the seven; LC_ALL before LC_MESSAGES before LANG.
TEST_F(CliTest, MessagesInTheLanguageOfTheEnvironment) {
  struct Row {
    std::vector<std::string> environment;
    const char* starting;
  };
  const Row rows[] = {
      {{"LC_ALL=", "LC_MESSAGES=", "LANG=de_DE.UTF-8"}, "Beginne Konvertierung..."},
      {{"LC_ALL=", "LC_MESSAGES=", "LANG=fr_FR.UTF-8"}, "Début de la conversion..."},
      {{"LC_ALL=", "LC_MESSAGES=", "LANG=nl_NL"}, "Conversie wordt gestart..."},
      {{"LC_ALL=", "LC_MESSAGES=", "LANG=pt_BR.UTF-8"}, "Iniciando a conversão..."},
      {{"LC_ALL=", "LC_MESSAGES=", "LANG=ja_JP.UTF-8"}, "Starting conversion..."},
      {{"LC_ALL=", "LC_MESSAGES=", "LANG=C"}, "Starting conversion..."},
      {{"LC_ALL=", "LC_MESSAGES=", "LANG="}, "Starting conversion..."},
      {{"LC_ALL=", "LC_MESSAGES=it_IT.UTF-8", "LANG=de_DE.UTF-8"}, "Avvio della conversione..."},
      {{"LC_ALL=es_ES.UTF-8", "LC_MESSAGES=it_IT.UTF-8", "LANG=de_DE"},
       "Iniciando la conversión..."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.environment.back() + " " + row.environment[1] + " " + row.environment[0]);
    const auto result = RunProcess(kCli, {Path("in.dxf"), Path("out.dxf")}, row.environment);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err.rfind(row.starting, 0), 0u) << result.err;
  }
  // The usage text stays English.
  const auto usage = RunProcess(kCli, {}, {"LC_ALL=", "LANG=de_DE.UTF-8"});
  EXPECT_EQ(usage.err.rfind("Usage: tessarin-cli IN OUT", 0), 0u);
}

TEST_F(CliTest, KeepSplinesOnlyForTrue) {
  struct Row {
    const char* keep;
    bool kept;
  };
  for (const Row& row : {Row{"true", true}, Row{"True", true}, Row{"TRUE", true}, Row{"1", false},
                         Row{"yes", false}, Row{"", false}}) {
    SCOPED_TRACE(row.keep);
    const auto result =
        RunProcess(kCli, {Path("in.dxf"), Path("out.dxf"), "0,5", "0.5", "10", "1000", row.keep});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadFile(Path("out.dxf")).find("0\r\nSPLINE\r\n") != std::string::npos, row.kept);
  }
}

TEST_F(CliTest, CleanOptionWritesOneVertexPerJunction) {
  // A V of two straight segments: two arcs, so four vertices by default and
  // three clean ones, whichever place the option has.
  std::ofstream(Path("v.dxf"), std::ios::binary)
      << "0\nSECTION\n2\nENTITIES\n0\nSPLINE\n8\nA\n71\n1\n10\n0\n20\n0\n10\n5\n20\n0\n"
         "10\n5\n20\n5\n0\nENDSEC\n0\nEOF\n";
  struct Row {
    std::vector<std::string> arguments;
    const char* count;
  };
  const Row rows[] = {
      {{Path("v.dxf"), Path("out.dxf")}, "\r\n90\r\n4\r\n"},
      {{"--clean", Path("v.dxf"), Path("out.dxf")}, "\r\n90\r\n3\r\n"},
      {{Path("v.dxf"), Path("out.dxf"), "1", "1", "--clean"}, "\r\n90\r\n3\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.count);
    const auto result = RunProcess(kCli, row.arguments);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(ReadFile(Path("out.dxf")).find(row.count), std::string::npos);
  }
}

TEST_F(CliTest, FitPointSearchOnRequestRepeatsWithASeed) {
  // Fit points only: the interpolated curve by default, the random search on
  // request, the same search again with the same seed.
  std::ofstream(Path("fit.dxf"), std::ios::binary)
      << "0\nSECTION\n2\nENTITIES\n0\nSPLINE\n8\nA\n11\n0\n21\n0\n11\n3\n21\n4\n11\n6\n21\n1\n"
         "11\n9\n21\n5\n0\nENDSEC\n0\nEOF\n";
  const auto convert = [this](std::vector<std::string> options) {
    options.insert(options.end(), {Path("fit.dxf"), Path("out.dxf")});
    const auto result = RunProcess(kCli, options);
    EXPECT_EQ(result.status, 0) << result.err;
    return ReadFile(Path("out.dxf"));
  };
  const std::string interpolated = convert({});
  EXPECT_EQ(convert({}), interpolated);
  const std::string searched = convert({"--fit-points=search", "--seed", "7"});
  EXPECT_NE(searched, interpolated);
  EXPECT_EQ(convert({"--seed", "7", "--fit-points=search"}), searched);
  EXPECT_NE(convert({"--fit-points=search", "--seed", "8"}), searched);
}

// The failure table: each case ends with its exit status and its message on
// stderr, nothing on stdout where it fails, and the folder keeps what it had. The
// permission cases hold for an ordinary user; as root the program is
// started from a child that has dropped to one, as a copy among the test's
// files (the build tree may lie below a folder only root may enter).
TEST_F(CliTest, FailureTable) {
  const testing::FailureFolder folder(dir_ / "files", ReadFile(Path("in.dxf")));
  fs::create_directories(dir_ / "program");
  const std::string cli = (dir_ / "program" / "tessarin-cli").string();
  fs::copy_file(kCli, cli);
  // 0 to 6 the exit status, 100 a missing message, 101 a failure that
  // printed on stdout.
  const auto run = [&](const testing::FailureCase& c) {
    const auto result = RunProcess(cli, {c.input, c.output}, kGerman);
    if (result.err.find(c.MessageText()) == std::string::npos) return 100;
    return result.status != 0 && !result.out.empty() ? 101 : result.status;
  };
  bool ordinaryRan = true;
  std::string why;
  for (const testing::FailureCase& c : folder.Cases()) {
    SCOPED_TRACE(c.name);
    if (!c.ordinaryUser) {
      EXPECT_EQ(run(c), c.status);
      continue;
    }
    const std::optional<int> status = testing::RunUnprivileged(
        [&] {
          folder.TakePermissions();
          return run(c);
        },
        {dir_}, why);
    if (!status) {
      ordinaryRan = false;
      continue;
    }
    EXPECT_EQ(*status, c.status);
  }
  EXPECT_EQ(folder.Changes(ordinaryRan), "");
  if (!ordinaryRan) GTEST_SKIP() << "the ordinary-user cases did not run: " << why;
}

// The pairs before a spline, then a spline that takes minutes to fit: every
// interval misses a limit of 0 units and is cut to the depth limit, with
// 10000 test points each.
std::string SlowDrawing(std::string& beforeSpline, std::string& spline) {
  beforeSpline = "0\nSECTION\n2\nENTITIES\n0\nLINE\n5\n2A\n8\n0\n10\n0.0\n20\n0.0\n";
  spline = "0\nSPLINE\n5\n2B\n8\nKontur\n70\n8\n71\n3\n";
  for (int i = 0; i < 200; ++i) {
    spline += "10\n" + std::to_string(i) + ".0\n20\n" + std::to_string((i * 7) % 13) + ".5\n";
  }
  return beforeSpline + spline + "0\nENDSEC\n0\nEOF\n";
}

std::string CrLf(const std::string& lf) {
  std::string out;
  for (const char c : lf) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

struct Interrupted {
  int status = -1;  // exit status; -1 when it did not exit by itself
  std::string err;
  bool sawStart = false;
};

// Starts the tool, waits for the start of the conversion on stderr, sends
// SIGINT and collects the rest; stdout goes to `out`. A child still running
// after a minute is killed.
Interrupted RunAndInterrupt(const std::vector<std::string>& arguments,
                            const std::string& out = "/dev/null") {
  Interrupted result;
  testing::ChildProcess child(kCli, arguments, kGerman, out);
  result.sawStart = child.WaitForError("Beginne Konvertierung", 60);
  if (result.sawStart) {
    // The pairs before the spline take microseconds; the spline minutes.
    // The pause lets the run reach the fit, so the signal lands there.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    child.Signal(SIGINT);
  }
  result.status = child.Wait(60);
  result.err = child.err;
  return result;
}

TEST_F(CliTest, CtrlCEndsWithTheCancelledStatusAndWholePairs) {
  std::string beforeSpline, spline;
  std::ofstream(dir_ / "slow.dxf", std::ios::binary) << SlowDrawing(beforeSpline, spline);
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "splines kept" : "splines replaced");
    const auto start = std::chrono::steady_clock::now();
    const Interrupted result = RunAndInterrupt(
        {Path("slow.dxf"), Path("out.dxf"), "1", "0", "10", "10000", keep ? "TRUE" : "FALSE"});
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(result.sawStart) << result.err;
    EXPECT_EQ(result.status, 6) << result.err;
    EXPECT_NE(result.err.find("Abgebrochen..."), std::string::npos) << result.err;
    EXPECT_LT(seconds.count(), 60.0);
    // Everything before the spline being fitted, in whole pairs (and the
    // spline itself where it is kept), and nothing of its polyline.
    EXPECT_EQ(ReadFile(Path("out.dxf")), CrLf(keep ? beforeSpline + spline : beforeSpline));
  }
}

// Ctrl-C during the first of several files: it ends cancelled, the files
// not begun are reported cancelled and get no output, the status is 6.
TEST_F(CliTest, CtrlCStopsSeveralFiles) {
  std::string beforeSpline, spline;
  std::ofstream(dir_ / "slow.dxf", std::ios::binary) << SlowDrawing(beforeSpline, spline);
  fs::copy_file(dir_ / "in.dxf", dir_ / "later.dxf");
  fs::create_directories(dir_ / "out");
  const Interrupted result = RunAndInterrupt(
      {"-j", "1", "--json", "--output-dir", Path("out"), "--units", "0", "--spline-tests", "10000",
       Path("slow.dxf"), Path("in.dxf"), Path("later.dxf")},
      Path("results.jsonl"));
  ASSERT_TRUE(result.sawStart) << result.err;
  EXPECT_EQ(result.status, 6) << result.err;
  const std::string json = ReadFile(Path("results.jsonl"));
  EXPECT_NE(json.find("slow.dxf\",\"outcome\":\"cancelled\",\"status\":6"), std::string::npos)
      << json;
  EXPECT_NE(json.find("in.dxf\",\"outcome\":\"cancelled\",\"status\":6"), std::string::npos);
  EXPECT_NE(json.find("later.dxf\",\"outcome\":\"cancelled\",\"status\":6"), std::string::npos);
  EXPECT_EQ(ReadFile(Path("out/slow.dxf")), CrLf(beforeSpline));
  EXPECT_FALSE(fs::exists(Path("out/in.dxf")));
  EXPECT_FALSE(fs::exists(Path("out/later.dxf")));
}

// The drawings of tests/data, converted one by one and then together with
// one and with three at a time: every output has the same bytes, and the
// summaries name the same counts.
TEST_F(CliTest, SeveralFilesGiveTheBytesOfRunsAlone) {
  std::vector<std::string> inputs;
  for (const auto& entry : fs::directory_iterator(TESSARIN_TEST_DATA)) {
    if (entry.path().extension() == ".dxf") inputs.push_back(entry.path().string());
  }
  std::sort(inputs.begin(), inputs.end());
  ASSERT_GE(inputs.size(), 10u);
  fs::create_directories(dir_ / "alone");
  std::string summaries;
  for (const std::string& input : inputs) {
    const std::string name = fs::path(input).filename().string();
    const auto alone = RunProcess(kCli, {input, Path("alone/") + name, "0,5", "0.05"});
    ASSERT_EQ(alone.status, 0) << name << alone.err;
    summaries += alone.out.substr(alone.out.find("\n", alone.out.find("mindeviation")) + 1);
  }
  for (const char* jobs : {"1", "3"}) {
    SCOPED_TRACE(std::string("-j ") + jobs);
    const std::string out = Path("j") + jobs;
    fs::create_directories(out);
    std::vector<std::string> arguments{"-j",      jobs,   "--json",       "--percent=0.5",
                                       "--units", "0,05", "--output-dir", out};
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());
    const auto together = RunProcess(kCli, arguments);
    ASSERT_EQ(together.status, 0) << together.err;
    // One object per line, in the order of the inputs, with the counts of
    // the runs alone.
    std::string counts;
    size_t line = 0;
    for (const std::string& input : inputs) {
      const size_t end = together.out.find('\n', line);
      ASSERT_NE(end, std::string::npos);
      const std::string object = together.out.substr(line, end - line);
      line = end + 1;
      EXPECT_EQ(object.find("{\"input\":\"" + input + "\""), 0u) << object;
      EXPECT_NE(object.find("\"outcome\":\"completed\",\"status\":0"), std::string::npos);
      const auto number = [&](const char* key) {
        const size_t at = object.find(std::string("\"") + key + "\":") + std::strlen(key) + 3;
        return object.substr(at, object.find(',', at) - at);
      };
      counts += number("splines") + " splines, " + number("arcs") + " arcs";
      const std::string name = fs::path(input).filename().string();
      EXPECT_EQ(ReadFile(out + "/" + name), ReadFile(Path("alone/") + name)) << name;
    }
    EXPECT_EQ(line, together.out.size());
    std::string expected;
    for (size_t at = 0; at < summaries.size(); at = summaries.find('\n', at) + 1) {
      expected += summaries.substr(at, summaries.find(" arcs", at) + 5 - at);
    }
    EXPECT_EQ(counts, expected);
  }
}

// A file that cannot be read and one that cannot be written among good
// ones: the others are converted, each failure is told with its file, and
// the exit status is the worst of the files'. --quiet leaves the failures.
TEST_F(CliTest, SeveralFilesEndWithTheWorstStatus) {
  fs::copy_file(dir_ / "in.dxf", dir_ / "second.dxf");
  fs::create_directories(dir_ / "out" / "blocked.dxf");  // a folder where the output goes
  std::ofstream(dir_ / "blocked.dxf") << "0\nEOF\n";
  const std::vector<std::string> inputs{Path("in.dxf"), Path("missing.dxf"), Path("blocked.dxf"),
                                        Path("second.dxf")};
  for (const bool quiet : {false, true}) {
    SCOPED_TRACE(quiet ? "--quiet" : "messages");
    std::vector<std::string> arguments{"-j2", "--output-dir", Path("out")};
    if (quiet) arguments.push_back("--quiet");
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());
    const auto result = RunProcess(kCli, arguments, kGerman);
    EXPECT_EQ(result.status, 4) << result.err;
    EXPECT_NE(result.err.find(Path("missing.dxf") +
                              ": Folgende DXF Datei konnte nicht geöffnet "
                              "werden: " +
                              Path("missing.dxf")),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("Folgende DXF Datei konnte nicht angelegt werden: " +
                              Path("out/blocked.dxf")),
              std::string::npos);
    EXPECT_EQ(result.err.find("Beginne Konvertierung") == std::string::npos, quiet);
    EXPECT_EQ(result.out.empty(), quiet) << result.out;
    if (!quiet) {
      EXPECT_NE(result.out.find("2 of 4 files converted"), std::string::npos);
    }
    EXPECT_EQ(ReadFile(Path("out/in.dxf")), ReadFile(Path("out/second.dxf")));
    EXPECT_NE(ReadFile(Path("out/in.dxf")).find("LWPOLYLINE"), std::string::npos);
    fs::remove(Path("out/in.dxf"));
    fs::remove(Path("out/second.dxf"));
  }
  // A clash of names is bad usage, found before any file is written.
  fs::create_directories(dir_ / "sub");
  fs::copy_file(dir_ / "in.dxf", dir_ / "sub" / "in.dxf");
  const auto clash =
      RunProcess(kCli, {"--output-dir", Path("out"), Path("in.dxf"), Path("sub/in.dxf")});
  EXPECT_EQ(clash.status, 2);
  EXPECT_NE(clash.err.find("would both be written to"), std::string::npos) << clash.err;
  EXPECT_FALSE(fs::exists(Path("out/in.dxf")));
}

}  // namespace
}  // namespace tessarin
