// SPDX-License-Identifier: MIT
// tessarin-cli against inputs and runs that used to end badly: inputs read
// once, handles above 2^31, the byte 0x1A, files that are no ASCII DXF, CR
// line ends, endless and huge lines, splines the fit cannot convert; two
// runs into one output, a run killed, and how fast a run stops when asked.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "process.h"
#include "read_file.h"

namespace tessarin {
namespace {

namespace fs = std::filesystem;
using testing::RunProcess;
using testing::ShellQuote;

const std::string kCli = std::string(TESSARIN_BINARY_DIR) + "/tessarin-cli";
// English messages, whatever the test's environment says.
const std::vector<std::string> kEnglish = {"LC_ALL=", "LC_MESSAGES=", "LANG=C"};
const std::string kOldOutput = "0\r\nold output\r\n";

using testing::ReadFile;

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A literal with the NUL bytes inside it.
template <size_t N>
std::string Bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

const std::string kSpline =
    "0\nSPLINE\n5\n2B\n8\nKontur\n71\n3\n10\n0\n20\n0\n10\n5\n20\n7\n10\n9\n20\n-"
    "3\n10\n14\n20\n2\n";

// A small drawing: header, a line, a spline, a text.
std::string Drawing(const std::string& entities = "0\nLINE\n5\n2A\n8\n0\n" + kSpline +
                                                  "0\nTEXT\n5\n2C\n8\n0\n1\nSchrift\n") {
  return "0\nSECTION\n2\nHEADER\n9\n$HANDSEED\n5\n30\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" +
         entities + "0\nENDSEC\n0\nEOF\n";
}

// The "5" values of a converted drawing, as written.
std::vector<std::string> Handles(const std::string& output) {
  std::vector<std::string> handles;
  std::istringstream lines(output);
  std::string code, value;
  while (std::getline(lines, code) && std::getline(lines, value)) {
    if (code == "5\r") handles.push_back(value);
  }
  return handles;
}

class HostileInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("tessarin_hostile_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }

  // The conversion of `drawing` from a regular file, to compare with.
  std::string Reference(const std::string& drawing) {
    WriteFile(dir_ / "reference.dxf", drawing);
    const auto result = RunProcess(kCli, {Path("reference.dxf"), Path("reference-out.dxf")});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string output = ReadFile(dir_ / "reference-out.dxf");
    fs::remove(dir_ / "reference.dxf");
    fs::remove(dir_ / "reference-out.dxf");
    return output;
  }

  fs::path dir_;
};

// One row per kind of input: the shell command that feeds it to the tool
// ($CLI, $IN holding `input`, $OUT holding an old output, $DIR), the exit
// status, what OUT then holds, and a text the messages contain.
struct Row {
  const char* name;
  std::string input;
  const char* command;
  int status;
  std::function<std::string(const std::string& output)> holds;  // "" when it holds it
  std::string message;
};

constexpr const char* kPlain = "\"$CLI\" \"$IN\" \"$OUT\"";

TEST_F(HostileInputTest, Table) {
  const std::string drawing = Drawing();
  const std::string converted = Reference(drawing);
  ASSERT_NE(converted.find("LWPOLYLINE"), std::string::npos);
  const auto same = [](const std::string& expected) {
    return [expected](const std::string& output) {
      return output == expected ? "" : "not the expected drawing:\n" + output.substr(0, 400);
    };
  };
  const auto old = same(kOldOutput);
  const std::string done = "Conversion finished: ";

  // Handles at and above 80000000 next to one just below.
  const std::string bigHandles = Replace(drawing, "5\n2A\n", "5\n7FFFFFFF\n5\n80000064\n");
  const auto handlesApart = [](const std::string& output) -> std::string {
    const std::vector<std::string> handles = Handles(output);
    const std::set<std::string> distinct(handles.begin(), handles.end());
    if (distinct.size() != handles.size()) return "a handle appears twice";
    if (output.find("LWPOLYLINE\r\n5\r\n800000C9\r\n") == std::string::npos)
      return "the polyline's handle is not 800000C9";
    if (output.find("$HANDSEED\r\n5\r\n800000CA\r\n") == std::string::npos)
      return "$HANDSEED is not 800000CA";
    return "";
  };
  // 0x1A inside a text, and the old end mark after EOF.
  const std::string subInText = Replace(drawing, "Schrift", "Sch\x1Arift");
  const auto wholeWithSub = [](const std::string& output) -> std::string {
    if (output.find("Sch\x1Arift\r\n") == std::string::npos) return "the text lost its 0x1A";
    const std::string end = "ENDSEC\r\n0\r\nEOF\r\n";
    if (output.size() < end.size() || output.compare(output.size() - end.size(), end.size(), end))
      return "the drawing does not end in ENDSEC and EOF";
    return "";
  };
  // A long line outside the splines, and one inside a spline.
  const std::string comment(size_t{20} << 20, 'c');
  const std::string longComment = Replace(drawing, "0\nLINE\n", "999\n" + comment + "\n0\nLINE\n");
  const auto keepsComment = [&comment](const std::string& output) -> std::string {
    return output.find("999\r\n" + comment + "\r\n0\r\nLINE\r\n") == std::string::npos
               ? "the long comment did not pass"
               : "";
  };
  const std::string longKnot =
      Replace(drawing, "71\n3\n", "71\n3\n40\n" + std::string(size_t{17} << 20, '1') + "\n");
  // Splines the fit cannot convert, one of each kind, stay as they were.
  const std::string points = "10\n0\n20\n0\n10\n1\n20\n1\n10\n2\n20\n0\n10\n3\n20\n1\n";
  const std::string unconvertible = Drawing(
      "0\nSPLINE\n8\nA\n11\n3\n21\n3\n"
      "0\nSPLINE\n8\nA\n11\n3\n21\n3\n11\n3\n21\n3\n11\n3\n21\n3\n"
      "0\nSPLINE\n8\nA\n10\n1\n20\n1\n10\n1\n20\n1\n10\n1\n20\n1\n10\n1\n20\n1\n"
      "0\nSPLINE\n8\nA\n40\n0\n40\n0\n40\n0\n40\n0\n40\n0\n40\n0\n40\n0\n40\n0\n" +
      points +
      "0\nSPLINE\n8\nA\n10\n0\n20\n0\n41\n0\n10\n1\n20\n1\n41\n0\n10\n2\n20\n0\n41\n-1\n10\n3\n20\n"
      "1\n41\n0\n"
      "0\nSPLINE\n8\nA\n10\n0\n20\n0\n10\n1e308\n20\n1\n10\n2\n20\n1e308\n10\n3\n20\n1\n"
      "0\nSPLINE\n8\nA\n40\n1\n40\n1\n40\n1\n40\n1\n40\n0\n40\n0\n40\n0\n40\n0\n" +
      points + "0\nSPLINE\n8\nA\n71\n5\n10\n0\n20\n0\n10\n1\n20\n1\n10\n2\n20\n0\n");
  // As they were; only $HANDSEED makes room for the polylines 8 splines
  // might have had: 30 + 100 + 8 + 1.
  const std::string unconvertibleOut = Replace(
      Replace(unconvertible, "\n", "\r\n"), "$HANDSEED\r\n5\r\n30\r\n", "$HANDSEED\r\n5\r\n9D\r\n");
  // Group codes as other readers read them.
  const std::string oddCodes = Replace(Replace(drawing, "\n10\n", "\n+10\n"), "\n20\n", "\n020\n");

  const Row rows[] = {
      // 1. Inputs that can be read only once.
      {"pipe as /dev/stdin", drawing, "cat \"$IN\" | \"$CLI\" /dev/stdin \"$OUT\"", 0,
       same(converted), done},
      {"- as IN", drawing, "cat \"$IN\" | \"$CLI\" - \"$OUT\"", 0, same(converted), done},
      {"- as IN and OUT", drawing, "cat \"$IN\" | \"$CLI\" - - >\"$OUT\"", 0, same(converted),
       done},
      {"FIFO", drawing,
       "mkfifo \"$DIR/fifo\" && { cat \"$IN\" >\"$DIR/fifo\" & \"$CLI\" \"$DIR/fifo\" \"$OUT\"; }",
       0, same(converted), done},
      // 3. Handles of 80000000 and above.
      {"handles above 7FFFFFFF", bigHandles, kPlain, 0, handlesApart, done},
      // 4. The byte 0x1A.
      {"0x1A inside a text", subInText, kPlain, 0, wholeWithSub, done},
      {"0x1A as the old end mark", drawing + "\x1A\x1A", kPlain, 0, same(converted), done},
      // 5. Input that is no ASCII DXF, refused before anything is written.
      {"binary DXF", Bytes("AutoCAD Binary DXF\r\n\x1A\0\0\0\0"), kPlain, 3, old,
       "Binary DXF file, save it as ASCII DXF: "},
      {"UTF-16 with a byte order mark",
       Bytes("\xFF\xFE"
             "0\0\n\0"),
       kPlain, 3, old, "UTF-16 text file, save it as ASCII DXF: "},
      {"UTF-16 without one", Bytes("0\0\n\0S\0E\0C\0T\0I\0O\0N\0\n\0"), kPlain, 3, old,
       "UTF-16 text file"},
      {"DWG", Bytes("AC1032\0\0\0\0\0\x03\x01"), kPlain, 3, old, "DWG drawing"},
      {"PNG renamed", Bytes("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10"), kPlain, 3, old,
       "Not a DXF text file but binary data: "},
      {"/dev/urandom", "", "\"$CLI\" /dev/urandom \"$OUT\"", 3, old, "binary data: /dev/urandom"},
      {"/dev/zero", "", "\"$CLI\" /dev/zero \"$OUT\"", 3, old, "binary data: /dev/zero"},
      {"a UTF-8 byte order mark", "\xEF\xBB\xBF" + drawing, kPlain, 0,
       same("\xEF\xBB\xBF" + converted), done},
      {"no EOF", drawing.substr(0, drawing.size() - 6), kPlain, 0,
       same(converted.substr(0, converted.size() - 8)), done},
      {"an odd line count", drawing + "999", kPlain, 0, same(converted + "999\r\n\r\n"), done},
      // 6. Line ends of CR alone.
      {"CR line ends", Replace(drawing, "\n", "\r"), kPlain, 0, same(converted), done},
      // 7. Lines without bound.
      {"a 20 MB comment", longComment, kPlain, 0, keepsComment, done},
      {"a 17 MB line in a spline", longKnot, kPlain, 3, old,
       "Line longer than 16 MB in a SPLINE, file not converted: "},
      // 9. Splines the fit cannot convert, and codes with "+" and zeros.
      {"splines that cannot be converted", unconvertible, kPlain, 0, same(unconvertibleOut),
       "8 splines could not be converted and were kept"},
      {"codes written +10 and 020", oddCodes, kPlain, 0, same(converted), done},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WriteFile(dir_ / "in.dxf", row.input);
    WriteFile(dir_ / "out.dxf", kOldOutput);
    fs::remove(dir_ / "fifo");
    const std::string command = "CLI=" + ShellQuote(kCli) + " IN=" + ShellQuote(Path("in.dxf")) +
                                " OUT=" + ShellQuote(Path("out.dxf")) +
                                " DIR=" + ShellQuote(dir_.string()) + " /bin/sh -c " +
                                ShellQuote(row.command);
    const auto result = RunProcess("/bin/sh", {"-c", command}, kEnglish);
    EXPECT_EQ(result.status, row.status) << result.err;
    EXPECT_EQ(row.holds(ReadFile(dir_ / "out.dxf")), "");
    EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
    // Nothing but the files of the row is left in the folder.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename());
    names.erase("fifo");
    EXPECT_EQ(names, (std::set<std::string>{"in.dxf", "out.dxf"}));
  }
}

// A drawing whose spline takes the tool seconds: its spans at a limit of 0
// units are halved down to the depth limit.
std::string SlowDrawing() {
  std::string spline = "0\nSPLINE\n5\n2B\n8\nKontur\n71\n3\n";
  for (int i = 0; i < 60; ++i) {
    spline += "10\n" + std::to_string(i) + ".0\n20\n" + std::to_string((i * 7) % 13) + ".5\n";
  }
  return Drawing("0\nLINE\n5\n2A\n8\n0\n" + spline);
}

// Two runs into one output at the same time: one whole drawing remains,
// never a mixture of both.
TEST_F(HostileInputTest, TwoRunsIntoOneOutputLeaveOneWholeDrawing) {
  const std::string slow = SlowDrawing();
  WriteFile(dir_ / "a.dxf", slow);
  WriteFile(dir_ / "b.dxf", Replace(slow, "Kontur", "Andere"));
  // About a second each, and 3 MB of output.
  const std::vector<std::string> settings = {"1", "0", "10", "300"};
  const auto arguments = [&](const char* input, const char* output) {
    std::vector<std::string> all = {Path(input), Path(output)};
    all.insert(all.end(), settings.begin(), settings.end());
    return all;
  };
  ASSERT_EQ(RunProcess(kCli, arguments("a.dxf", "a-alone.dxf")).status, 0);
  ASSERT_EQ(RunProcess(kCli, arguments("b.dxf", "b-alone.dxf")).status, 0);
  testing::ChildProcess first(kCli, arguments("a.dxf", "out.dxf"), kEnglish);
  testing::ChildProcess second(kCli, arguments("b.dxf", "out.dxf"), kEnglish);
  EXPECT_EQ(first.Wait(120), 0) << first.err;
  EXPECT_EQ(second.Wait(120), 0) << second.err;
  const std::string out = ReadFile(dir_ / "out.dxf");
  EXPECT_TRUE(out == ReadFile(dir_ / "a-alone.dxf") || out == ReadFile(dir_ / "b-alone.dxf"))
      << out.size() << " bytes, neither run's drawing";
}

// SIGKILL in the middle of a run leaves the old output as it was, and no
// file beside it.
TEST_F(HostileInputTest, KilledRunLeavesTheOldOutput) {
  WriteFile(dir_ / "in.dxf", SlowDrawing());
  WriteFile(dir_ / "out.dxf", kOldOutput);
  testing::ChildProcess child(kCli, {Path("in.dxf"), Path("out.dxf"), "1", "0", "10", "100000"},
                              kEnglish);
  ASSERT_TRUE(child.WaitForError("Starting conversion", 30)) << child.err;
  // Inside the fit: the pairs before the spline have been written.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  child.Signal(SIGKILL);
  EXPECT_EQ(child.Wait(30), -1);
  EXPECT_EQ(ReadFile(dir_ / "out.dxf"), kOldOutput);
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"in.dxf", "out.dxf"}));
}

