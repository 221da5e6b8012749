// SPDX-License-Identifier: MIT
// tessarin-cli as a script sees it: arguments, messages, output and exit
// status.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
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
#include "unprivileged.h"

namespace tessarin {
namespace {

namespace fs = std::filesystem;
using testing::RunProcess;

const std::string kCli = std::string(TESSARIN_BINARY_DIR) + "/tessarin-cli";

// The tool's messages in German, whatever the test's environment says.
const std::vector<std::string> kGerman = {"LC_ALL=", "LC_MESSAGES=", "LANG=de_DE.UTF-8"};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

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
// SIGINT and collects the rest. A child still running after a minute is
// killed.
Interrupted RunAndInterrupt(const std::vector<std::string>& arguments) {
  Interrupted result;
  testing::ChildProcess child(kCli, arguments, kGerman);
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

}  // namespace
}  // namespace tessarin