// How soon a run stops once asked, in the middle of one fitting step of a
// billion spline samples (or of the fit-point search): printed, and bounded
// generously, so that a missing check fails and a slow machine does not.
TEST_F(HostileInputTest, StopsWithinAFractionOfASecondWhenAsked) {
  std::string fitPoints = "0\nSPLINE\n5\n2B\n8\nKontur\n";
  for (int i = 0; i < 400; ++i) {
    fitPoints += "11\n" + std::to_string(i) + ".0\n21\n" + std::to_string((i * 7) % 13) + ".5\n";
  }
  const struct {
    const char* name;
    std::string drawing;
    int signal;
    std::vector<std::string> options;
  } rows[] = {
      {"Ctrl-C at SPLINETESTS 1e9", Drawing("0\nLINE\n5\n2A\n8\n0\n" + kSpline), SIGINT, {}},
      {"SIGTERM at SPLINETESTS 1e9", Drawing("0\nLINE\n5\n2A\n8\n0\n" + kSpline), SIGTERM, {}},
      {"SIGHUP in the fit-point search",
       Drawing("0\nLINE\n5\n2A\n8\n0\n" + fitPoints),
       SIGHUP,
       {"--fit-points=search"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    WriteFile(dir_ / "in.dxf", row.drawing);
    std::vector<std::string> arguments = row.options;
    arguments.insert(arguments.end(),
                     {Path("in.dxf"), Path("out.dxf"), "1", "1", "10", "1000000000"});
    testing::ChildProcess child(kCli, arguments, kEnglish);
    ASSERT_TRUE(child.WaitForError("Starting conversion", 30)) << child.err;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto asked = std::chrono::steady_clock::now();
    child.Signal(row.signal);
    const int status = child.Wait(30);
    const std::chrono::duration<double> latency = std::chrono::steady_clock::now() - asked;
    std::printf("%s: stopped %.3f s after the signal\n", row.name, latency.count());
    EXPECT_EQ(status, 6) << child.err;
    EXPECT_LT(latency.count(), 2.0);
    EXPECT_NE(child.err.find("Canceled..."), std::string::npos) << child.err;
    // The pairs before the spline, whole; $HANDSEED above the one new
    // handle (30 + 100 + 1 + 1).
    const std::string before = row.drawing.substr(0, row.drawing.find("0\nSPLINE"));
    EXPECT_EQ(ReadFile(dir_ / "out.dxf"),
              Replace(Replace(before, "\n", "\r\n"), "\r\n30\r\n", "\r\n96\r\n"));
  }
}

}  // namespace
}  // namespace tessarin
